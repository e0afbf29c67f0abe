#pragma once

#include <QLabel>
#include <QList>
#include <QWidget>

class QPushButton;

namespace tamarel::sales {

// How much of something is used, as a bar. Its colours are the style sheet's for
// its `tone`: the tone's tint as the track and the tone's text colour as the fill.
class UsageBar : public QLabel {
    Q_OBJECT
public:
    UsageBar(int percent, const QString &tone, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_percent;
};

} // namespace tamarel::sales
