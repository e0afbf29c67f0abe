#pragma once

#include <QStyledItemDelegate>

namespace tamarel::core {

// Rows of the choosers' lists: an optional leading glyph (a flag), the label,
// an optional trailing note (a calling code) and "✓" on the chosen row.
class ChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role { LeadingRole = Qt::UserRole + 1, NoteRole, ChosenRole, ValueRole };

    ChoiceDelegate(int rowHeight, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_rowHeight;
};

} // namespace tamarel::core
