#pragma once

#include "kit/form/FreshForm.h"

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::inventory {

class PriceListFormPage;

// "/Items/price-lists/new" and "/Items/price-lists/:id/edit": every visit opens
// a fresh form, empty for a new list, loaded from the service for an edit.
class PriceListFormScreen : public kit::FreshForm {
    Q_OBJECT
public:
    PriceListFormScreen(app::ClientContext &context, const app::RouteMatch &match);

    PriceListFormPage *page() const;
};

} // namespace tamarel::inventory
