#include "app/PlaceholderScreen.h"

#include "app/Router.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamarel::app {
namespace {

// "/Sales/Invoices" reads "Invoices"; "/" reads "Tamarel".
QString titleOf(const QString &location)
{
    const QStringList parts = routePathOf(location).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QStringLiteral("Tamarel") : parts.last();
}

} // namespace

PlaceholderScreen::PlaceholderScreen(const QString &location, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(6);
    auto *title = new QLabel(titleOf(location), this);
    title->setProperty("role", QStringLiteral("title"));
    auto *path = new QLabel(routePathOf(location), this);
    path->setProperty("role", QStringLiteral("muted"));
    layout->addWidget(title);
    layout->addWidget(path);
    layout->addStretch();
}

} // namespace tamarel::app
