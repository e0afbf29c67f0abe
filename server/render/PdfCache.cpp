/*
 * Keeps rendered PDFs per document key and reuses one only when the print job's digest matches the
 * stored one. The first caller for a key inserts an entry holding a shared future, then renders
 * outside the lock. Concurrent callers with the same digest wait on that future instead of
 * rendering again. An entry's size is counted only once its rendering finishes, and a recency list
 * orders keys for eviction when the byte total passes the budget.
 */
#include "server/render/PdfCache.h"

#include "server/render/PdfRenderer.h"

#include <QDataStream>
#include <QIODevice>
#include <QJsonValue>

#include <sodium.h>

namespace tamarel::server::render {

namespace {

// The 64 MiB budget of the process-wide cache returned by printedPdfs().
constexpr std::size_t kBudgetBytes = 64 * 1024 * 1024;

QDataStream &operator<<(QDataStream &out, const Party &party)
{
    return out << party.name << party.address << party.trn << party.details;
}

QDataStream &operator<<(QDataStream &out, const std::vector<std::pair<QString, money::Fils>> &rows)
{
    // The count goes before the rows so the encoding stays unambiguous: a row moved from one list
    // to the next changes the bytes.
    out << static_cast<quint64>(rows.size());
    for (const auto &[label, amount] : rows) {
        out << label << static_cast<qint64>(amount);
    }
    return out;
}

// Every field the renderer reads goes in, so two jobs with the same digest print alike.
QByteArray serialized(const PrintJob &job)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const auto &d = job.document;
    out << d.title << d.number << d.issuer << d.counterpartyLabel << d.counterparty << d.subject << d.opening
        << d.currency << d.vatPerLine;
    out << static_cast<quint64>(d.facts.size());
    for (const auto &[label, value] : d.facts) {
        out << label << value;
    }
    out << static_cast<quint64>(d.lines.size());
    for (const auto &line : d.lines) {
        out << line.description << line.detail << line.quantity << line.unitPrice << static_cast<qint64>(line.discount)
            << static_cast<qint64>(line.taxRate) << static_cast<qint64>(line.tax) << static_cast<qint64>(line.total);
    }
    out << d.totals << static_cast<qint64>(d.grandTotal) << d.settlement;
    out << static_cast<quint64>(d.vatSummary.size());
    for (const auto &row : d.vatSummary) {
        out << static_cast<qint64>(row.rate) << static_cast<qint64>(row.taxable) << static_cast<qint64>(row.vat);
    }
    out << static_cast<quint64>(d.sections.size());
    for (const auto &section : d.sections) {
        // The marker enum is cast to a fixed-width integer so it can be written to the stream.
        out << section.title << section.items << static_cast<qint32>(section.marker);
    }
    out << d.signatory.name << d.signatory.title;
    const auto &s = job.stationery;
    out << s.letterhead << static_cast<qint32>(s.topShare) << static_cast<qint32>(s.bottomShare) << s.stamp;
    return bytes;
}

} // namespace

std::string fingerprintOf(const PrintJob &job)
{
    // The digest is libsodium's unkeyed generic hash (BLAKE2b) of the serialized job, returned as
    // raw bytes, not text; it is only ever compared for equality.
    const auto bytes = serialized(job);
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()), nullptr, 0);
    return {reinterpret_cast<const char *>(digest), sizeof digest};
}

std::string documentKey(const std::string &kind, const std::string &orgId, const QJsonObject &record)
{
    // The version may be stored as a number or a string. A numeric 3 gives "invoice/o1/abc/3", and
    // a missing version leaves the key ending in '/'.
    const auto version = record.value("version");
    return kind + '/' + orgId + '/' + record.value("_id").toString().toStdString() + '/' +
           (version.isDouble() ? std::to_string(version.toInteger()) : version.toString().toStdString());
}

PdfCache::PdfCache(std::size_t budgetBytes)
    : budget_(budgetBytes)
{
}

QByteArray PdfCache::pdf(const std::string &documentKey, const PrintJob &job,
                         const std::function<QByteArray(const PrintJob &)> &render)
{
    // Serializing and hashing touch no shared state, so they happen before the lock is taken.
    const auto fingerprint = fingerprintOf(job);
    // Its shared future goes into the new entry, so later callers for the same job wait on this
    // rendering.
    std::promise<QByteArray> rendering;
    std::unique_lock lock(mutex_);
    // On a hit, the key moves to the front of the recency list. The future is copied and the lock
    // released before get(), so waiting on a rendering still in progress does not block the cache.
    if (const auto found = entries_.find(documentKey);
        found != entries_.end() && found->second.fingerprint == fingerprint) {
        recent_.splice(recent_.begin(), recent_, found->second.recent);
        const auto kept = found->second.pdf;
        lock.unlock();
        return kept.get();
    }
    // Any older entry for this key, whatever its fingerprint, is dropped and its bytes subtracted.
    // Callers already waiting keep their own copy of its future.
    forget(documentKey, {});
    recent_.push_front(documentKey);
    // A size of 0 marks the entry as still rendering, which keepWithinBudget never evicts.
    entries_.emplace(documentKey, Entry{fingerprint, rendering.get_future().share(), 0, recent_.begin()});
    ++renders_;
    lock.unlock();

    QByteArray pdf;
    try {
        pdf = render(job);
    } catch (...) {
        rendering.set_exception(std::current_exception());
        lock.lock();
        forget(documentKey, fingerprint);
        throw;
    }
    rendering.set_value(pdf);
    lock.lock();
    // During rendering, the entry may have been replaced by a different job; only a matching entry
    // gets its size counted.
    if (const auto found = entries_.find(documentKey);
        found != entries_.end() && found->second.fingerprint == fingerprint) {
        found->second.bytes = static_cast<std::size_t>(pdf.size());
        bytes_ += found->second.bytes;
        keepWithinBudget();
    }
    // The rendered bytes are returned even when the entry was no longer kept.
    return pdf;
}

void PdfCache::forget(const std::string &documentKey, const std::string &fingerprint)
{
    const auto found = entries_.find(documentKey);
    // An empty fingerprint means the key's entry is dropped whatever job it holds.
    if (found == entries_.end() || (!fingerprint.empty() && found->second.fingerprint != fingerprint)) {
        return;
    }
    bytes_ -= found->second.bytes;
    recent_.erase(found->second.recent);
    entries_.erase(found);
}

// Counts renderings started, including ones that threw.
std::size_t PdfCache::renders() const
{
    std::lock_guard lock(mutex_);
    return renders_;
}

void PdfCache::keepWithinBudget()
{
    // Entries still rendering count nothing yet and are never the ones dropped.
    auto oldest = recent_.end();
    // Walks from the least recent key toward the front, stopping once within budget or when the
    // list is exhausted.
    while (bytes_ > budget_ && oldest != recent_.begin()) {
        --oldest;
        const auto found = entries_.find(*oldest);
        if (found->second.bytes == 0) {
            continue;
        }
        bytes_ -= found->second.bytes;
        entries_.erase(found);
        // erase returns the element after the erased one, so the next decrement lands on the key
        // just before it.
        oldest = recent_.erase(oldest);
    }
}

PdfCache &printedPdfs()
{
    // A function-local static, constructed once and with thread-safe initialization.
    static PdfCache cache(kBudgetBytes);
    return cache;
}

QByteArray printedPdf(const std::string &documentKey, const PrintJob &job)
{
    return printedPdfs().pdf(documentKey, job,
                             [](const PrintJob &printed) { return renderPdf(printed.document, printed.stationery); });
}

} // namespace tamarel::server::render
