// A letterhead on the printed page keeps its proportions and the document
// stays clear of it, for a header banner and for a full-page design alike.

#include "server/render/LetterheadLayout.h"
#include "server/render/PdfRenderer.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::server::render;

// A4 in PDF points. firstPage renders at 72 dpi, so one point becomes one pixel, which is why the
// page image must be exactly 595x842.
const QSizeF kA4(595, 842); // points

// The image is filled with one colour and encoded as PNG bytes, so every pixel the letterhead puts
// on the page has a known colour the checks can look for.
QByteArray png(QSize size, QColor fill)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Page 1 of the PDF as pixels, one per point.
QImage firstPage(const QByteArray &pdf)
{
    // QImage loads the PNG in its constructor, so the returned image is complete before
    // QTemporaryDir deletes the folder on return.
    QTemporaryDir dir;
    QFile file(dir.filePath("page.pdf"));
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    file.close();
    // pdftoppm must be on PATH. With -singlefile it writes page.png with no page-number suffix,
    // and if it writes nothing the returned QImage is null, so the size assertions fail.
    QProcess::execute("pdftoppm",
                      {"-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", file.fileName(), dir.filePath("page")});
    return QImage(dir.filePath("page.png"));
}

PrintedDocument invoice()
{
    PrintedDocument document;
    document.title = "TAX INVOICE";
    document.number = "INV-0001";
    document.issuer = {"Gulf Horizon LLC", "Dubai", "100234567890003", {}};
    document.counterpartyLabel = "Bill To";
    document.counterparty = {"Al Noor Trading", "Sharjah", {}, {}};
    document.lines.push_back({"Consulting", {}, "1", "100.00", 0, 5, 500, 10500});
    document.grandTotal = 10500;
    return document;
}

// The per-channel tolerance of 24 absorbs rendering and colour conversion: (215,40,25) counts as
// near (200,30,30), but (230,30,30) does not.
bool near(QRgb pixel, QColor colour)
{
    const QColor seen(pixel);
    return std::abs(seen.red() - colour.red()) < 24 && std::abs(seen.green() - colour.green()) < 24 &&
           std::abs(seen.blue() - colour.blue()) < 24;
}

// The first row, from `from` down, with ink that is neither white nor the letterhead's colour.
int firstInkRow(const QImage &page, int from, QColor letterhead)
{
    for (int y = from; y < page.height(); ++y) {
        for (int x = 40; x < page.width() - 40; ++x) {
            const QRgb pixel = page.pixel(x, y);
            // The letterhead check is needed because red (200,30,30) has qGray 88, which is under
            // 160 and would otherwise count as ink.
            if (qGray(pixel) < 160 && !near(pixel, letterhead))
                return y;
        }
    }
    // A page with no ink gives -1, which fails both the EXPECT_GT and the EXPECT_GE that use it.
    return -1;
}

TEST(Letterhead, ABannerKeepsItsProportionsAndTheContentStartsBelowIt)
{
    // The last two arguments are pads in percent of the image height, as the full-page test's 0.13
    // and 0.08 show. A 1600x260 banner scaled to width 595 is 96.69 points tall.
    const auto placed = placeLetterhead(kA4, {1600, 260}, 13, 8);
    EXPECT_DOUBLE_EQ(placed.image.width(), 595);
    EXPECT_NEAR(placed.image.width() / placed.image.height(), 1600.0 / 260.0, 1e-9);
    EXPECT_GT(placed.contentTop, placed.image.bottom());

    const QColor red(200, 30, 30);
    const QImage page = firstPage(renderPdf(invoice(), {png({1600, 260}, red), 13, 8, {}}));
    ASSERT_EQ(page.size(), QSize(595, 842));
    // 595 * 260 / 1600 = 96.69, which rounds to 97. The probes at 94 and 100 sit just inside and
    // just outside the banner.
    const int bannerHeight = qRound(595 * 260.0 / 1600);
    EXPECT_TRUE(near(page.pixel(5, 5), red) && near(page.pixel(590, bannerHeight - 3), red));
    EXPECT_FALSE(near(page.pixel(300, bannerHeight + 3), red)) << "the banner is not stretched down the page";
    EXPECT_FALSE(near(page.pixel(300, 800), red));
    EXPECT_GT(firstInkRow(page, 0, red), bannerHeight) << "the document starts below the banner";
}

TEST(Letterhead, AFullPageDesignFillsThePageAndTheContentKeepsOffItsPads)
{
    // A 1240x1754 image fitted to the page's width is 595 x 841.64, which is within 0.5 of 842.
    // Fitted to the height it would be 595.2 wide, wider than the page.
    const auto placed = placeLetterhead(kA4, {1240, 1754}, 13, 8);
    EXPECT_NEAR(placed.image.width() / placed.image.height(), 1240.0 / 1754.0, 1e-9);
    EXPECT_NEAR(placed.image.height(), 842, 0.5);
    // The content starts 10 points past the 13% pad, about 109.41 + 10 = 119.41 for this image.
    EXPECT_NEAR(placed.contentTop, placed.image.height() * 0.13 + 10, 1e-9);
    EXPECT_NEAR(placed.contentBottom, placed.image.bottom() - placed.image.height() * 0.08 - 10, 1e-9);

    // A 1:2 design at width 595 would be 1190 tall, so the height limits it to 842, and 842 / 2 =
    // 421 wide.
    const auto taller = placeLetterhead(kA4, {1000, 2000}, 13, 8);
    EXPECT_NEAR(taller.image.height(), 842, 1e-9) << "a taller design is shrunk to the page, not cut";
    EXPECT_NEAR(taller.image.width(), 421, 1e-9);

    const QColor sand(236, 222, 196);
    const QImage page = firstPage(renderPdf(invoice(), {png({1240, 1754}, sand), 13, 8, {}}));
    EXPECT_TRUE(near(page.pixel(3, 3), sand) && near(page.pixel(591, 838), sand));
    // qRound(842 * 0.13) = qRound(109.46) = 109.
    EXPECT_GE(firstInkRow(page, 0, sand), qRound(842 * 0.13));
}

TEST(Letterhead, WithoutOneTheDocumentHasPlainMargins)
{
    // With an empty size there is no image, and the margins are 40 points at top and bottom: 842 -
    // 40 = 802.
    const auto placed = placeLetterhead(kA4, {}, 13, 8);
    EXPECT_TRUE(placed.image.isEmpty());
    EXPECT_DOUBLE_EQ(placed.contentTop, 40);
    EXPECT_DOUBLE_EQ(placed.contentBottom, 802);
}

} // namespace
