/*
 * Builds the editable grid of a document's lines from a LineTable: a heading row, then one widget
 * per cell chosen by column kind, and a remove cross per line unless the grid is read-only. Every
 * edit writes straight into the table and emits edited. rebuild recreates all widgets and must
 * follow any change in the number of lines, while refresh only rewrites values into the widgets
 * already there. The text column named by setCatalogue also gets a completer whose list is
 * refilled from the search callback as the user types; picking an entry hands its item to the pick
 * callback.
 */
#include "kit/document/LineGrid.h"

#include "core/controls/FollowText.h"
#include "kit/widgets/Controls.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::kit {

namespace {

// Role under which each suggestion keeps its catalogue item, read back when the entry is
// activated.
constexpr int kItemRole = Qt::UserRole + 1;

// Accepts up to 12 whole digits and 6 decimals, with optional surrounding spaces; with both flags
// set "-12.5" and "10 %" pass, and without them "-1" is refused.
QValidator *numberValidator(const LineColumn &column, QObject *parent)
{
    const QString sign = column.signedNumber ? QStringLiteral("-?") : QString();
    const QString percent = column.percentSign ? QStringLiteral("\\s*%?") : QString();
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\s*") + sign +
                                                              QStringLiteral("\\d{0,12}(\\.\\d{0,6})?") + percent +
                                                              QStringLiteral("\\s*$")),
                                           parent);
}

// Keeps a suggestion list off the add button: where the list would cover it,
// it opens above its field instead.
class KeepClear : public QObject {
public:
    KeepClear(QWidget *field, QWidget *button, QObject *parent)
        : QObject(parent)
        , m_field(field)
        , m_button(button)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        auto *popup = qobject_cast<QWidget *>(watched);
        // Only the popup's showing, moving or resizing matter, and only while the field and a
        // visible add button still exist.
        if (!popup || !m_field || !m_button || !m_button->isVisible() ||
            (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize))
            return false;
        const QRect button(m_button->mapToGlobal(QPoint(0, 0)), m_button->size());
        // Both rectangles are in screen coordinates; on overlap the popup keeps its x and its
        // bottom edge is set to the field's top.
        if (popup->geometry().intersects(button)) {
            const QPoint top = m_field->mapToGlobal(QPoint(0, 0));
            popup->move(popup->x(), top.y() - popup->height());
        }
        // Never consumes the event, so the popup still handles it.
        return false;
    }

private:
    QPointer<QWidget> m_field;
    QPointer<QWidget> m_button;
};

// Leaves a focused field alone, so the table's value never overwrites text the user is typing.
void setQuietly(QLineEdit *field, const QString &text)
{
    if (!field->hasFocus())
        core::fillText(field, text);
}

// Whether `text` is one of the suggestions the field's completer lists: the
// completer writing the one highlighted or picked, not a new search.
bool isSuggestion(QLineEdit *field, const QString &text)
{
    const QAbstractItemModel *suggestions = field->completer() ? field->completer()->model() : nullptr;
    for (int row = 0; suggestions && row < suggestions->rowCount(); ++row) {
        if (suggestions->index(row, 0).data().toString() == text)
            return true;
    }
    return false;
}

} // namespace

LineGrid::LineGrid(QList<LineColumn> columns, LineTable &table, const QString &addText, const QString &emptyText,
                   QWidget *parent)
    : QWidget(parent)
    , m_columns(std::move(columns))
    , m_table(table)
    , m_emptyText(emptyText)
    , m_add(makeButton(addText, QStringLiteral("textLink"), this))
    , m_grid(new QGridLayout)
{
    setProperty("role", QStringLiteral("plain"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(6);
    column->addLayout(m_grid);
    column->addWidget(m_add, 0, Qt::AlignLeft);
    connect(m_add, &QPushButton::clicked, this, [this] {
        m_table.addLine();
        Q_EMIT edited();
    });
    rebuild();
}

void LineGrid::setCatalogue(const QString &key, std::function<QList<CatalogueHit>(const QString &)> search,
                            std::function<void(int, const QJsonObject &)> pick)
{
    m_searchKey = key;
    m_search = std::move(search);
    m_pick = std::move(pick);
    rebuild();
}

void LineGrid::setChoices(const QString &key, const QList<core::SelectOption> &choices)
{
    // Every column with that key gets the choices; each existing select keeps its value, which is
    // applied again after its options are replaced.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].key != key)
            continue;
        m_columns[c].choices = choices;
        for (const QList<QWidget *> &row : std::as_const(m_cells)) {
            if (auto *select = qobject_cast<core::CustomSelect *>(row.value(c))) {
                const QString value = select->value();
                select->setOptions(choices);
                select->setValue(value);
            }
        }
    }
}

void LineGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_add->setVisible(!readOnly);
    rebuild();
}

