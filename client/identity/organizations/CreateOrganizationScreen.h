#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::identity {

class CreateOrganizationModel;

// "/organizations/create": name and description of a new organization.
class CreateOrganizationScreen : public QWidget {
    Q_OBJECT
public:
    // The route table builds it from the matched location.
    CreateOrganizationScreen(app::ClientContext &context, const app::RouteMatch &match);
    CreateOrganizationScreen(app::ClientContext &context, const QString &location, QWidget *parent = nullptr);

    CreateOrganizationModel &model() { return *m_model; }

private:
    void refresh();

    CreateOrganizationModel *m_model;
    QLineEdit *m_name;
    QLineEdit *m_description;
    QPushButton *m_create;
};

} // namespace tamarel::identity
