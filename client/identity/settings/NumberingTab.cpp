/*
 * Builds the numbering-format editor. You pick a document kind, then assemble its number from
 * ordered pieces (month, year, day, text, counter) and separators. `NumberingTabModel` holds the
 * kind, the piece list, the preview and the save state, and each `changed` rebuilds every piece
 * row from the model. Rows are reordered by drag and drop between `PieceRow` frames, which pass
 * their indices to `movePiece`. Edits reach the model by piece index. A second card toggles quote
 * numbering by signatory, and is shown only for the quote kind.
 */
#include "identity/settings/NumberingTab.h"

#include "common/numbering/NumberFormats.h"
#include "core/controls/CustomSelect.h"
#include "identity/settings/NumberingTabModel.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::Card;
using kit::clearLayout;
using kit::makeButton;
using kit::makeLabel;
using kit::makeScrollingPage;
using kit::setButtonText;

namespace {

// A private MIME type, so rows accept only piece drags from this editor.
constexpr auto kPieceMime = "application/x-tamarel-piece";

// A row of the format: dragged by its handle, and a place to drop another row.
class PieceRow : public QFrame {
public:
    // `index` is the row's position when it was built. `fillPieces` rebuilds all rows after each
    // change, so the indices stay in step with the model.
    PieceRow(int index, std::function<void(int from, int to)> move, QWidget *parent)
        : QFrame(parent)
        , m_index(index)
        , m_move(std::move(move))
    {
        setProperty("role", QStringLiteral("chip"));
        setAcceptDrops(true);
    }

    // The handle starts a drag carrying this row's place.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter is installed on the row's handle, so a press there starts the drag. `exec`
        // runs the drag until it is dropped or cancelled. Returning true consumes the press.
        if (event->type() == QEvent::MouseButtonPress) {
            auto *drag = new QDrag(watched);
            auto *carried = new QMimeData;
            // The payload is the source index as decimal text, e.g. "2".
            carried->setData(QLatin1String(kPieceMime), QByteArray::number(m_index));
            drag->setMimeData(carried);
            drag->exec(Qt::MoveAction);
            return true;
        }
        return false;
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasFormat(QLatin1String(kPieceMime)))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        bool ok = false;
        const int from = event->mimeData()->data(QLatin1String(kPieceMime)).toInt(&ok);
        // A payload that does not parse as an integer is ignored. Dropping a row on itself calls
        // `move(i, i)`.
        if (!ok)
            return;
        event->acceptProposedAction();
        m_move(from, m_index);
    }

private:
    int m_index;
    std::function<void(int, int)> m_move;
};

const QList<core::SelectOption> &typeOptions()
{
    // The keys match the piece types that the add buttons create.
    static const QList<core::SelectOption> options{{QStringLiteral("month"), QStringLiteral("Month")},
                                                   {QStringLiteral("year"), QStringLiteral("Year")},
                                                   {QStringLiteral("day"), QStringLiteral("Day")},
                                                   {QStringLiteral("literal"), QStringLiteral("Text")},
                                                   {QStringLiteral("sequence"), QStringLiteral("Counter")}};
    return options;
}

core::CustomSelect *chooser(const QString &name, const QList<core::SelectOption> &options, const QString &value,
                            QWidget *parent)
{
    auto *select = new core::CustomSelect(parent);
    select->setAccessibleName(name);
    select->setOptions(options);
    select->setValue(value);
    select->setMinimumWidth(120);
    select->setMaximumWidth(190);
    return select;
}

QList<core::SelectOption> digitOptions(const QStringList &values)
{
    QList<core::SelectOption> options;
    for (const QString &value : values)
        options.append({value, value});
    return options;
}

} // namespace

