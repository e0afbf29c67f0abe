/*
 * Builds the import dialog inside a ModalOverlay card and keeps it in step with a CsvImportModel.
 * Each `changed` signal from the model runs refresh, which redraws the texts, header chips and
 * button visibility from the model's state alone. Buttons lead back to the model (startImport,
 * chooseFile with the file's bytes, clear on "Done") or to close. The modal deletes the overlay in
 * its destructor, and every widget built here is a child of the overlay's card. open presents the
 * overlay, and close hides it and emits `closed` only if it was showing.
 */
#include "core/csv/CsvImportModal.h"

#include "core/csv/CsvWriter.h"
#include "core/dialog/ModalOverlay.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::core::csv {
namespace {

// The "role" property is set on every button, and the accessible name starts as the visible text;
// callers whose text is a glyph such as "×" replace that name afterwards.
QPushButton *labelledButton(const QString &text, const QString &role, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setProperty("role", role);
    button->setAccessibleName(text);
    return button;
}

// Empties a layout, deleting each item and its widget. takeAt(0) returns null once nothing is
// left, which ends the loop. Spacer items such as the chips' stretch have no widget, and deleting
// that null pointer does nothing.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

// With the window as QObject parent, the modal goes when the window goes. The closing refresh
// gives the chooser and buttons their texts before the first open.
CsvImportModal::CsvImportModal(CsvImportModel &model, QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_overlay(new ModalOverlay(window))
{
    build();
    connect(&m_model, &CsvImportModel::changed, this, &CsvImportModal::refresh);
    connect(m_overlay, &ModalOverlay::backdropClicked, this, &CsvImportModal::close);
    connect(m_overlay, &ModalOverlay::escapePressed, this, &CsvImportModal::close);
    refresh();
}

// m_overlay is a QPointer, so if the overlay has already been destroyed elsewhere it reads null
// here and the delete does nothing.
CsvImportModal::~CsvImportModal()
{
    delete m_overlay;
}

void CsvImportModal::build()
{
    auto *content = new QWidget(m_overlay->card());
    content->setProperty("role", QStringLiteral("plain"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(m_model.target().title, content);
    title->setProperty("role", QStringLiteral("dialogTitle"));
    auto *closeButton = labelledButton(QStringLiteral("×"), QStringLiteral("icon"), content);
    closeButton->setAccessibleName(tr("Close"));
    heading->addWidget(title, 1);
    heading->addWidget(closeButton);
    column->addLayout(heading);

    auto *intro = new QHBoxLayout;
    auto *line = new QLabel(tr("Upload a .csv file. First row must be column headers."), content);
    line->setWordWrap(true);
    line->setProperty("role", QStringLiteral("muted"));
    auto *templateButton = labelledButton(tr("Template"), QString(), content);
    intro->addWidget(line, 1);
    intro->addWidget(templateButton);
    column->addLayout(intro);

    m_chooser = labelledButton(QString(), QStringLiteral("filePick"), content);
    m_chooser->setMinimumHeight(56);
    column->addWidget(m_chooser);

    m_preview = new QWidget(content);
    m_preview->setProperty("role", QStringLiteral("plain"));
    auto *previewColumn = new QVBoxLayout(m_preview);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(6);
    m_chips = new QWidget(m_preview);
    m_chips->setProperty("role", QStringLiteral("plain"));
    auto *chipRow = new QHBoxLayout(m_chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    m_ready = new QLabel(m_preview);
    m_skipped = new QLabel(m_preview);
    m_skipped->setProperty("role", QStringLiteral("muted"));
    previewColumn->addWidget(m_chips);
    previewColumn->addWidget(m_ready);
    previewColumn->addWidget(m_skipped);
    column->addWidget(m_preview);

    m_result = new QWidget(content);
    m_result->setProperty("role", QStringLiteral("plain"));
    auto *resultColumn = new QVBoxLayout(m_result);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    m_resultLine = new QLabel(m_result);
    m_resultLine->setProperty("role", QStringLiteral("heading"));
    m_errors = new QLabel(m_result);
    m_errors->setProperty("role", QStringLiteral("error"));
    m_errors->setTextFormat(Qt::PlainText);
    m_errors->setWordWrap(true);
    resultColumn->addWidget(m_resultLine);
    resultColumn->addWidget(m_errors);
    column->addWidget(m_result);

    // The static_cast relies on the card's layout being a QVBoxLayout. Inserting at 0 puts the
    // dialog's content above what the card already holds, and the overlay's own message label is
    // hidden because the dialog shows its own texts.
    auto *cardColumn = static_cast<QVBoxLayout *>(m_overlay->card()->layout());
    cardColumn->insertWidget(0, content);
    m_overlay->messageLabel()->hide();

    m_cancel = m_overlay->addButton(tr("Cancel"), QString());
    // Left without text here; refresh fills it with the row count, e.g. "Import 12".
    m_import = m_overlay->addButton(QString(), QStringLiteral("primary"));
    m_done = m_overlay->addButton(tr("Done"), QStringLiteral("primary"));

    connect(closeButton, &QPushButton::clicked, this, &CsvImportModal::close);
    connect(templateButton, &QPushButton::clicked, this, &CsvImportModal::downloadTemplate);
    connect(m_chooser, &QPushButton::clicked, this, &CsvImportModal::chooseFile);
    connect(m_cancel, &QPushButton::clicked, this, &CsvImportModal::close);
    // Clicks reach the model directly; its canImport check ignores them while a call runs or when
    // no rows are kept.
    connect(m_import, &QPushButton::clicked, &m_model, &CsvImportModel::startImport);
    // The model is cleared before closing, so the next opening starts with no file, preview or
    // result.
    connect(m_done, &QPushButton::clicked, this, [this] {
        m_model.clear();
        close();
    });
}

void CsvImportModal::refresh()
{
    m_chooser->setText(m_model.chooserText());
    m_chooser->setAccessibleName(m_model.chooserText());
    // The preview shows only for a parsed file that has no result yet; after an import, the result
    // block takes its place.
    const bool preview = m_model.hasPreview() && !m_model.hasResult();
    m_preview->setVisible(preview);
    if (preview) {
        // The chips are rebuilt on every refresh so that the headers of a newly chosen file
        // replace the old ones. The stretch added after them is removed again by clearLayout on
        // the next pass.
        clearLayout(m_chips->layout());
        for (const QString &header : m_model.mapping().recognised) {
            auto *chip = new QLabel(header, m_chips);
            chip->setProperty("role", QStringLiteral("chip"));
            m_chips->layout()->addWidget(chip);
        }
        static_cast<QHBoxLayout *>(m_chips->layout())->addStretch();
        m_ready->setText(m_model.readyText());
        m_skipped->setText(m_model.skippedText());
        m_skipped->setVisible(!m_model.skippedText().isEmpty());
    }
    m_result->setVisible(m_model.hasResult());
    m_resultLine->setText(m_model.resultText());
    m_errors->setText(m_model.errorLines().join(u'\n'));
    m_errors->setVisible(!m_model.errorLines().isEmpty());

    m_cancel->setVisible(!m_model.hasResult());
    m_import->setVisible(!m_model.hasResult());
    m_import->setText(m_model.importButtonText());
    m_import->setAccessibleName(m_model.importButtonText());
    m_import->setEnabled(m_model.canImport());
    m_done->setVisible(m_model.hasResult());
    // fitCard is only needed while the overlay is showing; a hidden one is redrawn by open's
    // refresh before it is presented.
    if (m_overlay->isVisible())
        m_overlay->fitCard();
}

void CsvImportModal::open()
{
    refresh();
    // The overlay is presented with "Done" when a result is showing and with the file chooser
    // otherwise.
    m_overlay->present(m_model.hasResult() ? m_done : m_chooser);
}

void CsvImportModal::close()
{
    // Backdrop, Escape, "×", "Cancel" and "Done" all reach here, and this check emits `closed`
    // once per opening.
    if (!m_overlay->isVisible())
        return;
    m_overlay->hide();
    Q_EMIT closed();
}

bool CsvImportModal::isOpen() const
{
    return m_overlay->isVisible();
}

void CsvImportModal::chooseFile()
{
    // The dialog is parented to the overlay's window and deletes itself when closed. open()
    // returns at once, and the chosen path arrives through fileSelected.
    auto *dialog = new QFileDialog(m_overlay->window(), tr("Choose CSV file"), QString(), tr("CSV files (*.csv)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        QFile file(path);
        // A file that will not open is still passed on by name with empty content, so the chooser
        // shows its name and the model's parse of no bytes decides the rest.
        if (!file.open(QIODevice::ReadOnly)) {
            m_model.chooseFile(QFileInfo(path).fileName(), {});
            return;
        }
        m_model.chooseFile(QFileInfo(path).fileName(), file.readAll());
    });
    dialog->open();
}

void CsvImportModal::downloadTemplate()
{
    const CsvTemplate file = m_model.templateFile();
    // The template's text gets the byte-order mark through csvFileBytes, and saveFileContent lets
    // the user pick where the file is saved under the suggested name.
    QFileDialog::saveFileContent(csvFileBytes(file.content), file.fileName);
}

} // namespace tamarel::core::csv
