/*
 * Serves shared documents to anyone holding a link token: a JSON answer with the record's number,
 * the PDF, and an HTML portal page that frames the PDF and loads one separate script. Every lookup
 * goes through findShared, which checks the token's shape before querying the documents table by
 * kind and by the record's publicToken field. The JSON and PDF handlers throw a not-found error
 * carrying the kind's message, while the page answers its own 404 HTML. The PDF answer adds
 * framing headers so that only a same-origin page may embed it.
 */
#include "server/render/PublicDocuments.h"

#include "server/core/ApiError.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/render/PdfCache.h"
#include "server/render/PrintHandlers.h"
#include "server/store/Database.h"

#include <optional>

namespace tamarel::server::render {

namespace {

// Public tokens are 256 random bits in hex; anything else finds nothing.
bool isToken(const std::string &token)
{
    // The token must be exactly 64 characters, each a digit or a lowercase a–f. Uppercase hex is
    // refused, so a token that differs only in case never reaches the database.
    return token.size() == 64 && std::all_of(token.begin(), token.end(),
                                             [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

struct Shared {
    std::string orgId;
    QJsonObject record;
};

std::optional<Shared> findShared(store::Session &session, const PublicKind &kind, const std::string &token)
{
    if (!isToken(token)) {
        return std::nullopt;
    }
    // The token is bound as a parameter and never pasted into the SQL; only the JSON field
    // expression, built from the fixed field name, becomes part of the text.
    const auto rows = session.query("SELECT org_id, body FROM documents WHERE kind = ? AND " +
                                        std::string(session.jsonFieldExpression("publicToken")) + " = ?",
                                    {kind.printed.kind, session.jsonFieldPath("publicToken"), token});
    // Zero rows and more than one row are treated alike, so a token held by two records opens
    // neither.
    if (rows.size() != 1) {
        return std::nullopt;
    }
    // The organization comes from the matched row itself, and the print job and its stationery are
    // built for that organization.
    return Shared{rows.front().text(0), parseObject(rows.front().text(1))};
}

Shared requireShared(store::Session &session, const PublicKind &kind, const std::string &token)
{
    auto shared = findShared(session, kind, token);
    if (!shared) {
        throw ApiError::notFound(ss(kind.notFound));
    }
    return *shared;
}

QString numberOf(const PublicKind &kind, const QJsonObject &record)
{
    // QJsonValue::toString gives an empty string when the field is missing or is not a string, so
    // callers must handle an empty number.
    return record.value(QLatin1String(kind.printed.numberField)).toString();
}

const char *kPageStyle = R"(
body{margin:0;font-family:system-ui,-apple-system,"Segoe UI",sans-serif;background:#f3f4f6;color:#1f2937;
display:flex;flex-direction:column;height:100vh}
header{display:flex;align-items:center;gap:12px;padding:10px 20px;background:#0f4c81;color:#fff}
header h1{font-size:16px;font-weight:600;margin:0;flex:1}
header a,header button{font:inherit;font-size:14px;padding:6px 14px;border-radius:6px;border:1px solid #fff;
background:transparent;color:#fff;text-decoration:none;cursor:pointer}
header a{background:#fff;color:#0f4c81}
main{flex:1;display:flex;padding:16px}
iframe{flex:1;border:0;background:#fff;box-shadow:0 1px 4px rgba(0,0,0,.15)}
p.missing{margin:auto;font-size:16px;color:#4b5563}
)";

// The title is escaped here, but content is inserted as given, so callers escape every value they
// put into it.
net::HttpResponse page(int status, const QString &title, const std::string &content)
{
    net::HttpResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                    "<meta name=\"referrer\" content=\"no-referrer\"><title>" +
                    escapeHtml(title) + "</title><style>" + kPageStyle + "</style></head><body>" + content +
                    "</body></html>\n";
    // The page loads only its own script and frames only its own PDF.
    response.headers = {
        {"Content-Security-Policy", "default-src 'none'; script-src 'self'; style-src 'unsafe-inline'; "
                                    "frame-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; "
                                    "frame-ancestors 'none'"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Cache-Control", "private, no-store"},
    };
    return response;
}

} // namespace

std::string escapeHtml(const QString &text)
{
    std::string out;
    // The text is walked as UTF-8 bytes; every byte of a multi-byte character is 0x80 or above,
    // matches no case and passes through whole.
    for (const char c : text.toStdString()) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

const PublicKind &invoicePublicKind()
{
    // Each public kind holds a printed kind by reference; both are function-local statics, so the
    // reference stays valid.
    static const PublicKind kind{printedInvoice(), QStringLiteral("Tamarel — Invoice Portal"),
                                 QStringLiteral("Invoice not found or this link has expired.")};
    return kind;
}

const PublicKind &quotePublicKind()
{
    static const PublicKind kind{printedQuote(), QStringLiteral("Tamarel — Quote Portal"),
                                 QStringLiteral("Quote not found or this link has expired.")};
    return kind;
}

const PublicKind &billPublicKind()
{
    static const PublicKind kind{printedBill(), QStringLiteral("Tamarel — Bill Portal"),
                                 QStringLiteral("Bill not found or this link has expired.")};
    return kind;
}

net::Handler publicRecord(const PublicKind &kind)
{
    return [&kind](net::Context &context) {
        const auto shared = context.services().db.read(
            [&](store::Session &session) { return requireShared(session, kind, context.param("token")); });
        // Only the number is answered, under the kind's own field name, e.g. {"quoteNumber":
        // "Q-12"}, and never the rest of the record.
        return net::ok(QJsonObject{{QLatin1String(kind.printed.numberField), numberOf(kind, shared.record)}});
    };
}

net::Handler publicPdf(const PublicKind &kind)
{
    return [&kind](net::Context &context) {
        std::string key;
        const auto job = context.services().db.read([&](store::Session &session) {
            // The token is looked up inside the same read that builds the print job, so the record
            // drawn is the one the token matched.
            const auto shared = requireShared(session, kind, context.param("token"));
            key = documentKey(kind.printed.kind, shared.orgId, shared.record);
            return kind.printed.printJob(session, shared.orgId, shared.record);
        });
        auto response =
            pdfResponse(printedPdf(key, job), kind.printed.filePrefix, job.document.number, Disposition::Inline);
        // Only the portal page of this service may frame it.
        response.headers.emplace_back("Content-Security-Policy", "frame-ancestors 'self'");
        response.headers.emplace_back("X-Frame-Options", "SAMEORIGIN");
        response.headers.emplace_back("Referrer-Policy", "no-referrer");
        return response;
    };
}

net::Handler publicPage(const PublicKind &kind)
{
    return [&kind](net::Context &context) {
        const auto &token = context.param("token");
        const auto shared =
            context.services().db.read([&](store::Session &session) { return findShared(session, kind, token); });
        if (!shared) {
            return page(404, kind.portalTitle,
                        "<header><h1>" + escapeHtml(kind.portalTitle) + "</h1></header><main><p class=\"missing\">" +
                            escapeHtml(kind.notFound) + "</p></main>");
        }
        auto number = numberOf(kind, shared->record);
        // A token that reaches this point passed isToken, so it is plain hex and can go into a URL
        // path as it is.
        const auto pdfPath = "/api/" + kind.printed.segment + "/public/" + token + "/pdf";
        // With no number, the token names the download: prefix "invoice" and an empty number give
        // "invoice-<token>.pdf".
        const auto fileName = QString::fromStdString(kind.printed.filePrefix) + '-' +
                              (number.isEmpty() ? QString::fromStdString(token) : number) + QStringLiteral(".pdf");
        const auto frameTitle = QString::fromStdString(kind.printed.filePrefix) + ' ' + number;
        // Every value put into the markup is escaped, including the PDF path and the download
        // name.
        return page(200, kind.portalTitle,
                    "<header><h1>" + escapeHtml(kind.portalTitle) + "</h1>" + "<a id=\"download\" href=\"" +
                        escapeHtml(QString::fromStdString(pdfPath)) + "\" download=\"" + escapeHtml(fileName) +
                        "\">Download</a><button id=\"print\" type=\"button\">Print</button></header>"
                        "<main><iframe id=\"document\" src=\"" +
                        escapeHtml(QString::fromStdString(pdfPath)) + "\" title=\"" + escapeHtml(frameTitle) +
                        "\"></iframe></main><script src=\"/portal/portal.js\"></script>");
    };
}

net::HttpResponse portalScript(net::Context &)
{
    net::HttpResponse response;
    response.contentType = "text/javascript; charset=utf-8";
    // Prints the framed PDF; where the browser cannot, the PDF opens in a new window.
    response.body = R"(document.getElementById('print').addEventListener('click', function () {
  var frame = document.getElementById('document');
  try {
    frame.contentWindow.focus();
    frame.contentWindow.print();
  } catch (e) {
    window.open(frame.src, '_blank', 'noopener');
  }
});
)";
    // The script is the same for every page, so browsers may keep it for an hour (3600 s), unlike
    // the pages and PDFs, which are sent with no-store.
    response.headers = {{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "public, max-age=3600"}};
    return response;
}

} // namespace tamarel::server::render
