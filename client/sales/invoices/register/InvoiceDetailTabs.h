#pragma once

#include <QString>
#include <functional>

class QVBoxLayout;

namespace tamarel::sales {

class InvoiceDetailModel;

// The Items, Payments, Credits and History tabs of the detail panel, each
// drawn into an empty column. Buttons report through the callbacks.

void drawItemsTab(QVBoxLayout *body, const InvoiceDetailModel &model);
void drawPaymentsTab(QVBoxLayout *body, const InvoiceDetailModel &model, const std::function<void()> &recordPayment,
                     const std::function<void(const QString &)> &reversePayment);
void drawCreditsTab(QVBoxLayout *body, const InvoiceDetailModel &model, const std::function<void()> &newCreditNote);
void drawHistoryTab(QVBoxLayout *body, const InvoiceDetailModel &model,
                    const std::function<void(const QString &)> &retryMail);

} // namespace tamarel::sales
