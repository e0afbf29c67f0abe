#pragma once

#include "kit/form/FreshForm.h"

namespace tamarel::app {
struct ClientContext;
struct RouteMatch;
} // namespace tamarel::app

namespace tamarel::inventory {

class ItemFormPage;

// "/Items/Items/New" and "/Items/Items/Edit/:id": every visit opens a fresh
// form, empty for a new item, loaded from the service for an edit.
class ItemFormScreen : public kit::FreshForm {
    Q_OBJECT
public:
    ItemFormScreen(app::ClientContext &context, const app::RouteMatch &match);

    ItemFormPage *page() const;
};

} // namespace tamarel::inventory
