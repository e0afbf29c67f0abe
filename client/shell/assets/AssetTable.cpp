/*
 * Finds entries in a path-sorted table by binary search and decompresses them with Brotli into a
 * buffer of the recorded raw size. Output is accepted only when its size and FNV-1a checksum match
 * the entry. embedded() wraps the compiled-in table once per process.
 */
#include "shell/assets/AssetTable.h"

#include "common/hash/Fnv1a.h"

#include <brotli/decode.h>

#include <algorithm>

namespace tamarel::assets {

AssetTable::AssetTable(std::span<const AssetEntry> entries)
    : m_entries(entries)
{
}

const AssetTable &AssetTable::embedded()
{
    // A function-local static, built on the first call; C++ makes that first construction happen
    // once even across threads.
    static const AssetTable table(embeddedAssetEntries());
    return table;
}

const AssetEntry *AssetTable::find(QStringView path) const
{
    const QByteArray key = path.toUtf8();
    // lower_bound needs the entries sorted by byte order of path. The lambda is true while an
    // entry's path is below the key, and the exact compare that follows rejects the next larger
    // path.
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                     [](const AssetEntry &e, const QByteArray &k) { return k.compare(e.path) > 0; });
    if (it == m_entries.end() || key.compare(it->path) != 0)
        return nullptr;
    return &*it;
}

bool AssetTable::contains(QStringView path) const
{
    return find(path) != nullptr;
}

QStringList AssetTable::paths() const
{
    QStringList out;
    out.reserve(qsizetype(m_entries.size()));
    for (const AssetEntry &e : m_entries)
        out << QString::fromUtf8(e.path);
    return out;
}

AssetRead AssetTable::read(QStringView path) const
{
    const AssetEntry *entry = find(path);
    if (!entry)
        return {{}, QStringLiteral("No interface file at %1").arg(path)};

    // The buffer holds exactly rawSize bytes, and the decoder is given that capacity, so longer
    // output makes the call fail instead of writing past the buffer.
    QByteArray out(qsizetype(entry->rawSize), Qt::Uninitialized);
    size_t decodedSize = entry->rawSize;
    const BrotliDecoderResult result = BrotliDecoderDecompress(
        entry->size, entry->data, &decodedSize, reinterpret_cast<uint8_t *>(out.data()));
    // Decoding that succeeds but gives fewer bytes, or bytes with a different checksum, is
    // reported as damaged with no data returned.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != entry->rawSize ||
        fnv1a64(reinterpret_cast<const unsigned char *>(out.constData()), decodedSize) != entry->checksum)
        return {{}, QStringLiteral("The interface file %1 is damaged").arg(path)};
    return {out, {}};
}

} // namespace tamarel::assets
