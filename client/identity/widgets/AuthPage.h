#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tamarel::identity {

// The frame of the public account screens: the product mark and name over a
// centred card on the page background, scrolling when the window is short.
class AuthPage : public QWidget {
    Q_OBJECT
public:
    explicit AuthPage(QWidget *parent = nullptr, int cardWidth = 440);

    // Where the screen puts its content.
    QVBoxLayout *card() const { return m_card; }
    // The mark and product name above the card.
    QWidget *brandLine() const { return m_brandLine; }

private:
    QVBoxLayout *m_card;
    QWidget *m_brandLine;
};

// The product mark from the interface files, `size` pixels square.
QPixmap productMark(int size);

} // namespace tamarel::identity
