/*
 * Hosts the invoice editor in a FreshForm keyed to the current navigation path, registering it
 * with the navigator's watch and creating each InvoiceEditorPage through a factory.
 */
#include "sales/invoices/editor/InvoiceEditorScreen.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "sales/invoices/editor/InvoiceEditorPage.h"

namespace tamarel::sales {

InvoiceEditorScreen::InvoiceEditorScreen(app::ClientContext &context, QWidget *parent)
    : kit::FreshForm(
          context.navigator.currentPath(),
          [&context](QObject *watcher, auto moved) { context.navigator.watch(watcher, std::move(moved)); },
          [&context](QWidget *host) { return new InvoiceEditorPage(context, host); }, parent)
{
}

InvoiceEditorPage *InvoiceEditorScreen::page() const
{
    // Null when the hosted form is not an InvoiceEditorPage.
    return qobject_cast<InvoiceEditorPage *>(form());
}

} // namespace tamarel::sales
