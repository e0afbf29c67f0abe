#pragma once

#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tamarel::kit {

// A screen's heading and the line under it, with the screen's buttons on the
// right. The line wraps so that a narrow window keeps the buttons in view.
class PageHeading : public QWidget {
    Q_OBJECT
public:
    PageHeading(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QPushButton *addButton(const QString &text, const QString &role = {});
    QLabel *title() const { return m_title; }
    // The line under the title, for screens that count what they show there.
    QLabel *subtitle() const { return m_subtitle; }

protected:
    // A narrow window puts the buttons under the titles.
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_row;
    QLabel *m_title;
    QLabel *m_subtitle;
    QHBoxLayout *m_buttons;
};

} // namespace tamarel::kit
