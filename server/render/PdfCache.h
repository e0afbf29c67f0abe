#pragma once

#include "server/render/DocumentParts.h"

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <future>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tamarel::server::render {

// Rendered PDFs kept by document, so that a link opened by many at once, or a
// preview followed by its download, renders a large document once. An entry
// is used only while the document's version and every figure and image of its
// print job are the same: a changed document, a payment or a new letterhead is
// rendered anew. Least recently used entries go first beyond the byte budget.
class PdfCache {
public:
    explicit PdfCache(std::size_t budgetBytes);

    // The PDF of `job` for the document `documentKey` (kind, organization, id and
    // version). Callers asking for a document that is being rendered wait for that
    // rendering; a rendering that throws is not kept and throws to each of them.
    QByteArray pdf(const std::string &documentKey, const PrintJob &job,
                   const std::function<QByteArray(const PrintJob &)> &render);

    std::size_t renders() const;

private:
    struct Entry {
        std::string fingerprint;
        std::shared_future<QByteArray> pdf;
        std::size_t bytes = 0;
        std::list<std::string>::iterator recent;
    };
    // Under the lock: drops the document's entry (only the one of `fingerprint` when given).
    void forget(const std::string &documentKey, const std::string &fingerprint);
    void keepWithinBudget();

    std::size_t budget_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> recent_; // most recent first
    std::size_t bytes_ = 0;
    std::size_t renders_ = 0;
};

// What identifies a print job's output: a digest of everything it prints.
std::string fingerprintOf(const PrintJob &job);

// The one cache of the service's printed documents.
PdfCache &printedPdfs();
// The job's PDF through that cache.
QByteArray printedPdf(const std::string &documentKey, const PrintJob &job);

// The document's cache key: "<kind>/<org>/<id>/<version>".
std::string documentKey(const std::string &kind, const std::string &orgId, const QJsonObject &record);

} // namespace tamarel::server::render
