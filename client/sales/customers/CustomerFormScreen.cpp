#include "sales/customers/CustomerFormScreen.h"

#include "app/routes/RoutePattern.h"
#include "sales/customers/CustomerFormPage.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace tamarel::sales {

CustomerFormScreen::CustomerFormScreen(app::ClientContext &context, const app::RouteMatch &match)
    : CustomerFormScreen(context, match.param(QStringLiteral("id")))
{
}

CustomerFormScreen::CustomerFormScreen(app::ClientContext &context, const QString &customerId, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_customerId(customerId)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void CustomerFormScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_form)
        return;
    m_form = new CustomerFormPage(m_context, m_customerId, this);
    layout()->addWidget(m_form);
    m_form->show();
}

void CustomerFormScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window keeps its form; leaving the screen ends it. The form
    // may be the one that asked to leave, so it goes once its call returns,
    // hidden meanwhile so that a quick return never shows it again.
    if (event->spontaneous() || !m_form)
        return;
    m_form->hide();
    m_form->deleteLater();
    m_form = nullptr;
}

} // namespace tamarel::sales
