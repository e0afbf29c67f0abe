#pragma once

#include "sales/customers/CustomerFormPage.h"

#include <QPointer>
#include <QWidget>

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::sales {

// The customer form's place in the window. Each visit gets a form of its own:
// a new customer starts empty and an edit reads the stored record afresh, so
// nothing left behind on an earlier visit (a discarded draft, a record since
// changed) comes back. The form, and its hold on the unsaved-changes guard,
// lives only while it is shown.
class CustomerFormScreen : public QWidget {
    Q_OBJECT
public:
    CustomerFormScreen(app::ClientContext &context, const app::RouteMatch &match);
    CustomerFormScreen(app::ClientContext &context, const QString &customerId, QWidget *parent = nullptr);

    CustomerFormPage *form() const { return m_form; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    app::ClientContext &m_context;
    QString m_customerId;
    QPointer<CustomerFormPage> m_form;
};

} // namespace tamarel::sales
