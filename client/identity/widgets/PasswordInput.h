#pragma once

#include <QFrame>

class QLineEdit;
class QPushButton;

namespace tamarel::identity {

// A password field with a "Show" / "Hide" switch inside its frame.
class PasswordInput : public QFrame {
    Q_OBJECT
public:
    PasswordInput(const QString &label, const QString &placeholder, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QPushButton *toggle() const { return m_toggle; }
    void setText(const QString &text);

private:
    void setShown(bool shown);

    QLineEdit *m_edit;
    QPushButton *m_toggle;
};

} // namespace tamarel::identity
