/*
 * Declares the members tab widget. It keeps pointers to the controls that `refresh` updates and to
 * the cards whose bodies `fillMembers` and `fillInvitations` rebuild.
 */
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamarel::core {
class CustomSelect;
}

namespace tamarel::kit {
class Card;
}

namespace tamarel::identity {

class MembersModel;

// The members tab: invite, members and pending invitations.
class MembersTab : public QWidget {
    Q_OBJECT
public:
    explicit MembersTab(MembersModel &model, QWidget *parent = nullptr);

private:
    void refresh();
    void fillMembers();
    void fillInvitations();

    MembersModel &m_model;
    kit::Card *m_invite;
    QLineEdit *m_email;
    core::CustomSelect *m_role;
    QPushButton *m_send;
    QFrame *m_linkBox;
    QLineEdit *m_link;
    kit::Card *m_members;
    kit::Card *m_invitations;
};

} // namespace tamarel::identity
