#pragma once

#include <QLabel>

namespace tamarel::core {

// One line of text that ends in "…" when it gets less room than it needs,
// instead of pushing its neighbours aside; text() stays whole, and a cut
// text shows whole as the tooltip. Up to `maximumTextWidth` wide.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget *parent = nullptr, int maximumTextWidth = QWIDGETSIZE_MAX);
    // A label drawn as the style sheet's `role` ("muted", "figure" ...); none when empty.
    ElidingLabel(const QString &text, const QString &role, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool cut() const;

    int m_maximumTextWidth;
};

} // namespace tamarel::core
