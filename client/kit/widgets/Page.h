#pragma once

#include <QFrame>
#include <QMargins>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamarel::kit {

// A card with a heading and an optional line under it; content goes into body().
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(const QString &title, const QString &text = {}, QWidget *parent = nullptr);

    QVBoxLayout *body() const { return m_body; }
    QLabel *title() const { return m_title; }

private:
    QLabel *m_title;
    QVBoxLayout *m_body;
};

// A scrolling page whose content column is centred and at most `width` wide.
// Returns the column.
QVBoxLayout *makeScrollingPage(QWidget *screen, int width);
// The same with its own margins, scrolling sideways as `sideways` says.
QVBoxLayout *makeScrollingPage(QWidget *screen, int width, Qt::ScrollBarPolicy sideways, const QMargins &margins);

// A small round badge with a letter.
QLabel *makeAvatar(const QString &letter, int size, QWidget *parent);

} // namespace tamarel::kit
