/*
 * Tests AssetTable on two tables. For the embedded table, it reads each file the window needs,
 * parses the manifest and checks that the palette style sheets have no '@' left. A second small
 * table is built here from Brotli-packed text with its raw size and FNV-1a 64 checksum. Copies of
 * those fields are then damaged, so read must report each one as damaged with empty data, and an
 * unknown path must name itself in the error.
 */
#include "common/hash/Fnv1a.h"
#include "shell/assets/AssetTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <vector>

using tamarel::assets::AssetEntry;
using tamarel::assets::AssetTable;

namespace {

TEST(EmbeddedAssets, HoldEveryInterfaceFileTheWindowReads)
{
    const AssetTable &table = AssetTable::embedded();
    for (const char *path : {"/index.html", "/manifest.webmanifest", "/styles/dark.qss", "/styles/light.qss",
                             "/icons/32x32.png", "/icons/64x64.png", "/icons/128x128.png", "/icons/128x128@2x.png",
                             "/icons/256x256.png", "/icons/256x256@2x.png", "/icons/icon.icns", "/icons/icon.ico"}) {
        const auto read = table.read(QString::fromLatin1(path));
        EXPECT_TRUE(read.ok()) << path << ": " << qPrintable(read.error);
        EXPECT_FALSE(read.data.isEmpty()) << path;
    }
}

TEST(EmbeddedAssets, ManifestNamesTheInstalledApp)
{
    const QJsonObject manifest =
        QJsonDocument::fromJson(AssetTable::embedded().read(u"/manifest.webmanifest").data).object();
    EXPECT_EQ(manifest.value(u"name").toString(), QStringLiteral("Tamarel ERP"));
    EXPECT_EQ(manifest.value(u"short_name").toString(), QStringLiteral("Tamarel"));
    EXPECT_EQ(manifest.value(u"theme_color").toString(), QStringLiteral("#0a0f1e"));
    EXPECT_EQ(manifest.value(u"display").toString(), QStringLiteral("standalone"));
}

TEST(EmbeddedAssets, PalettesAreFilledIn)
{
    for (const auto *path : {u"/styles/dark.qss", u"/styles/light.qss"}) {
        const QByteArray style = AssetTable::embedded().read(QStringView(path)).data;
        EXPECT_FALSE(style.contains('@')) << "unfilled palette field in " << qPrintable(QStringView(path).toString());
    }
}

// A small table built in the test, so that its bytes can be damaged on purpose.
struct PackedFile {
    std::vector<unsigned char> packed;
    std::size_t rawSize;
    std::uint64_t checksum;
};

PackedFile pack(const std::string &text)
{
    // Brotli's worst-case output bound for this input plus 16 spare bytes sizes the buffer.
    // BrotliEncoderCompress then overwrites size with the real compressed length.
    std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
    std::vector<unsigned char> out(size);
    BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                          reinterpret_cast<const uint8_t *>(text.data()), &size, out.data());
    out.resize(size);
    // The checksum is taken over the uncompressed text, not over the packed bytes.
    return {out, text.size(), tamarel::fnv1a64(reinterpret_cast<const unsigned char *>(text.data()), text.size())};
}

TEST(AssetTable, FailsClearlyOnUnknownAndDamagedEntries)
{
    const std::string text(2000, 'x');
    PackedFile good = pack(text);
    PackedFile flipped = good;
    // Flips bits in the middle byte of the compressed stream.
    flipped.packed[flipped.packed.size() / 2] ^= 0x5a;
    PackedFile truncated = good;
    truncated.packed.resize(truncated.packed.size() / 2);
    // Each entry is broken in one way, and a is intact. b has altered bytes, c is cut to half its
    // length, d's checksum differs in the lowest bit, and e claims a raw size one byte short. The
    // entries point into the PackedFile buffers, which outlive the table.
    const AssetEntry entries[] = {
        {"/a.txt", good.packed.data(), good.packed.size(), good.rawSize, good.checksum},
        {"/b.txt", flipped.packed.data(), flipped.packed.size(), flipped.rawSize, flipped.checksum},
        {"/c.txt", truncated.packed.data(), truncated.packed.size(), truncated.rawSize, truncated.checksum},
        {"/d.txt", good.packed.data(), good.packed.size(), good.rawSize, good.checksum ^ 1},
        {"/e.txt", good.packed.data(), good.packed.size(), good.rawSize - 1, good.checksum},
    };
    const AssetTable table(entries);

    EXPECT_EQ(table.read(u"/a.txt").data.toStdString(), text);
    const auto unknown = table.read(u"/missing.txt");
    EXPECT_FALSE(unknown.ok());
    EXPECT_TRUE(unknown.error.contains(u"/missing.txt"));
    for (const auto *path : {u"/b.txt", u"/c.txt", u"/d.txt", u"/e.txt"}) {
        const auto read = table.read(QStringView(path));
        EXPECT_FALSE(read.ok()) << qPrintable(QStringView(path).toString());
        EXPECT_TRUE(read.error.contains(u"damaged"));
        EXPECT_TRUE(read.data.isEmpty());
    }
}

} // namespace
