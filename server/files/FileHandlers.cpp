/*
 * HTTP handlers for an organization's uploaded files. uploadDocument requires the add or edit
 * right on customers, parses the multipart body, validates the "file" part and the optional
 * "folder" and "docType" labels, stores a StoredFile in a write transaction and answers 201 with
 * its description. downloadDocument and proxyDocument only resolve an id and hand it to serve.
 * serve checks the view right, reads the file within the caller's organization, checks its length
 * and decides whether it is shown inline under its own type or sent as an octet-stream attachment.
 */
#include "server/files/FileHandlers.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/files/StoredFiles.h"
#include "server/net/Context.h"
#include "server/net/FormData.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/store/Database.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace tamarel::server::files {

namespace {

// Byte limit shared by labels, file names and the stored content type.
constexpr std::size_t kMaxLabel = 200;

// Types served as themselves: none of them runs script in a viewer.
constexpr std::array kShownTypes{std::string_view("application/pdf"), std::string_view("image/png"),
                                 std::string_view("image/jpeg"), std::string_view("image/webp"),
                                 std::string_view("text/plain")};

// Returns null when the part is absent. A repeated name is refused instead of silently using the
// first or the last one.
const net::FormPart *partNamed(const std::vector<net::FormPart> &parts, std::string_view name)
{
    const net::FormPart *found = nullptr;
    for (const auto &part : parts) {
        if (part.name == name) {
            if (found) {
                throw ApiError::invalidField(std::string(name), "sent more than once");
            }
            found = &part;
        }
    }
    return found;
}

// Absent gives an empty label. A file part, or text over kMaxLabel bytes, is refused.
std::string label(const std::vector<net::FormPart> &parts, const char *name)
{
    const auto *part = partNamed(parts, name);
    if (!part) {
        return {};
    }
    if (part->isFile() || part->body.size() > kMaxLabel) {
        throw ApiError::invalidField(name, "must be a short text");
    }
    return part->body;
}

// What the sender called the file, without any folders it was in.
std::string fileNameOf(const net::FormPart &part)
{
    // Expects fileName to be set; the caller reaches this only after isFile passed.
    // "C:\scans\inv.pdf" and "a/b/inv.pdf" both become "inv.pdf".
    std::string name = *part.fileName;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (name.size() > kMaxLabel) {
        name.resize(kMaxLabel);
    }
    // A name reduced to nothing, for example one that was only a folder path, is stored as
    // "document".
    return name.empty() ? std::string("document") : name;
}

// `filename` for old readers in plain ASCII, `filename*` with the whole UTF-8 name.
std::string dispositionOf(bool shown, const std::string &name)
{
    std::string plain;
    std::string encoded;
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Letters, digits, '.', '-' and '_' pass unchanged into both forms. A space stays in the plain
    // form but becomes %20 in the encoded one. Every other byte becomes '_' and %XX, so "my
    // résumé.pdf" yields "my r__sum__.pdf" and "my%20r%C3%A9sum%C3%A9.pdf".
    for (const unsigned char c : name) {
        const bool safe = std::isalnum(c) != 0 || c == '.' || c == '-' || c == '_';
        plain += safe || c == ' ' ? static_cast<char>(c) : '_';
        if (safe) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xf];
        }
    }
    return std::string(shown ? "inline" : "attachment") + "; filename=\"" + plain + "\"; filename*=UTF-8''" + encoded;
}

