/*
 * Exercises document upload and serving: multipart uploads to /api/documents/upload, fetching a
 * file by id directly or through the proxy route, and attaching uploads to customers. Tests build
 * raw multipart bodies with formData and send them with the organization headers through the
 * fixture's client. They then check the statuses, headers and bytes that come back. A Listener
 * socket on loopback gives an outside address, and knockedOn shows whether the service ever
 * connected to it. Checks cover which content types are served as sent, access across
 * organizations and roles, malformed bodies, size limits, the folder field, and what a customer
 * save accepts as a document.
 */
#include "support/BooksFixture.h"

#include "server/files/FileHandlers.h"

#include <QJsonArray>
#include <QUrl>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

namespace {

using namespace tamarel::test;

// uploadRaw's default Content-Type names this boundary, so bodies built by formData match the
// header unless a test changes one of them.
constexpr auto kBoundary = "tamarel-test-boundary";

// One multipart part. A fileName makes it a file part, and an empty contentType leaves out the
// Content-Type header.
struct Field {
    std::string name;
    std::string value;
    std::optional<std::string> fileName = std::nullopt;
    std::string contentType = {};
};

// Each part is a --boundary line, a Content-Disposition with the name and optional filename, an
// optional Content-Type, a blank line, then the value and CRLF; a final --boundary-- closes the
// body. Values are not escaped, so they must not contain the boundary line.
std::string formData(const std::vector<Field> &fields)
{
    std::string body;
    for (const auto &field : fields) {
        body += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + field.name + "\"";
        if (field.fileName) {
            body += "; filename=\"" + *field.fileName + "\"";
        }
        body += "\r\n";
        if (!field.contentType.empty()) {
            body += "Content-Type: " + field.contentType + "\r\n";
        }
        body += "\r\n" + field.value + "\r\n";
    }
    return body + "--" + kBoundary + "--\r\n";
}

// Every byte value, so that nothing on the way treats the file as text.
std::string everyByte()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    // A 9-byte header plus 256 × 2 bytes makes 521 bytes, NUL, CR and LF included.
    return "%PDF-1.4\n" + bytes + bytes;
}

// A loopback port that only counts who knocks: the service must never connect to it.
class Listener {
public:
    Listener()
    {
        // Non-blocking, so accept in knockedOn returns at once when no connection waits.
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // sin_port stays 0, so bind picks a free port and getsockname reads it back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(socket_, reinterpret_cast<sockaddr *>(&address), length);
        ::listen(socket_, 16);
        ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(socket_); }

    // The path is never served; only whether a connection arrives matters.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/secret.pdf"; }
    // A connection made before now waits in the backlog and is taken here.
    bool knockedOn() const
    {
        // On a non-blocking socket, accept fails at once with an empty backlog, so the check never
        // waits.
        const int peer = ::accept(socket_, nullptr, nullptr);
        if (peer >= 0) {
            ::close(peer);
        }
        return peer >= 0;
    }

private:
    int socket_ = -1;
    std::uint16_t port_ = 0;
};

class CustomerDocuments : public BooksFixture {
protected:
    Reply upload(const Account &who, const std::string &orgId, const std::vector<Field> &fields)
    {
        return uploadRaw(who, orgId, formData(fields));
    }
    // The Content-Type is a parameter so that tests can send broken or missing boundaries.
    Reply uploadRaw(const Account &who, const std::string &orgId, const std::string &body,
                    const std::string &contentType = std::string("multipart/form-data; boundary=") + kBoundary)
    {
        auto headers = inOrganization(who.token, orgId);
        headers.emplace_back("Content-Type", contentType);
        return server->client().send("POST", "/api/documents/upload", body, headers);
    }
    // Alice uploads into her organization as licence.pdf with docType trade_license.
    Reply uploadFile(const std::string &bytes, const std::string &type = "application/pdf",
                     const std::string &folder = "erp/customers")
    {
        return upload(alice, org,
                      {{"folder", folder}, {"docType", "trade_license"}, {"file", bytes, "licence.pdf", type}});
    }
    // GET as the given account in the given organization, which need not be one the account
    // belongs to.
    Reply get(const Account &who, const std::string &orgId, const std::string &target)
    {
        return callIn(who, orgId, "GET", target);
    }
};

