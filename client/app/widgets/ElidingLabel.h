#pragma once

#include <QLabel>

namespace tamarel::app {

// One line of text that ends in "…" when it gets less room than it needs,
// instead of pushing its neighbours aside. Up to `maximumTextWidth` wide.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget *parent = nullptr, int maximumTextWidth = QWIDGETSIZE_MAX);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_maximumTextWidth;
};

} // namespace tamarel::app