net::HttpResponse serve(net::Context &context, const std::string &id)
{
    orgs::requireRight(context.membership(), "customers", orgs::Action::View);
    // The lookup is scoped to the caller's organization, so another organization's id answers 404
    // like an unknown one.
    auto file =
        context.services().db.read([&](store::Session &session) { return findFile(session, context.orgId(), id); });
    if (!file) {
        throw ApiError::notFound("Document not found");
    }
    if (file->bytes.size() != static_cast<std::size_t>(file->size)) {
        // Damaged in storage: a part of a file must never pass for the whole of it.
        throw std::runtime_error("stored document " + id + " reads back " + std::to_string(file->bytes.size()) +
                                 " bytes of " + std::to_string(file->size));
    }
    // Any type outside the list is sent as application/octet-stream with an attachment
    // disposition, so a viewer downloads it instead of rendering it.
    const bool shown = std::find(kShownTypes.begin(), kShownTypes.end(), file->contentType) != kShownTypes.end();
    net::HttpResponse response;
    response.body = std::move(file->bytes);
    response.contentType = shown ? file->contentType : "application/octet-stream";
    // The response is never cached, and nosniff keeps the browser from guessing a different type
    // from the bytes.
    response.headers = {
        {"Content-Disposition", dispositionOf(shown, file->name)},
        {"Cache-Control", "private, no-store"},
        {"X-Content-Type-Options", "nosniff"},
    };
    return response;
}

QJsonObject describe(const StoredFile &file)
{
    // The id is given twice, as "id" and "_id". The size is a double because JSON numbers are
    // doubles.
    return {{"id", qs(file.id)},           {"_id", qs(file.id)},
            {"url", qs(fileUrl(file.id))}, {"size", static_cast<double>(file.size)},
            {"name", qs(file.name)},       {"type", qs(file.contentType)},
            {"folder", qs(file.category)}, {"docType", qs(file.docType)}};
}

} // namespace

net::HttpResponse uploadDocument(net::Context &context)
{
    const auto &member = context.membership();
    // Either right is enough to upload.
    if (!orgs::hasRight(member, "customers", orgs::Action::Add) &&
        !orgs::hasRight(member, "customers", orgs::Action::Edit)) {
        throw ApiError::forbidden();
    }
    const auto &request = context.request();
    // A body that cannot be parsed as multipart answers 400 before any field is checked.
    const auto parts = net::parseFormData(request.header("content-type"), request.body);
    if (!parts) {
        throw ApiError::badRequest("The upload is not valid multipart form data");
    }
    const auto *upload = partNamed(*parts, "file");
    if (!upload || !upload->isFile()) {
        throw ApiError::invalidField("file", "a file is required");
    }
    if (upload->body.empty()) {
        throw ApiError::invalidField("file", "the file is empty");
    }
    // An empty file and one over kDocumentBytes are refused before anything is stored.
    if (upload->body.size() > kDocumentBytes) {
        throw ApiError(413, "The file exceeds 10 MB limit");
    }
    const auto now = context.services().clock.nowMs();
    // The sender's content type is stored as given, only cut to kMaxLabel; serve decides later
    // whether it is shown.
    StoredFile file{.id = randomId(),
                    .orgId = context.orgId(),
                    .name = fileNameOf(*upload),
                    .contentType = upload->contentType.substr(0, kMaxLabel),
                    .category = label(*parts, "folder"),
                    .docType = label(*parts, "docType"),
                    .size = static_cast<std::int64_t>(upload->body.size()),
                    .bytes = upload->body,
                    .createdBy = context.user().userId,
                    .createdAt = now};
    context.services().db.write([&](store::Session &session) { insertFile(session, file); });
    auto answer = describe(file);
    // The description is sent both at the top level and again under "data".
    answer.insert("data", describe(file));
    return net::json(201, answer);
}

net::HttpResponse downloadDocument(net::Context &context)
{
    return serve(context, context.param("id"));
}

net::HttpResponse proxyDocument(net::Context &context)
{
    // An id in the query wins over a url.
    if (const auto id = context.query("id")) {
        return serve(context, *id);
    }
    // The url is never fetched. It is only mapped back to a stored file's id, and a url
    // fileIdOfUrl cannot map, or no url at all, is refused.
    const auto url = context.query("url");
    const auto id = url ? fileIdOfUrl(*url) : std::nullopt;
    if (!id) {
        throw ApiError::invalidField("url", "only documents kept by this service can be opened");
    }
    return serve(context, *id);
}

} // namespace tamarel::server::files
