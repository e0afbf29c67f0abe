#pragma once

#include "kit/form/FreshForm.h"

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::sales {

class InvoiceEditorPage;

// "/Sales/Createinvoices": every visit opens a fresh editor for what the
// navigation asks (a new invoice, a draft, a delivery note).
class InvoiceEditorScreen : public kit::FreshForm {
    Q_OBJECT
public:
    explicit InvoiceEditorScreen(app::ClientContext &context, QWidget *parent = nullptr);

    InvoiceEditorPage *page() const;
};

} // namespace tamarel::sales