TEST_P(CustomerDocuments, AnUploadComesBackByIdAndAttachesToTheCustomer)
{
    const auto bytes = everyByte();
    const auto uploaded = uploadFile(bytes);
    ASSERT_EQ(uploaded.status, 201) << uploaded.body;
    const auto id = uploaded.json.value("id").toString().toStdString();
    // The returned address points at the service's own route for the id, and size counts every
    // byte uploaded.
    EXPECT_EQ(uploaded.json.value("url").toString().toStdString(), "/api/documents/" + id);
    EXPECT_EQ(uploaded.json.value("size").toInt(), static_cast<int>(bytes.size()));

    // Direct, proxy by id, and proxy by the percent-encoded service path must all serve the
    // identical stored bytes.
    for (const auto &target : {"/api/documents/" + id, "/api/documents/proxy?id=" + id,
                               "/api/documents/proxy?url=%2Fapi%2Fdocuments%2F" + id}) {
        SCOPED_TRACE(target);
        const auto served = get(alice, org, target);
        ASSERT_EQ(served.status, 200) << served.body;
        EXPECT_EQ(served.body, bytes);
        EXPECT_EQ(served.header("Content-Type"), "application/pdf");
        EXPECT_EQ(served.header("X-Content-Type-Options"), "nosniff");
        // rfind with position 0 is a starts-with test.
        EXPECT_EQ(served.header("Content-Disposition").rfind("inline; filename=\"licence.pdf\"", 0), 0u);
    }

    const auto customer = addCustomer({{"customerDisplayName", "Gulf Star Trading"}});
    // The size of 1 and the outside url in this body are ignored; the entry takes its url and size
    // from the stored upload.
    const auto attached = in("POST", "/api/customers/" + customer + "/documents",
                             {{"fileId", QString::fromStdString(id)},
                              {"name", "Trade licence 2025"},
                              {"type", "trade_license"},
                              {"size", 1},
                              {"url", "https://elsewhere.example/x.pdf"}});
    ASSERT_EQ(attached.status, 201) << attached.body;
    EXPECT_FALSE(attached.data("_id").empty());
    const auto documents = dataOf(in("GET", "/api/customers/" + customer)).value("documents").toArray();
    ASSERT_EQ(documents.size(), 1);
    const auto entry = documents[0].toObject();
    EXPECT_EQ(entry.value("url").toString().toStdString(), "/api/documents/" + id) << "the service's address only";
    EXPECT_EQ(entry.value("size").toInt(), static_cast<int>(bytes.size())) << "the stored size, not the body's";
    EXPECT_EQ(entry.value("name").toString(), "Trade licence 2025");
    EXPECT_EQ(entry.value("type").toString(), "trade_license");
    EXPECT_EQ(entry.value("status").toString(), "uploaded");
}

TEST_P(CustomerDocuments, OnlyTypesAViewerShowsSafelyKeepTheirType)
{
    // Each case is the type sent, the type served and the disposition. png, webp and plain text
    // keep their type and show inline; html, svg and an executable are served as octet-stream
    // attachments. The body is script text in every case, so only the type decides.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"image/png", "image/png", "inline"},
        {"image/webp", "image/webp", "inline"},
        {"text/plain", "text/plain", "inline"},
        {"text/html", "application/octet-stream", "attachment"},
        {"image/svg+xml", "application/octet-stream", "attachment"},
        {"application/x-msdownload", "application/octet-stream", "attachment"},
    };
    for (const auto &[sent, served, disposition] : cases) {
        SCOPED_TRACE(sent);
        const auto uploaded = uploadFile("<script>alert(1)</script>", sent);
        ASSERT_EQ(uploaded.status, 201) << uploaded.body;
        const auto reply = get(alice, org, uploaded.json.value("url").toString().toStdString());
        EXPECT_EQ(reply.header("Content-Type"), served);
        EXPECT_EQ(reply.header("Content-Disposition").rfind(disposition + ";", 0), 0u);
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
    }
}

