/*
 * Builds the item form screen on kit::FreshForm, handing it the route path, a watcher hook on the
 * navigator and a factory that makes the ItemFormPage.
 */
#include "inventory/items/ItemFormScreen.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "app/routes/RoutePattern.h"
#include "inventory/items/ItemFormPage.h"

namespace tamarel::inventory {

ItemFormScreen::ItemFormScreen(app::ClientContext &context, const app::RouteMatch &match)
    : kit::FreshForm(
          match.path, [&context](QObject *watcher, auto moved) { context.navigator.watch(watcher, std::move(moved)); },
          [&context, id = match.param(QStringLiteral("id"))](QWidget *host) {
              return new ItemFormPage(context, id, host);
          })
{
}

ItemFormPage *ItemFormScreen::page() const
{
    // Null when the form is not an ItemFormPage.
    return qobject_cast<ItemFormPage *>(form());
}

} // namespace tamarel::inventory
