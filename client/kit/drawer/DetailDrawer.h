#pragma once

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamarel::kit {

class PillStrip;

// One record's details beside its list: a heading (title, badge, a line under
// it and "×"), a lead part above the tabs (figures), the tabs, a scrolling
// body the screen draws the chosen tab into, and a row of actions at the foot.
//
//   auto *drawer = new DetailDrawer(QStringLiteral("Invoice details"), this);
//   drawer->addTab(QStringLiteral("Overview"));
//   connect(drawer, &DetailDrawer::tabChosen, …);      // redraw body()
//   connect(drawer, &DetailDrawer::closeRequested, …);
//
// Where it stands is the screen's choice: beside the list in a layout, or
// over the screen's right side through dock().
class DetailDrawer : public QFrame {
    Q_OBJECT
public:
    explicit DetailDrawer(const QString &name, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QLabel *title() const { return m_title; }
    // A badge after the title in a tone of the style sheet; none when empty.
    void setBadge(const QString &text, const QString &tone);
    void setSubtitle(const QString &text);
    // Before the titles: an avatar.
    QHBoxLayout *headingRow() const { return m_heading; }
    // Under the heading, outside the scrolling body: a line of buttons.
    QVBoxLayout *top() const { return m_top; }
    // Inside the scrolling part, above the tabs.
    QVBoxLayout *lead() const { return m_lead; }

    int addTab(const QString &label);
    void setTabText(int index, const QString &label);
    void setCurrentTab(int index);
    int currentTab() const { return m_current; }
    PillStrip *tabs() const { return m_tabs; }

    QVBoxLayout *body() const { return m_body; }
    // Empties the body before a tab is drawn again.
    void clearBody();
    QPushButton *addAction(const QString &text, const QString &role = {});

    // Over the right side of the parent, as tall as it, at most `width` wide;
    // follows the parent's size and stays above the parent's other children.
    void dock(int width);

Q_SIGNALS:
    void closeRequested();
    void tabChosen(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();

    QHBoxLayout *m_heading;
    QLabel *m_title;
    QLabel *m_badge;
    QLabel *m_subtitle;
    QVBoxLayout *m_top;
    QVBoxLayout *m_lead;
    PillStrip *m_tabs;
    QVBoxLayout *m_body;
    QWidget *m_footer;
    QHBoxLayout *m_actions;
    int m_current = 0;
    int m_tabCount = 0;
    int m_dockWidth = 0;
};

} // namespace tamarel::kit
