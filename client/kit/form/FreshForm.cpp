#include "kit/form/FreshForm.h"

#include "core/guard/FormGuard.h"

#include <QVBoxLayout>

namespace tamarel::kit {

namespace {

QString routeOf(const QString &location)
{
    return location.section(u'?', 0, 0).section(u'#', 0, 0).toLower();
}

} // namespace

FreshForm::FreshForm(const QString &location, const Watch &watch, Make make, QWidget *parent)
    : QWidget(parent)
    , m_location(location)
    , m_make(std::move(make))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    build();
    watch(this, [this](const QString &moved) { this->moved(moved); });
}

bool FreshForm::sameRoute(const QString &a, const QString &b)
{
    return routeOf(a) == routeOf(b);
}

void FreshForm::moved(const QString &location)
{
    drop();
    if (sameRoute(location, m_location))
        build();
}

void FreshForm::build()
{
    m_form = m_make(this);
    m_layout->addWidget(m_form);
    Q_EMIT renewed(m_form);
}

void FreshForm::drop()
{
    if (!m_form)
        return;
    // The guard goes now, before the next form arms its own; the widgets go
    // later, as the move may come from a click inside the form itself.
    qDeleteAll(m_form->findChildren<core::FormGuard *>());
    m_form->hide();
    m_form->setParent(nullptr);
    m_form->deleteLater();
    m_form.clear();
}

} // namespace tamarel::kit