NumberingTab::NumberingTab(NumberingTabModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setProperty("role", QStringLiteral("page"));
    QVBoxLayout *column = makeScrollingPage(this, 960);
    QWidget *page = column->parentWidget();

    m_managersOnly = makeLabel(QStringLiteral("Only owners and admins can edit numbering formats."),
                               QStringLiteral("emptyBox"), page);
    column->addWidget(m_managersOnly);

    auto *card = new Card(QStringLiteral("Numbering"),
                          QStringLiteral("Build the format for any auto-generated number. Pick a document, order the "
                                         "pieces — e.g. Text + Year + Counter. The counter resets each period when a "
                                         "Month or Year piece comes before it."),
                          page);
    m_editor = card;
    QList<core::SelectOption> kinds;
    for (const auto &kind : numbering::numberKinds())
        kinds.append({QString::fromLatin1(kind.key), QString::fromLatin1(kind.label)});
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    auto *kindColumn = new QVBoxLayout;
    // The document list comes from `numbering::numberKinds()`, each pairing a key with its label.
    m_kind = chooser(QStringLiteral("Document"), kinds, m_model.kind(), card);
    m_kind->setMinimumWidth(220);
    m_kind->setMaximumWidth(260);
    kit::addField(kindColumn, QStringLiteral("Document"), m_kind);
    top->addLayout(kindColumn);
    auto *previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(4);
    previewColumn->addWidget(makeLabel(QStringLiteral("Next number"), QStringLiteral("fieldLabel"), card));
    m_preview = makeLabel({}, QStringLiteral("factValue"), card);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    previewColumn->addWidget(m_preview);
    previewColumn->addStretch();
    top->addLayout(previewColumn, 1);
    card->body()->addLayout(top);

    m_pieces = new QVBoxLayout;
    m_pieces->setSpacing(6);
    card->body()->addLayout(m_pieces);

    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(6);
    addRow->addWidget(makeLabel(QStringLiteral("Add:"), QStringLiteral("fieldLabel"), card));
    // Button captions mapped to the piece type that `addPiece` receives.
    const std::pair<QString, QString> adds[]{{QStringLiteral("+ Month"), QStringLiteral("month")},
                                             {QStringLiteral("+ Year"), QStringLiteral("year")},
                                             {QStringLiteral("+ Day"), QStringLiteral("day")},
                                             {QStringLiteral("+ Text"), QStringLiteral("literal")},
                                             {QStringLiteral("+ Counter"), QStringLiteral("sequence")}};
    for (const auto &[text, type] : adds) {
        auto *button = makeButton(text, QStringLiteral("ghost"), card);
        connect(button, &QPushButton::clicked, &m_model, [this, type] { m_model.addPiece(type); });
        addRow->addWidget(button);
    }
    addRow->addSpacing(12);
    addRow->addWidget(makeLabel(QStringLiteral("Sep:"), QStringLiteral("fieldLabel"), card));
    const std::pair<QString, QString> separators[]{{QStringLiteral("-"), QStringLiteral("-")},
                                                   {QStringLiteral("/"), QStringLiteral("/")},
                                                   {QStringLiteral("."), QStringLiteral(".")},
                                                   {QStringLiteral("␣"), QStringLiteral(" ")}};
    for (const auto &[text, value] : separators) {
        auto *button = makeButton(text, QStringLiteral("ghost"), card);
        button->setToolTip(QStringLiteral("Add \"%1\" separator").arg(value == u" " ? QStringLiteral("space") : value));
        button->setAccessibleDescription(button->toolTip());
        connect(button, &QPushButton::clicked, &m_model, [this, value] { m_model.addSeparator(value); });
        addRow->addWidget(button);
    }
    addRow->addStretch();
    card->body()->addLayout(addRow);

    m_needsCounter = makeLabel(QStringLiteral("Add a Counter piece so each record gets a unique number."),
                               QStringLiteral("warningText"), card);
    card->body()->addWidget(m_needsCounter);
    auto *saveRow = new QHBoxLayout;
    auto *reset = makeButton(QStringLiteral("Reset to default"), QStringLiteral("ghost"), card);
    saveRow->addWidget(reset);
    saveRow->addStretch();
    m_save = makeButton(QStringLiteral("Save Format"), QStringLiteral("primary"), card);
    saveRow->addWidget(m_save);
    card->body()->addLayout(saveRow);
    column->addWidget(card);

    auto *quote = new Card(QStringLiteral("Quote number by signatory"),
                           QStringLiteral("Overrides the Quote format with the pattern \"INITIALS/MMYY/MM##\" — the "
                                          "signatory's initials, month and two-digit year, then the month and a "
                                          "two-digit counter that restarts each month for each signatory."),
                           page);
    m_quote = quote;
    m_bySignatory = new QCheckBox(QStringLiteral("Quote number by signatory"), quote);
    m_bySignatory->setAccessibleName(m_bySignatory->text());
    quote->body()->addWidget(m_bySignatory);
    column->addWidget(quote);
    column->addStretch();

    connect(m_kind, &core::CustomSelect::changed, &m_model, &NumberingTabModel::chooseKind);
    connect(reset, &QPushButton::clicked, &m_model, &NumberingTabModel::resetToDefault);
    connect(m_save, &QPushButton::clicked, &m_model, &NumberingTabModel::save);
    connect(m_bySignatory, &QCheckBox::toggled, &m_model, &NumberingTabModel::setQuoteBySignatory);
    connect(&m_model, &NumberingTabModel::changed, this, &NumberingTab::refresh);
    refresh();
}

