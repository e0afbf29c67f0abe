#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tamarel::app {

class TourStore;

struct TourStep {
    QString anchor; // a tourKey
    QString title;
    QString text;
};

// The steps of the welcome tour, over the sidebar and navigation bar anchors.
const QList<TourStep> &welcomeTour();

// Draws the running tour over the frame: the window dimmed except around the
// step's anchor, and a card with the step's text and Back / Next / Finish.
// Steps whose anchor is not on screen (a group the role cannot see) are left out.
class TourOverlay : public QWidget {
    Q_OBJECT
public:
    TourOverlay(TourStore &store, QWidget *frame);

    QPushButton *nextButton() const { return m_next; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void follow();
    void place();
    QWidget *anchorWidget(const QString &key) const;

    TourStore &m_store;
    QList<TourStep> m_steps;
    QPointer<QWidget> m_anchor;
    QWidget *m_card;
    QLabel *m_counter;
    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_back;
    QPushButton *m_next;
};

} // namespace tamarel::app
