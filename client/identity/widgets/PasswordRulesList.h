#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace tamarel::identity {

// The five password rules under a new-password field, "✓" when met and "○"
// when not; hidden while the field is empty.
class PasswordRulesList : public QWidget {
    Q_OBJECT
public:
    explicit PasswordRulesList(QWidget *parent = nullptr);

    void showFor(const QString &password);
    QStringList lines() const;

private:
    QList<QLabel *> m_lines;
};

} // namespace tamarel::identity