QWidget *NumberingTab::pieceRow(int index, const QJsonObject &piece, QWidget *parent)
{
    auto *row = new PieceRow(
        index, [this](int from, int to) { m_model.movePiece(from, to); }, parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(10, 4, 6, 4);
    line->setSpacing(8);
    auto *handle = makeLabel(QStringLiteral("⠿"), QStringLiteral("muted"), row);
    handle->setCursor(Qt::OpenHandCursor);
    handle->setToolTip(QStringLiteral("Drag to move"));
    // The row itself filters the handle's mouse presses.
    handle->installEventFilter(row);
    line->addWidget(handle);
    const QString type = piece.value(u"type").toString();
    auto *typeChooser = chooser(QStringLiteral("Piece"), typeOptions(), type, row);
    connect(typeChooser, &core::CustomSelect::changed, &m_model,
            [this, index](const QString &chosen) { m_model.setPieceType(index, chosen); });
    line->addWidget(typeChooser);

    const auto field = [this, index](const QString &name, const QJsonValue &value) {
        m_model.setPieceField(index, name, value);
    };
    if (type == u"literal") {
        auto *text = new QLineEdit(piece.value(u"value").toString(), row);
        text->setPlaceholderText(QStringLiteral("text e.g. - / CUST"));
        text->setAccessibleName(QStringLiteral("Text"));
        text->setMaxLength(40);
        // Committed on `editingFinished`, so the model gets one value per edit rather than one per
        // keystroke.
        connect(text, &QLineEdit::editingFinished, &m_model,
                [text, field] { field(QStringLiteral("value"), text->text()); });
        line->addWidget(text, 1);
    } else if (type == u"sequence") {
        line->addWidget(makeLabel(QStringLiteral("Style"), QStringLiteral("fieldLabel"), row));
        auto *style = chooser(QStringLiteral("Style"),
                              {{QStringLiteral("digit"), QStringLiteral("Numbers (1,2,3)")},
                               {QStringLiteral("alpha"), QStringLiteral("Letters (A,B,C)")}},
                              piece.value(u"mode").toString(QStringLiteral("digit")), row);
        connect(style, &core::CustomSelect::changed, &m_model,
                [field](const QString &mode) { field(QStringLiteral("mode"), mode); });
        line->addWidget(style);
        line->addWidget(makeLabel(QStringLiteral("Width"), QStringLiteral("fieldLabel"), row));
        auto *width = chooser(QStringLiteral("Width"),
                              digitOptions({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}),
                              QString::number(piece.value(u"digits").toInt(4)), row);
        width->setMinimumWidth(64);
        width->setMaximumWidth(90);
        connect(width, &core::CustomSelect::changed, &m_model,
                [field](const QString &digits) { field(QStringLiteral("digits"), digits.toInt()); });
        line->addWidget(width);
        line->addWidget(makeLabel(QStringLiteral("Start"), QStringLiteral("fieldLabel"), row));
        // A typed field, not a spin box: the mouse wheel scrolls the page, never the start.
        auto *start = new QLineEdit(QString::number(piece.value(u"start").toInt(1)), row);
        // The start is limited to 1–999999, defaults to 1 and is committed when editing finishes.
        start->setValidator(new QIntValidator(1, 999999, start));
        start->setAccessibleName(QStringLiteral("Start"));
        start->setFixedWidth(80);
        connect(start, &QLineEdit::editingFinished, &m_model,
                [start, field] { field(QStringLiteral("start"), start->text().toInt()); });
        line->addWidget(start);
        line->addStretch();
    } else {
        line->addWidget(makeLabel(QStringLiteral("Digits"), QStringLiteral("fieldLabel"), row));
        // Year pieces offer 2 or 4 digits and default to 4. Month and day pieces offer 1–3 and
        // default to 2.
        const QStringList choices = type == u"year"
                                        ? QStringList{QStringLiteral("2"), QStringLiteral("4")}
                                        : QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        auto *digits = chooser(QStringLiteral("Digits"), digitOptions(choices),
                               QString::number(piece.value(u"digits").toInt(type == u"year" ? 4 : 2)), row);
        digits->setMinimumWidth(64);
        digits->setMaximumWidth(90);
        connect(digits, &core::CustomSelect::changed, &m_model,
                [field](const QString &value) { field(QStringLiteral("digits"), value.toInt()); });
        line->addWidget(digits);
        line->addStretch();
    }
    auto *remove = makeButton(QStringLiteral("×"), QStringLiteral("chipClose"), row);
    remove->setAccessibleDescription(QStringLiteral("Remove piece"));
    connect(remove, &QPushButton::clicked, &m_model, [this, index] { m_model.removePiece(index); });
    line->addWidget(remove);
    return row;
}

void NumberingTab::fillPieces()
{
    clearLayout(m_pieces);
    const auto pieces = m_model.pieces();
    for (int i = 0; i < pieces.size(); ++i)
        m_pieces->addWidget(pieceRow(i, pieces.at(i).toObject(), m_editor));
}

void NumberingTab::refresh()
{
    const bool manager = m_model.isManager();
    m_managersOnly->setVisible(!manager);
    m_editor->setVisible(manager);
    m_quote->setVisible(manager && m_model.kind() == u"quote");
    // Non-managers see only the notice, and the editor contents are not refreshed for them.
    if (!manager)
        return;
    if (m_kind->value() != m_model.kind())
        m_kind->setValue(m_model.kind());
    m_preview->setText(m_model.preview());
    fillPieces();
    // The warning shows whenever the pieces lack a counter.
    m_needsCounter->setVisible(!numbering::hasCounter(m_model.pieces()));
    m_save->setEnabled(m_model.canSave());
    setButtonText(m_save, m_model.saving() ? QStringLiteral("Saving…") : QStringLiteral("Save Format"));
    // Signals are blocked so that setting the box from the model does not emit `toggled` and call
    // back into `setQuoteBySignatory`.
    const QSignalBlocker quiet(m_bySignatory);
    m_bySignatory->setChecked(m_model.quoteBySignatory());
}

} // namespace tamarel::identity