void LineGrid::rebuild()
{
    // All widgets go, so every cell pointer and every row index captured by the previous build is
    // dropped.
    clearLayout(m_grid);
    m_cells.clear();
    const int lines = m_table.lineCount();
    const int width = int(m_columns.size()) + 1;
    // With no lines only the empty text shows, spanning every column including the remove column,
    // and m_cells stays empty, so refresh does nothing.
    if (lines == 0) {
        auto *empty = makeLabel(m_emptyText, QStringLiteral("muted"), this);
        empty->setWordWrap(true);
        m_grid->addWidget(empty, 0, 0, 1, width);
        return;
    }
    // Stacked, the first column (the description) has a row of its own above the others.
    const int shift = m_stacked ? 1 : 0;
    // Stretches are reset first because switching between stacked and flat moves headings to other
    // columns.
    for (int c = 0; c < width; ++c)
        m_grid->setColumnStretch(c, 0);
    for (int c = shift; c < m_columns.size(); ++c) {
        auto *head = makeLabel(m_columns[c].label, QStringLiteral("columnHead"), this);
        if (m_columns[c].kind == LineColumn::Kind::Amount)
            head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(head, 0, c - shift);
        m_grid->setColumnStretch(c - shift, m_columns[c].stretch);
    }
    const int rowsPerLine = m_stacked ? 2 : 1;
    for (int row = 0; row < lines; ++row) {
        const int top = 1 + row * rowsPerLine;
        QList<QWidget *> cells;
        for (int c = 0; c < m_columns.size(); ++c) {
            QWidget *cell = cellWidget(row, m_columns[c]);
            cells << cell;
            const bool own = m_stacked && c == 0;
            const int gridRow = own ? top : top + rowsPerLine - 1;
            const int gridColumn = own ? 0 : c - shift;
            const int span = own ? width - 1 : 1;
            // Only the first column can carry the table's note, placed as a hint under its cell.
            const QString note = c == 0 ? m_table.note(row) : QString();
            if (note.isEmpty()) {
                m_grid->addWidget(cell, gridRow, gridColumn, 1, span, Qt::AlignTop);
                continue;
            }
            auto *box = new QVBoxLayout;
            box->setSpacing(2);
            box->addWidget(cell);
            box->addWidget(makeLabel(note, QStringLiteral("hint"), this));
            m_grid->addLayout(box, gridRow, gridColumn, 1, span, Qt::AlignTop);
        }
        if (!m_readOnly) {
            auto *remove = makeButton(QStringLiteral("✕"), QStringLiteral("ghost"), this);
            // The captured row is the line's index at build time; it stays correct only until the
            // lines change, which is why a rebuild must follow.
            connect(remove, &QPushButton::clicked, this, [this, row] {
                m_table.removeLine(row);
                Q_EMIT edited();
            });
            // The cross goes on the line's top row, in the column just after the last heading.
            m_grid->addWidget(remove, top, int(m_columns.size()) - shift, Qt::AlignTop);
        }
        m_cells << cells;
    }
}

void LineGrid::setStacked(bool stacked)
{
    if (stacked == m_stacked)
        return;
    m_stacked = stacked;
    rebuild();
}

