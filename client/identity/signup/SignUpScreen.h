#pragma once

#include "identity/account/Schedule.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::identity {

class PasswordInput;
class PasswordRulesList;
class SignUpModel;

// "/Signup": a new account, its e-mail fixed when an invitation brought it.
class SignUpScreen : public QWidget {
    Q_OBJECT
public:
    // The route table builds it from the matched location.
    SignUpScreen(app::ClientContext &context, const app::RouteMatch &match, QWidget *parent = nullptr);
    SignUpScreen(app::ClientContext &context, const QString &location, Schedule schedule = {},
                 QWidget *parent = nullptr);

    SignUpModel &model() { return *m_model; }

private:
    void refresh();

    SignUpModel *m_model;
    QLineEdit *m_userId;
    QLineEdit *m_email;
    PasswordInput *m_password;
    PasswordRulesList *m_rules;
    QPushButton *m_create;
};

} // namespace tamarel::identity
