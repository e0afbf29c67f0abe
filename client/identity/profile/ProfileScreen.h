/*
 * Declares the screen for the "/profile" route: a Qt widget built either from a route match or
 * from a location string with an optional parent. It exposes a ProfileModel through model() and
 * has private refresh helpers for the e-mail section, the device list and the organization list.
 * The pointer fields hold the labels, the e-mail editor with its password and code steps, and the
 * cards for devices and organizations.
 */
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::kit {
class Card;
}

namespace tamarel::identity {

class CodeInput;
class PasswordInput;
class ProfileModel;

// "/profile": account, login e-mail, trusted devices and organizations.
class ProfileScreen : public QWidget {
    Q_OBJECT
public:
    // The route table builds it from the matched location.
    ProfileScreen(app::ClientContext &context, const app::RouteMatch &match);
    ProfileScreen(app::ClientContext &context, const QString &location, QWidget *parent = nullptr);

    // Returns a reference rather than the pointer, so it is valid only once a constructor has set
    // m_model.
    ProfileModel &model() { return *m_model; }

private:
    void refresh();
    void refreshEmail();
    void fillDevices();
    void fillOrganizations();

    ProfileModel *m_model;
    QLabel *m_avatar;
    QLabel *m_name;
    QLabel *m_subtitle;
    QLabel *m_role;
    QLabel *m_accountName;
    QLabel *m_accountOrg;
    QLabel *m_accountRole;
    QLineEdit *m_email;
    QPushButton *m_save;
    QWidget *m_passwordStep;
    PasswordInput *m_password;
    QWidget *m_codeStep;
    QLabel *m_codeSent;
    CodeInput *m_code;
    QPushButton *m_confirm;
    kit::Card *m_devices;
    kit::Card *m_organizations;
    QPushButton *m_settings;
};

} // namespace tamarel::identity
