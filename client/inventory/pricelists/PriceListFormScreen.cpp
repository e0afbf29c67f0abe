/*
 * Wires the price-list form route into a FreshForm: the route's path, a hook passing watched
 * objects to the navigator, and a factory that builds a PriceListFormPage for the route's "id",
 * captured by copy so the match need not outlive the screen.
 */
#include "inventory/pricelists/PriceListFormScreen.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "app/routes/RoutePattern.h"
#include "inventory/pricelists/PriceListFormPage.h"

namespace tamarel::inventory {

PriceListFormScreen::PriceListFormScreen(app::ClientContext &context, const app::RouteMatch &match)
    : kit::FreshForm(
          match.path, [&context](QObject *watcher, auto moved) { context.navigator.watch(watcher, std::move(moved)); },
          [&context, id = match.param(QStringLiteral("id"))](QWidget *host) {
              return new PriceListFormPage(context, id, host);
          })
{
}

PriceListFormPage *PriceListFormScreen::page() const
{
    return qobject_cast<PriceListFormPage *>(form());
}

} // namespace tamarel::inventory
