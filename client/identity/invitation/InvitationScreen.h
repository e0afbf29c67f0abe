#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::identity {

class InvitationModel;

// "/invitations/accept?token=…": the invitation's details and the way in.
class InvitationScreen : public QWidget {
    Q_OBJECT
public:
    // The route table builds it from the matched location.
    InvitationScreen(app::ClientContext &context, const app::RouteMatch &match, QWidget *parent = nullptr);
    InvitationScreen(app::ClientContext &context, const QString &location, QWidget *parent = nullptr);

    InvitationModel &model() { return *m_model; }

private:
    void refresh();
    void showMessage(const QString &title, const QString &text, bool backToLogin);
    void showDetails();
    void showAccepted();

    InvitationModel *m_model;
    QVBoxLayout *m_card;
};

} // namespace tamarel::identity
