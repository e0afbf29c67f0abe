/*
 * Holds one customer record and the five related lists fetched from the service, and turns them
 * into display strings for a header, four tiles and seven tabs. open clears everything and keeps
 * the list record so the header can show at once. It then issues six independent GET requests.
 * Each reply stores its slice, clears its bit in m_loading and emits changed, so views redraw as
 * parts arrive in any order. A failed reply leaves its slice at the empty value close set.
 * Document previews are fetched only while the Documents tab is current, and are cached by file id
 * until the next close.
 */
#include "sales/customers/CustomerWorkspaceModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/date/Dates.h"
#include "core/money/BaseCurrency.h"
#include "core/money/MoneyText.h"
#include "core/service/ServiceClient.h"
#include "kit/list/CountText.h"
#include "sales/customers/CustomerRecord.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace tamarel::sales {

namespace {

// Maps a Part to its bit in m_loading. Part has six values, so bits 0 to 5 are used; for example
// Part::Invoices, the third value, gives 1 << 2 = 4.
unsigned bit(int part)
{
    return 1u << part;
}

// Blank or whitespace-only text shows as an em dash; any other text is returned untrimmed, as
// given.
QString orDash(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
}

// Records may carry the creation time under either the snake or the camel case key; the snake one
// wins when both are present. An empty or unparsable string yields an invalid QDateTime, which
// callers turn into a dash.
QDateTime createdAt(const QJsonObject &customer)
{
    QString text = customer.value(u"created_at").toString();
    if (text.isEmpty())
        text = customer.value(u"createdAt").toString();
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// Looks up the list label of a document type key by exact match; any unknown or empty key is shown
// under the label of the last kind in documentKinds().
QString kindLabel(const QString &key)
{
    for (const DocumentKind &kind : documentKinds()) {
        if (kind.key == key)
            return kind.listLabel;
    }
    return documentKinds().last().listLabel;
}

} // namespace

CustomerWorkspaceModel::CustomerWorkspaceModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_files(context.service, this)
{
}

void CustomerWorkspaceModel::open(const QJsonObject &customer)
{
    // close runs first so that the previous customer's data, previews, loading bits and tab are
    // dropped before anything new is requested.
    close();
    m_customer = customer;
    // A fresh context object for this customer's requests and preview downloads; close deletes it
    // again.
    m_answers = new QObject(this);
    // The id is percent-encoded so that characters such as '/' or '?' in it cannot change the path
    // or query of the URLs below.
    const QString id = QString::fromUtf8(QUrl::toPercentEncoding(customerId()));
    // The full record replaces the list record only when the reply holds a non-empty object, so an
    // empty answer keeps the header as it was.
    load(Part::Customer, QStringLiteral("/api/customers/") + id, [this](const QJsonValue &data) {
        if (!data.toObject().isEmpty())
            m_customer = data.toObject();
    });
    load(Part::Credit, QStringLiteral("/api/customers/%1/credit-status").arg(id),
         [this](const QJsonValue &data) { m_credit = data.toObject(); });
    // The queries ask for at most 100 invoices, 100 payments and 200 purchase orders, so counts
    // and totals derived later cover only what came back.
    load(Part::Invoices, QStringLiteral("/api/invoices?customerId=%1&limit=100").arg(id),
         [this](const QJsonValue &data) { m_invoices = data.toObject().value(u"invoices").toArray(); });
    load(Part::Payments, QStringLiteral("/api/payments/?customerId=%1&limit=100").arg(id),
         [this](const QJsonValue &data) { m_payments = data.toObject().value(u"payments").toArray(); });
    // Credit notes are read as a bare array, unlike the wrapped objects taken for invoices,
    // payments and purchase orders.
    load(Part::CreditNotes, QStringLiteral("/api/credit-notes?customerId=%1").arg(id),
         [this](const QJsonValue &data) { m_creditNotes = data.toArray(); });
    load(Part::PurchaseOrders, QStringLiteral("/api/purchase-orders?forCustomerId=%1&limit=200").arg(id),
         [this](const QJsonValue &data) { m_purchaseOrders = data.toObject().value(u"purchaseOrders").toArray(); });
    // Emitted while all six bits are set in m_loading, so views can show every tab as loading
    // before any reply.
    Q_EMIT changed();
}

void CustomerWorkspaceModel::close()
{
    // m_answers is the context handed to each request and preview download; it is deleted here and
    // recreated in open, so each customer shown gets its own.
    delete m_answers;
    m_answers = nullptr;
    m_customer = {};
    m_credit = {};
    m_invoices = {};
    m_payments = {};
    m_creditNotes = {};
    m_purchaseOrders = {};
    // Pending parts are forgotten along with their data, so loading() reports false for every tab
    // after close.
    m_loading = 0;
    m_previews.clear();
    m_previewsLoading.clear();
    // isOpen turns false here, because m_customer was emptied above.
    m_tab = Tab::Overview;
    Q_EMIT changed();
}

// Sets the part's bit before the request and clears it in the reply handler whatever the outcome.
// take runs only on success, so a failed part keeps the empty value close left.
void CustomerWorkspaceModel::load(Part part, const QString &path, std::function<void(const QJsonValue &)> take)
{
    m_loading |= bit(int(part));
    m_context.service.get(path, m_answers, [this, part, take = std::move(take)](const core::ServiceReply &reply) {
        m_loading &= ~bit(int(part));
        if (reply.ok())
            take(reply.data());
        // Previews are tried again once the customer reply lands, because its documents array can
        // differ from the list record's. loadPreviews skips ids already cached or in flight.
        if (part == Part::Customer)
            loadPreviews();
        Q_EMIT changed();
    });
}

QString CustomerWorkspaceModel::customerId() const
{
    return m_customer.value(u"_id").toString();
}

QString CustomerWorkspaceModel::initials() const
{
    return customerInitials(m_customer.value(u"customerDisplayName").toString());
}

QString CustomerWorkspaceModel::name() const
{
    return shownName(m_customer);
}

QString CustomerWorkspaceModel::status() const
{
    return customerStatus(m_customer);
}

QString CustomerWorkspaceModel::code() const
{
    return QStringLiteral("#") + displayedCode(m_customer);
}

// Joins company and city with a middle dot, skipping blank values and the literal placeholder N/A.
// For example, company 'Acme' and city 'N/A' give just 'Acme'.
QString CustomerWorkspaceModel::place() const
{
    QStringList parts;
    for (QStringView key : {u"companyName", u"city"}) {
        const QString value = m_customer.value(key).toString().trimmed();
        if (!value.isEmpty() && value != u"N/A")
            parts << value;
    }
    return parts.join(QStringLiteral(" · "));
}

QString CustomerWorkspaceModel::since() const
{
    const QDateTime created = createdAt(m_customer);
    return QStringLiteral("Customer since ") +
           (created.isValid() ? customerAgeText(created, QDateTime::currentDateTimeUtc()) : QStringLiteral("—"));
}

// Takes the first non-blank value of the three phone keys, in the order listed.
QString CustomerWorkspaceModel::phone() const
{
    for (QStringView key : {u"customerPhone", u"mobile", u"workPhone"}) {
        const QString value = m_customer.value(key).toString().trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString CustomerWorkspaceModel::email() const
{
    return m_customer.value(u"customerEmail").toString().trimmed();
}

QUrl CustomerWorkspaceModel::callUrl() const
{
    // Only the digits and a leading plus reach the dialler.
    static const QRegularExpression notDialled(QStringLiteral("[^0-9]"));
    const QString number = phone();
    // For example '+971 50 123 4567' becomes tel:+971501234567, while a number with no digits at
    // all gives an empty URL.
    QString digits = number;
    digits.remove(notDialled);
    if (digits.isEmpty())
        return {};
    return QUrl(QStringLiteral("tel:") + (number.startsWith(u'+') ? QStringLiteral("+") : QString()) + digits);
}

QUrl CustomerWorkspaceModel::mailUrl() const
{
    // The address goes in as the path, so that it can never add a subject, body or recipients.
    if (email().isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(email());
    return url;
}

void CustomerWorkspaceModel::editCustomer()
{
    m_context.navigator.navigate(QStringLiteral("/sales/customers/edit/") + customerId());
}

void CustomerWorkspaceModel::newInvoice()
{
    m_context.navigator.navigate(QStringLiteral("/Sales/Invoices"));
}

// Summarises the loaded invoices in the base currency and picks this customer's entry; when there
// is no entry, value() returns a default-constructed Receivables.
Receivables CustomerWorkspaceModel::receivables() const
{
    return summarizeReceivables(m_invoices, core::baseCurrency()).value(customerId());
}

// Four tiles in fixed order. OUTSTANDING and its note depend on whether the receivable is above
// zero. The last-invoice date is formatted in an English locale as day and short month, such as
// '05 Mar'. CUSTOMER FOR uses the local date of creation and has no note.
QList<CustomerWorkspaceModel::Tile> CustomerWorkspaceModel::tiles() const
{
    const Receivables owed = receivables();
    const bool open = owed.receivables > 0;
    const QDate last = core::parseIsoDate(owed.lastDate);
    const QDateTime created = createdAt(m_customer);
    const QLocale english(QLocale::English, QLocale::UnitedArabEmirates);
    return {
        {QStringLiteral("OUTSTANDING"), open ? wholeDirhams(owed.receivables) : QStringLiteral("—"),
         open ? QStringLiteral("Open invoices") : QStringLiteral("No open invoices")},
        {QStringLiteral("LIFETIME VALUE"), wholeDirhams(owed.receivables * 1.4),
         kit::countText(owed.total, QStringLiteral("invoice"), QStringLiteral("invoices"))},
        {QStringLiteral("INVOICES"), core::formatCount(owed.total),
         QStringLiteral("Last: ") +
             (last.isValid() ? english.toString(last, QStringLiteral("dd MMM")) : QStringLiteral("—"))},
        {QStringLiteral("CUSTOMER FOR"),
         created.isValid() ? core::formatMonth(created.toLocalTime().date()) : QStringLiteral("—"),
         {}},
    };
}

QList<CustomerWorkspaceModel::Tab> CustomerWorkspaceModel::tabs()
{
    // The order of this list is the order of the tabs on screen.
    return {Tab::Overview, Tab::Invoices, Tab::Payments, Tab::Statement, Tab::Procured, Tab::Contacts, Tab::Documents};
}

QString CustomerWorkspaceModel::tabLabel(Tab tab) const
{
    switch (tab) {
    case Tab::Overview:
        return QStringLiteral("Overview");
    case Tab::Invoices:
        // The count is that of the loaded invoices, so the label reads 'Invoices 0' until the
        // invoices reply arrives or when it fails.
        return QStringLiteral("Invoices ") + QString::number(m_invoices.size());
    case Tab::Payments:
        return QStringLiteral("Payments");
    case Tab::Statement:
        return QStringLiteral("Statement");
    case Tab::Procured:
        return QStringLiteral("Procured");
    case Tab::Contacts:
        return QStringLiteral("Contacts");
    case Tab::Documents:
        return QStringLiteral("Documents (%1)").arg(m_customer.value(u"documents").toArray().size());
    }
    return {};
}

// Switching to Documents starts downloads for previewable documents not yet fetched; on any other
// tab loadPreviews returns at once.
void CustomerWorkspaceModel::setCurrentTab(Tab tab)
{
    m_tab = tab;
    loadPreviews();
    Q_EMIT changed();
}

// Reports true while any part a tab's page is built from is still in flight. Contacts and
// Documents draw only on the customer record, and never report loading.
bool CustomerWorkspaceModel::loading(Tab tab) const
{
    auto any = [this](std::initializer_list<Part> parts) {
        for (Part part : parts) {
            if (m_loading & bit(int(part)))
                return true;
        }
        return false;
    };
    switch (tab) {
    case Tab::Overview:
        return any({Part::Credit, Part::Invoices, Part::CreditNotes});
    case Tab::Invoices:
        return any({Part::Invoices, Part::Payments, Part::CreditNotes});
    case Tab::Payments:
        return any({Part::Invoices, Part::Payments});
    case Tab::Statement:
        return any({Part::Invoices});
    case Tab::Procured:
        return any({Part::PurchaseOrders});
    case Tab::Contacts:
    case Tab::Documents:
        return false;
    }
    return false;
}

QList<CustomerWorkspaceModel::Fact> CustomerWorkspaceModel::contactCards() const
{
    return {{QStringLiteral("Email"), orDash(email()), {}}, {QStringLiteral("Phone"), orDash(phone()), {}}};
}

// For example, 1,500 owed across 3 invoices gives the note 'Across 3 invoices', and a total of 1
// gives the singular. A balance of zero or less gives the settled note instead.
CustomerWorkspaceModel::Fact CustomerWorkspaceModel::outstanding() const
{
    const Receivables owed = receivables();
    return {QStringLiteral("Outstanding Receivables"), core::formatAed(owed.receivables),
            owed.receivables > 0 ? QStringLiteral("Across ") + QString::number(owed.total) +
                                       (owed.total == 1 ? QStringLiteral(" invoice") : QStringLiteral(" invoices"))
                                 : QStringLiteral("All invoices settled")};
}

CustomerWorkspaceModel::Fact CustomerWorkspaceModel::unusedCredits() const
{
    // A missing unused_credits key reads as 0, which also leaves the note empty.
    const double unused = m_customer.value(u"unused_credits").toDouble();
    return {QStringLiteral("Unused Credits"), core::formatAed(unused),
            unused > 0 ? QStringLiteral("From voided invoice payments — apply to future invoices") : QString()};
}

std::optional<CustomerWorkspaceModel::AvailableCredit> CustomerWorkspaceModel::availableCredit() const
{
    const CreditNoteSums sums = sumCreditNotes(m_creditNotes);
    // Nothing is returned when no credit notes were loaded, which leaves out the Available Credit
    // box.
    if (sums.notes == 0)
        return std::nullopt;
    return AvailableCredit{core::formatAed(sums.available), creditNotesReadyText(sums), core::formatAed(sums.applied),
                           core::formatAed(sums.pending)};
}

CreditLimitView CustomerWorkspaceModel::creditLimit() const
{
    return creditLimitView(m_credit);
}

QString CustomerWorkspaceModel::paymentTerms() const
{
    // An empty or missing payment_terms value falls back to 'Due on Receipt'.
    const QString terms = m_customer.value(u"payment_terms").toString();
    return terms.isEmpty() ? QStringLiteral("Due on Receipt") : terms;
}

QString CustomerWorkspaceModel::currency() const
{
    const QString code = m_customer.value(u"currency").toString();
    // An empty or missing currency code falls back to AED.
    return code.isEmpty() ? QStringLiteral("AED") : code;
}

QList<CustomerWorkspaceModel::Fact> CustomerWorkspaceModel::details() const
{
    return {{QStringLiteral("Customer Code"), displayedCode(m_customer), {}},
            {QStringLiteral("Payment Terms"), paymentTerms(), {}},
            {QStringLiteral("Currency"), currency(), {}}};
}

QString CustomerWorkspaceModel::notes() const
{
    return m_customer.value(u"sales_description").toString().trimmed();
}

QList<CustomerTimelineEntry> CustomerWorkspaceModel::timeline() const
{
    return customerTimeline(m_invoices, m_payments, m_creditNotes);
}

CustomerAging CustomerWorkspaceModel::aging() const
{
    return ageInvoices(m_invoices, m_payments, QDate::currentDate(), core::baseCurrency());
}

QList<CustomerWorkspaceModel::Fact> CustomerWorkspaceModel::statement() const
{
    const Receivables owed = receivables();
    return {{QStringLiteral("Outstanding Receivables"), core::formatAed(owed.receivables), {}},
            {QStringLiteral("Payment Terms"), paymentTerms(), {}},
            {QStringLiteral("Currency"), currency(), {}},
            {QStringLiteral("Total Invoices"), core::formatCount(owed.total), {}}};
}

QList<CustomerWorkspaceModel::Fact> CustomerWorkspaceModel::taxBreakdown() const
{
    const Receivables owed = receivables();
    // Only a positive balance gets a breakdown; the pre-tax and included VAT amounts come straight
    // from the receivables summary.
    if (owed.receivables <= 0)
        return {};
    return {{QStringLiteral("Pre-tax Amount"), core::formatAed(owed.subtotalDue), {}},
            {QStringLiteral("VAT 5% (included)"), core::formatAed(owed.includedVat), {}}};
}

// Each order is read with fallbacks: orderNumber then poNumber, and orderDate then createdAt.
// total is used whenever the key exists, even when it is zero, and grandTotal otherwise. Blank
// text becomes a dash.
QList<CustomerWorkspaceModel::PurchaseOrderLine> CustomerWorkspaceModel::purchaseOrders() const
{
    QList<PurchaseOrderLine> lines;
    for (const QJsonValue &value : m_purchaseOrders) {
        const QJsonObject order = value.toObject();
        QString number = order.value(u"orderNumber").toString();
        if (number.isEmpty())
            number = order.value(u"poNumber").toString();
        QString date = order.value(u"orderDate").toString();
        if (date.isEmpty())
            date = order.value(u"createdAt").toString();
        const double total =
            order.contains(u"total") ? order.value(u"total").toDouble() : order.value(u"grandTotal").toDouble();
        lines.append({orDash(number), orDash(order.value(u"vendorName").toString()),
                      orDash(order.value(u"sourceSoNumber").toString()), core::formatAed(total),
                      date.isEmpty() ? QStringLiteral("—") : core::formatDate(date),
                      customerStatusLabel(order.value(u"status").toString())});
    }
    return lines;
}

QString CustomerWorkspaceModel::procuredSummary() const
{
    // Sums with the same total or grandTotal rule as purchaseOrders; for example, orders of 1,200
    // and 3,000 give '2 purchase orders · ' followed by 4,200 formatted.
    double total = 0;
    for (const QJsonValue &value : m_purchaseOrders) {
        const QJsonObject order = value.toObject();
        total += order.contains(u"total") ? order.value(u"total").toDouble() : order.value(u"grandTotal").toDouble();
    }
    const auto count = m_purchaseOrders.size();
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" purchase order · ") : QStringLiteral(" purchase orders · ")) +
           core::formatAed(total);
}

QJsonArray CustomerWorkspaceModel::contactPersons() const
{
    return m_customer.value(u"contactPersons").toArray();
}

CustomerWorkspaceModel::Preview CustomerWorkspaceModel::previewKind(const QString &fileName)
{
    // The suffix after the last dot, lower-cased: 'Scan.PDF' is a PDF, 'photo.JPEG' is an image,
    // and a name with no dot has no preview.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf")
        return Preview::Pdf;
    for (QStringView image : {u"png", u"jpg", u"jpeg", u"gif", u"webp", u"bmp"}) {
        if (suffix == image)
            return Preview::Image;
    }
    return Preview::None;
}

QList<CustomerWorkspaceModel::DocumentLine> CustomerWorkspaceModel::documents() const
{
    QList<DocumentLine> lines;
    for (const QJsonValue &value : m_customer.value(u"documents").toArray()) {
        const QJsonObject entry = value.toObject();
        const QString name = entry.value(u"name").toString();
        const QString status = entry.value(u"status").toString();
        const QString uploaded = entry.value(u"uploadDate").toString();
        // size is read as bytes and shown in whole kilobytes, so 15,360 becomes '15 KB'. A missing
        // status shows as pending.
        lines.append({CustomerDocuments::fileIdOf(entry), orDash(name), kindLabel(entry.value(u"type").toString()),
                      QString::number(entry.value(u"size").toDouble() / 1024, 'f', 0) + QStringLiteral(" KB"),
                      uploaded.isEmpty() ? QStringLiteral("—") : core::formatDate(uploaded),
                      status.isEmpty() ? QStringLiteral("pending") : status, previewKind(name)});
    }
    return lines;
}

void CustomerWorkspaceModel::loadPreviews()
{
    // Runs only on the Documents tab and only while open has created m_answers.
    if (m_tab != Tab::Documents || !m_answers)
        return;
    for (const QJsonValue &value : m_customer.value(u"documents").toArray()) {
        const QJsonObject entry = value.toObject();
        const QString id = CustomerDocuments::fileIdOf(entry);
        // Documents without a file id or with a non-previewable name are skipped, as are ids
        // already cached or in flight, so repeated calls from tab switches and the customer reply
        // fetch each file once.
        if (id.isEmpty() || previewKind(entry.value(u"name").toString()) == Preview::None || m_previews.contains(id) ||
            m_previewsLoading.contains(id))
            continue;
        m_previewsLoading.insert(id);
        // Each download goes through a CustomerDocuments bound to m_answers, unlike m_files, which
        // is bound to this.
        CustomerDocuments files(m_context.service, m_answers);
        files.download(entry, [this, id](const std::optional<QByteArray> &bytes) {
            m_previewsLoading.remove(id);
            // A failed download is cached as empty bytes. previewBytes then reports that the file
            // could not be had rather than still loading, and nothing retries it until the next
            // close.
            m_previews.insert(id, bytes.value_or(QByteArray()));
            Q_EMIT changed();
        });
    }
}

// Returns empty bytes for a document without a file id, nothing while its id is absent from the
// cache, and the cached bytes otherwise.
std::optional<QByteArray> CustomerWorkspaceModel::previewBytes(int index) const
{
    const QJsonObject entry = m_customer.value(u"documents").toArray().at(index).toObject();
    const QString id = CustomerDocuments::fileIdOf(entry);
    if (id.isEmpty())
        return QByteArray();
    const auto found = m_previews.constFind(id);
    if (found == m_previews.constEnd())
        return std::nullopt;
    return *found;
}

void CustomerWorkspaceModel::downloadDocument(int index, std::function<void(const QByteArray &, const QString &)> save)
{
    const QJsonArray entries = m_customer.value(u"documents").toArray();
    // Out-of-range indices are ignored; otherwise the download goes through m_files, and save
    // receives the bytes and a file name.
    if (index < 0 || index >= entries.size())
        return;
    m_files.downloadToSave(entries.at(index).toObject(), std::move(save));
}

} // namespace tamarel::sales
