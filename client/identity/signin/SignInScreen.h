#pragma once

#include "identity/account/Schedule.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::identity {

class BrandPanel;
class CodeInput;
class PasswordInput;
class SignInModel;

// "/": the brand panel beside the sign-in form and its code step. Below
// 900 pixels the panel gives way to a line with the product mark.
class SignInScreen : public QWidget {
    Q_OBJECT
public:
    // The route table builds it from the matched location.
    SignInScreen(app::ClientContext &context, const app::RouteMatch &match, QWidget *parent = nullptr);
    SignInScreen(app::ClientContext &context, const QString &location, Schedule schedule = {},
                 QWidget *parent = nullptr);

    SignInModel &model() { return *m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildCredentials();
    QWidget *buildCode();
    void refresh();

    SignInModel *m_model;
    BrandPanel *m_brand;
    QWidget *m_compactBrand;
    QStackedWidget *m_steps;
    QLineEdit *m_userId;
    PasswordInput *m_password;
    QCheckBox *m_keep;
    QPushButton *m_signIn;
    QLabel *m_codeSent = nullptr;
    CodeInput *m_code = nullptr;
    QPushButton *m_verify = nullptr;
    QPushButton *m_resend = nullptr;
};

} // namespace tamarel::identity
