/*
 * Declares the create/edit account form screen: a widget built from the route's context and match
 * that holds an AccountFormModel, a form page, three selects for type, sub-type and status, three
 * text fields for code, name and description, and a label for the code.
 */
#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app
namespace tamarel::core {
class CustomSelect;
}
namespace tamarel::kit {
class FormPage;
}

namespace tamarel::finance {

class AccountFormModel;

// "/Finance/Accounts/New" and "/Finance/Accounts/:id/edit".
class AccountFormScreen : public QWidget {
    Q_OBJECT
public:
    AccountFormScreen(app::ClientContext &context, const app::RouteMatch &match);

    AccountFormModel *model() const { return m_model; }

private:
    void fill();
    void refresh();

    AccountFormModel *m_model;
    kit::FormPage *m_page;
    core::CustomSelect *m_type;
    core::CustomSelect *m_subType;
    core::CustomSelect *m_status;
    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_description;
    QLabel *m_codeLocked;
};

} // namespace tamarel::finance