QWidget *LineGrid::cellWidget(int row, const LineColumn &column)
{
    const QString value = m_table.cell(row, column.key);
    switch (column.kind) {
    // Amounts are plain labels, so the grid never writes them back.
    case LineColumn::Kind::Amount: {
        auto *amount = makeLabel(value, QStringLiteral("lineTotal"), this);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setMinimumWidth(72);
        amount->setMinimumHeight(32);
        return amount;
    }
    case LineColumn::Kind::Choice: {
        auto *select = new core::CustomSelect(this);
        select->setAccessibleName(column.label);
        select->setOptions(column.choices);
        select->setValue(value);
        select->setEnabled(!m_readOnly);
        select->setMinimumWidth(76);
        // A choice is written to the table as soon as it changes.
        connect(select, &core::CustomSelect::changed, this, [this, row, key = column.key](const QString &chosen) {
            m_table.setCell(row, key, chosen);
            Q_EMIT edited();
        });
        return select;
    }
    case LineColumn::Kind::Text:
    case LineColumn::Kind::Number:
        break;
    }
    auto *field = makeInput(column.label, column.placeholder, this);
    field->setText(value);
    field->setReadOnly(m_readOnly);
    const bool number = column.kind == LineColumn::Kind::Number;
    if (number) {
        field->setValidator(numberValidator(column, field));
        field->setAlignment(Qt::AlignRight);
        field->setMinimumWidth(48);
    }
    // Each keystroke writes the cell; in the search column it also refreshes the suggestions,
    // unless the text is one the completer wrote itself.
    core::followText(field, this, [this, row, field, key = column.key](const QString &text) {
        m_table.setCell(row, key, text);
        if (key == m_searchKey && m_search && !isSuggestion(field, text))
            showSuggestions(field, text);
        Q_EMIT edited();
    });
    // Typed "10%" becomes 10 of a percentage: the field shows the table's reading once left.
    connect(field, &QLineEdit::editingFinished, this,
            [this, row, field, key = column.key] { setQuietly(field, m_table.cell(row, key)); });
    // Only the search column of an editable grid gets a completer; showSuggestions refills its
    // model, so unfiltered completion shows every hit as returned.
    if (column.key == m_searchKey && m_search && !m_readOnly) {
        auto *suggestions = new QStandardItemModel(field);
        auto *completer = new QCompleter(suggestions, field);
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        completer->setMaxVisibleItems(8);
        field->setCompleter(completer);
        completer->popup()->installEventFilter(new KeepClear(field, m_add, completer));
        connect(completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
                [this, row](const QModelIndex &index) {
                    // The item comes from the role showSuggestions stored, not from the entry's
                    // text.
                    const QJsonObject item = index.data(kItemRole).toJsonObject();
                    // After the completer has written its text into the field.
                    QTimer::singleShot(0, this, [this, row, item] {
                        m_pick(row, item);
                        Q_EMIT edited();
                    });
                });
    }
    return field;
}

void LineGrid::showSuggestions(QLineEdit *field, const QString &text)
{
    // The completer's model is the QStandardItemModel made in cellWidget; its rows are replaced by
    // the current hits.
    auto *suggestions = qobject_cast<QStandardItemModel *>(field->completer()->model());
    suggestions->clear();
    for (const CatalogueHit &hit : m_search(text)) {
        auto *entry = new QStandardItem(hit.text);
        entry->setData(hit.item, kItemRole);
        suggestions->appendRow(entry);
    }
}

void LineGrid::refresh()
{
    // Bounded by both counts, so a table that changed size before the next rebuild is never read
    // past either end.
    for (int row = 0; row < m_cells.size() && row < m_table.lineCount(); ++row) {
        for (int c = 0; c < m_columns.size(); ++c) {
            const QString value = m_table.cell(row, m_columns[c].key);
            QWidget *cell = m_cells[row].value(c);
            if (auto *label = qobject_cast<QLabel *>(cell))
                label->setText(value);
            else if (auto *field = qobject_cast<QLineEdit *>(cell))
                setQuietly(field, value);
            else if (auto *select = qobject_cast<core::CustomSelect *>(cell))
                select->setValue(value);
        }
    }
}

} // namespace tamarel::kit
