#pragma once

#include <QFrame>

class QLabel;

namespace tamarel::kit {

// A key figure over a list: a caption, the figure and a muted note under it.
class FigureCard : public QFrame {
    Q_OBJECT
public:
    explicit FigureCard(const QString &caption, QWidget *parent = nullptr);

    void setFigure(const QString &figure, const QString &note = {});
    QLabel *figure() const { return m_figure; }
    QLabel *note() const { return m_note; }

private:
    QLabel *m_figure;
    QLabel *m_note;
};

} // namespace tamarel::kit
