#pragma once

#include "core/controls/CustomSelect.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamarel::kit {

// A column of a document's lines. Each kind names its own fields (`qty` or
// `quantity`, `unitPrice` or `rate`); the grid only passes the key along.
struct LineColumn {
    enum class Kind { Text, Number, Choice, Amount };
    QString key;
    QString label;
    Kind kind = Kind::Text;
    int stretch = 1;
    QString placeholder = {};
    // Number: below zero allowed (an adjustment); a trailing "%" allowed (a discount).
    bool signedNumber = false;
    bool percentSign = false;
    QList<core::SelectOption> choices = {};
};

// The lines a grid shows and edits: the editor's lines model of its kind.
class LineTable {
public:
    virtual ~LineTable() = default;
    virtual int lineCount() const = 0;
    virtual QString cell(int row, const QString &key) const = 0;
    virtual void setCell(int row, const QString &key, const QString &text) = 0;
    // A mark under the first column ("↗ inventory").
    virtual QString note(int) const { return {}; }
    virtual void addLine() = 0;
    virtual void removeLine(int row) = 0;
};

// One catalogue suggestion: its text and the item picked with it.
struct CatalogueHit {
    QString text;
    QJsonObject item;
};

// The lines of a document editor: a row per line with its fields, the
// line amount and "✕", the add button under the rows (the catalogue
// suggestions of a line never cover it), and an empty text.
class LineGrid : public QWidget {
    Q_OBJECT
public:
    LineGrid(QList<LineColumn> columns, LineTable &table, const QString &addText, const QString &emptyText,
             QWidget *parent = nullptr);

    // The text column that searches the catalogue, and what a pick does.
    void setCatalogue(const QString &key, std::function<QList<CatalogueHit>(const QString &)> search,
                      std::function<void(int row, const QJsonObject &item)> pick);
    void setChoices(const QString &key, const QList<core::SelectOption> &choices);
    void setReadOnly(bool readOnly);
    // Each line's description on a row of its own above its numbers, for a
    // narrow window (the editor decides from its own width).
    void setStacked(bool stacked);

    // Lines were added, removed or replaced.
    void rebuild();
    // Values changed: every cell not being typed in shows the table again.
    void refresh();

    QPushButton *addButton() const { return m_add; }

Q_SIGNALS:
    void edited();

private:
    QWidget *cellWidget(int row, const LineColumn &column);
    void showSuggestions(QLineEdit *field, const QString &text);

    QList<LineColumn> m_columns;
    LineTable &m_table;
    QString m_emptyText;
    QString m_searchKey;
    std::function<QList<CatalogueHit>(const QString &)> m_search;
    std::function<void(int, const QJsonObject &)> m_pick;
    bool m_readOnly = false;
    bool m_stacked = false;
    QPushButton *m_add;
    QGridLayout *m_grid;
    // Per row, per column: the cell's widget.
    QList<QList<QWidget *>> m_cells;
};

} // namespace tamarel::kit