TEST_P(CustomerDocuments, AnotherOrganizationsFilesReachNobodyOutsideIt)
{
    const auto bob = server->signUpAndIn("bob");
    const auto bobsOrg = server->createOrganization(bob, "Bob's Trading");
    const auto uploaded = upload(bob, bobsOrg, {{"file", "bob's passport", "passport.pdf", "application/pdf"}});
    ASSERT_EQ(uploaded.status, 201) << uploaded.body;
    const auto id = uploaded.json.value("id").toString().toStdString();

    // Naming her own organization, Alice gets 404 because the file is not there. Naming Bob's, she
    // gets 403 because she is not a member.
    for (const auto &target : {"/api/documents/" + id, "/api/documents/proxy?id=" + id}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(get(alice, org, target).status, 404) << "Alice's organization holds no such file";
        EXPECT_EQ(get(alice, bobsOrg, target).status, 403) << "Alice is no member of Bob's";
    }
    const auto customer = addCustomer({{"customerDisplayName", "Alice's customer"}});
    // Attaching Bob's file id from Alice's organization is refused as not found, and nothing is
    // attached.
    EXPECT_EQ(in("POST", "/api/customers/" + customer + "/documents", {{"fileId", QString::fromStdString(id)}}).status,
              404);
    EXPECT_TRUE(dataOf(in("GET", "/api/customers/" + customer)).value("documents").toArray().isEmpty());

    // This role may only view stocks, and such a member can neither fetch nor upload documents.
    setRole("stocker", {{"modules", QJsonObject{{"stocks", QJsonArray{"view"}}}}});
    const auto stocker = join("stocker", "stocker");
    const auto mine = uploadFile("alice's file");
    EXPECT_EQ(get(stocker, org, mine.json.value("url").toString().toStdString()).status, 403)
        << "a member who may not view customers";
    EXPECT_EQ(upload(stocker, org, {{"file", "x", "x.pdf", "application/pdf"}}).status, 403);
}

TEST_P(CustomerDocuments, AUrlFromTheCallerIsNeverFetched)
{
    // Opened before any request, so a connection from the service would still be waiting when
    // knockedOn runs.
    const Listener listener;
    const auto url = QString::fromStdString(listener.url());
    const auto customer = addCustomer({{"customerDisplayName", "Gulf Star Trading"}});

    // The proxy refuses an outside url, an attach with only a url is refused, and an upload
    // carrying an extra url field succeeds with that field ignored.
    EXPECT_EQ(get(alice, org, "/api/documents/proxy?url=" + QUrl::toPercentEncoding(url).toStdString()).status, 400);
    EXPECT_EQ(in("POST", "/api/customers/" + customer + "/documents", {{"name", "licence"}, {"url", url}}).status, 400);
    EXPECT_EQ(upload(alice, org, {{"url", listener.url()}, {"file", "x", "x.pdf", "application/pdf"}}).status, 201);
    // Checked after all three requests, so any fetch by any of them would show.
    EXPECT_FALSE(listener.knockedOn());
    EXPECT_TRUE(dataOf(in("GET", "/api/customers/" + customer)).value("documents").toArray().isEmpty());
}

TEST_P(CustomerDocuments, MalformedUploadsAreRefused)
{
    // Refused: no boundary parameter, a boundary the body does not use, a part cut off after its
    // first line, no file part, a file field with no filename, an empty file, two file parts, and
    // a JSON body.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"multipart/form-data", formData({{"file", "x", "x.pdf"}})},
        {"multipart/form-data; boundary=other", formData({{"file", "x", "x.pdf"}})},
        {std::string("multipart/form-data; boundary=") + kBoundary, "--" + std::string(kBoundary) + "\r\nbroken"},
        {std::string("multipart/form-data; boundary=") + kBoundary, formData({{"folder", "erp/customers"}})},
        {std::string("multipart/form-data; boundary=") + kBoundary, formData({{"file", "not a file part"}})},
        {std::string("multipart/form-data; boundary=") + kBoundary, formData({{"file", "", "empty.pdf"}})},
        {std::string("multipart/form-data; boundary=") + kBoundary,
         formData({{"file", "a", "a.pdf"}, {"file", "b", "b.pdf"}})},
        {"application/json", R"({"file": "x"})"},
    };
    for (const auto &[type, body] : cases) {
        SCOPED_TRACE(type + " " + body);
        EXPECT_EQ(uploadRaw(alice, org, body, type).status, 400);
    }
}

TEST_P(CustomerDocuments, SizesAreBoundedByTheRouteNotTheDefault)
{
    // 2 MiB passes because this route sets its own body limit.
    EXPECT_EQ(uploadFile(std::string(2 * 1024 * 1024, 'a')).status, 201) << "above the default 1 MiB body";
    // One byte over kDocumentBytes is refused on its own, even inside the body limit.
    EXPECT_EQ(uploadFile(std::string(tamarel::server::files::kDocumentBytes + 1, 'a')).status, 413)
        << "a file over 10 MB inside the body limit";
    // Declares a Content-Length one over kUploadBodyLimit and sends no body, so the 413 comes from
    // the header alone.
    const auto declared = server->client().sendRaw(
        "POST /api/documents/upload HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + alice.token +
        "\r\nX-Org-ID: " + org + "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
        std::to_string(tamarel::server::files::kUploadBodyLimit + 1) + "\r\n\r\n");
    EXPECT_EQ(declared.status, 413);
}

