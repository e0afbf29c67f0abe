/*
 * Turns a quote record into a print job. Each party is filled from several sources in order, with
 * earlier sources winning. The issuer takes the quote's own company block, then the organization.
 * The counterparty takes the bill-to block, then the customer name, then the stored customer. An
 * introduction becomes a letter opening with a salutation, lines and totals come from pricing the
 * quote, and customer notes, numbered terms and the signatory close the document.
 */
#include "server/render/DocumentPrintJobs.h"
#include "server/render/InvoiceDocument.h"

#include <QJsonArray>

namespace tamarel::server::render {

namespace {

// The person the quote is for, with the salutation: "Mr. Rahman".
QString addressee(const QJsonObject &quote)
{
    const auto person = fieldText(quote, "attentionTo");
    // With no attention person the result is empty even when a salutation is set. Trimming removes
    // the leading space that an empty salutation would leave.
    return person.isEmpty() ? person : QStringList{fieldText(quote, "salutation"), person}.join(' ').trimmed();
}

} // namespace

PrintJob quotePrintJob(store::Session &session, const std::string &orgId, const QJsonObject &quote)
{
    PrintJob job{.document = {}, .stationery = stationeryOf(session, orgId)};
    auto &document = job.document;
    document.title = QStringLiteral("QUOTATION");
    document.number = documentNumber(quote, "quoteNumber");
    addFact(document, QStringLiteral("Quote Date"), dateText(quote.value("quoteDate")));
    addFact(document, QStringLiteral("Valid Until"), dateText(quote.value("validUntil")));
    addFact(document, QStringLiteral("Payment Terms"), fieldText(quote, "paymentTerms"));
    addFact(document, QStringLiteral("Project"), fieldText(quote, "projectName"));

    // The company block as the quote gives it; what it leaves empty is the organization's.
    const auto company = quote.value("company").toObject();
    document.issuer = partyOf(company);
    fillEmpty(document.issuer, organizationParty(session, orgId));
    addDetail(document.issuer, QStringLiteral("Tel"), fieldText(company, "phone"));
    addDetail(document.issuer, QStringLiteral("Email"), fieldText(company, "email"));
    addDetail(document.issuer, QStringLiteral("Web"), fieldText(company, "website"));

    const auto billTo = quote.value("billTo").toObject();
    document.counterpartyLabel = QStringLiteral("Bill To");
    document.counterparty = partyOf(billTo);
    // Only the name comes from customerName; because of the fill order, the bill-to block wins
    // over it and it wins over the customer record.
    fillEmpty(document.counterparty, {fieldText(quote, "customerName"), {}, {}, {}});
    fillEmpty(document.counterparty, customerParty(session, orgId, fieldText(quote, "customerId")));
    addDetail(document.counterparty, QStringLiteral("P.O. Box"), fieldText(billTo, "poBox"));
    addDetail(document.counterparty, QStringLiteral("Attn"), addressee(quote));

    document.subject = fieldText(quote, "subject");
    const auto introduction = paragraphsOf(quote.value("introText").toString());
    // With no introduction there is no opening at all, not even a salutation. With one, "Dear Sir
    // / Madam," is used when no one is named.
    if (!introduction.isEmpty()) {
        const auto person = addressee(quote);
        document.opening =
            QStringList{QStringLiteral("Dear ") + (person.isEmpty() ? QStringLiteral("Sir / Madam") : person) + ','} +
            introduction;
    }

    document.currency = currencyOf(quote);
    const auto priced = documents::priceDocument(documents::documentKind("quote"), quote);
    // Quote lines are read from lineItems, and partNumberOf is passed for the detail under each
    // line.
    addPricedLines(document, quote.value("lineItems").toArray(), priced, partNumberOf);
    addTotals(document, priced.figures.gross, priced.figures.discount, priced.figures.tax);
    document.grandTotal = priced.figures.total;

    addSection(document, QStringLiteral("Notes"),
               paragraphsOf(quote.value("notes").toObject().value("customer").toString()), TextSection::Marker::Bullet);
    QStringList terms;
    for (const auto &term : quote.value("termsAndConditions").toArray()) {
        // Blank and whitespace-only terms are dropped before numbering, so the printed numbers
        // have no gaps.
        if (const auto text = term.toString().trimmed(); !text.isEmpty()) {
            terms.append(text);
        }
    }
    addSection(document, QStringLiteral("Terms & Conditions"), terms, TextSection::Marker::Number);
    const auto signatory = quote.value("signatory").toObject();
    document.signatory = {fieldText(signatory, "name"), fieldText(signatory, "title")};
    return job;
}

} // namespace tamarel::server::render
