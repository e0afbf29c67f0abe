#pragma once

#include <QFrame>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tamarel::core {

// A dialog drawn inside its window: a dimmed backdrop over the whole window
// and a card in the middle. Mouse input never reaches the window behind it
// and Tab stays inside the card. Escape, Enter and a click on the backdrop
// are reported; what they mean is the dialog's business.
class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    explicit ModalOverlay(QWidget *window);

    QFrame *card() const { return m_card; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QHBoxLayout *buttonRow() const { return m_buttons; }

    void setTitle(const QString &title);
    void setMessage(const QString &message);
    QPushButton *addButton(const QString &text, const QString &role);

    // Shows the overlay over its window and puts the focus on `focus`.
    void present(QWidget *focus);

    // Sizes the card again after its content changed.
    void fitCard();

Q_SIGNALS:
    void backdropClicked();
    void escapePressed();
    void enterPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void fitWindow();

    QFrame *m_card;
    QLabel *m_title;
    QLabel *m_message;
    QHBoxLayout *m_buttons;
};

// The window a dialog should cover: the active one, else the first visible one.
QWidget *dialogWindow();

} // namespace tamarel::core