TEST_P(CustomerDocuments, TheFolderIsOnlyALabel)
{
    // Counts the top-level entries in the data directory before the upload.
    const auto before = std::distance(std::filesystem::directory_iterator(server->dataDir()), {});
    const auto uploaded = uploadFile("escaped?", "application/pdf", "../../escaped");
    ASSERT_EQ(uploaded.status, 201) << uploaded.body;
    // The folder is echoed back as sent, and the bytes are still served.
    EXPECT_EQ(uploaded.json.value("folder").toString(), "../../escaped");
    EXPECT_EQ(get(alice, org, uploaded.json.value("url").toString().toStdString()).body, "escaped?");
    // Neither relative place exists and the data directory gains no entry, so the label created no
    // directory.
    EXPECT_FALSE(std::filesystem::exists(server->dataDir() / ".." / ".." / "escaped"));
    EXPECT_FALSE(std::filesystem::exists(server->dataDir() / ".." / "escaped"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(server->dataDir()), {}), before);
}

TEST_P(CustomerDocuments, DocumentsSavedWithTheCustomerAreTheOrganizationsOwnFiles)
{
    const auto bytes = everyByte();
    const auto uploaded = uploadFile(bytes);
    ASSERT_EQ(uploaded.status, 201) << uploaded.body;
    const auto id = uploaded.json.value("id").toString();
    const auto bob = server->signUpAndIn("bob");
    const auto bobsOrg = server->createOrganization(bob, "Bob's Trading");
    const auto bobsFile = upload(bob, bobsOrg, {{"file", "bob's", "b.pdf", "application/pdf"}});
    ASSERT_EQ(bobsFile.status, 201) << bobsFile.body;
    const Listener outside;

    const auto customer = addCustomer({{"customerDisplayName", "Gulf Star Trading"}});
    const auto path = "/api/customers/" + customer;
    // Each entry is refused: an outside address, another organization's file id, and an entry with
    // no file. Each PUT fails whole, and the customer keeps no documents.
    const std::vector<std::pair<const char *, QJsonObject>> refused{
        {"an outside address", {{"name", "x.pdf"}, {"url", QString::fromStdString(outside.url())}}},
        {"another organization's file", {{"fileId", bobsFile.json.value("id").toString()}}},
        {"no file at all", {{"name", "x.pdf"}}},
    };
    for (const auto &[what, entry] : refused) {
        SCOPED_TRACE(what);
        const auto reply = in("PUT", path, {{"documents", QJsonArray{entry}}});
        EXPECT_EQ(reply.status, 400) << reply.body;
        EXPECT_TRUE(dataOf(in("GET", path)).value("documents").toArray().isEmpty()) << "nothing stored";
    }
    // The service never connected to the outside address.
    EXPECT_FALSE(outside.knockedOn());

    // The form sends back the upload's answer as it got it; address and size are the service's.
    const auto saved = in("PUT", path,
                          {{"documents", QJsonArray{QJsonObject{{"_id", id},
                                                                {"name", "Licence"},
                                                                {"type", "trade_license"},
                                                                {"size", 3},
                                                                {"url", "/api/documents/" + id}}}}});
    ASSERT_EQ(saved.status, 200) << saved.body;
    const auto documents = dataOf(in("GET", path)).value("documents").toArray();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents[0].toObject().value("fileId").toString(), id);
    EXPECT_EQ(documents[0].toObject().value("size").toInt(), static_cast<int>(bytes.size()));
    EXPECT_EQ(documents[0].toObject().value("name").toString(), "Licence");

    // Creating a customer applies the same rule, so an outside address is refused there too.
    const auto created = in("POST", "/api/customers",
                            {{"customerDisplayName", "Desert Rose"},
                             {"documents", QJsonArray{QJsonObject{{"url", "https://elsewhere.example/x.pdf"}}}}});
    EXPECT_EQ(created.status, 400) << created.body;
}

INSTANTIATE_TEST_SUITE_P(Backends, CustomerDocuments, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
