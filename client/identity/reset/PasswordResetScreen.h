#pragma once

#include "identity/account/Schedule.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::identity {

class CodeInput;
class PasswordInput;
class PasswordResetModel;
class PasswordRulesList;

// "/forgot-password": ask for a code, then choose a new password with it.
class PasswordResetScreen : public QWidget {
    Q_OBJECT
public:
    // The route table builds it from the matched location.
    PasswordResetScreen(app::ClientContext &context, const app::RouteMatch &match, QWidget *parent = nullptr);
    PasswordResetScreen(app::ClientContext &context, const QString &location, Schedule schedule = {},
                        QWidget *parent = nullptr);

    PasswordResetModel &model() { return *m_model; }

private:
    QWidget *buildRequest(QWidget *parent);
    QWidget *buildReset(QWidget *parent);
    void refresh();

    PasswordResetModel *m_model;
    QStackedWidget *m_steps;
    QLineEdit *m_userId;
    QPushButton *m_send;
    QLabel *m_sentText;
    CodeInput *m_code;
    PasswordInput *m_newPassword;
    PasswordRulesList *m_rules;
    PasswordInput *m_confirm;
    QPushButton *m_resend;
    QPushButton *m_reset;
};

} // namespace tamarel::identity
