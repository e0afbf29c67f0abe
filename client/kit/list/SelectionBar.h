#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tamarel::kit {

// "3 selected" and what can be done with the chosen rows; hidden while
// nothing is chosen.
class SelectionBar : public QFrame {
    Q_OBJECT
public:
    explicit SelectionBar(QWidget *parent = nullptr);

    QPushButton *addButton(const QString &text, const QString &role = {});
    void setCount(int count);
    QLabel *countLabel() const { return m_count; }

private:
    QLabel *m_count;
    QHBoxLayout *m_row;
};

} // namespace tamarel::kit
