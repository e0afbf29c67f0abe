#pragma once

#include "sales/invoices/register/InvoiceRow.h"

#include <QByteArray>
#include <QList>

namespace tamarel::sales {

// The rows of a GET /api/invoices answer ({"data": {"invoices": [...]}}), read
// in one pass over its bytes: a long register would otherwise pay for a JSON
// tree per invoice that it hardly reads. Each row keeps its invoice's text and
// parses it only when its record is asked for. A malformed answer gives no rows.
QList<InvoiceRow> invoiceRowsFromAnswer(const QByteArray &answer);

} // namespace tamarel::sales
