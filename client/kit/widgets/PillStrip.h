#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

namespace tamarel::kit {

// Checkable pills that wrap onto further rows when the width runs out.
class PillStrip : public QWidget {
    Q_OBJECT
public:
    explicit PillStrip(QWidget *parent = nullptr);

    // A checkable pill drawn as the style sheet's `role` ("pill", "tab").
    QPushButton *addPill(const QString &text, const QString &role);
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

} // namespace tamarel::kit
