#pragma once

#include <QLabel>
#include <QList>
#include <QWidget>

class QPushButton;

namespace tamarel::sales {

// Checkable pills that wrap onto further rows when the width runs out.
class PillStrip : public QWidget {
    Q_OBJECT
public:
    explicit PillStrip(QWidget *parent = nullptr);

    QPushButton *addPill(const QString &text);
    // New words for a pill; the rows are laid out again.
    void setPillText(int index, const QString &text);
    QPushButton *pill(int index) const { return m_pills.value(index); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int arrange(int width, bool place) const;

    QList<QPushButton *> m_pills;
};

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
