#pragma once

#include "identity/signin/BrandBackdrop.h"

#include <QWidget>

namespace tamarel::identity {

// The left half of the sign-in screen: the product, what it does, and four
// figures, on the navy, gold and teal of the product mark in either palette.
class BrandPanel : public QWidget {
    Q_OBJECT
public:
    explicit BrandPanel(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BrandBackdrop m_backdrop;
};

} // namespace tamarel::identity
