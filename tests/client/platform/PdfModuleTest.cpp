/*
 * Checks that a PDF page renders to an image scaled into a box while keeping the page's shape, and
 * that every kind of bad input gives a null image. Also checks that PdfFrame switches one stacked
 * layout between a document viewer and a message label, reusing the viewer. Test documents are
 * made in memory with QPdfWriter, so no files are involved.
 */
#include "platform/print/PdfModule.h"
#include "documents/print/PdfFrame.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedLayout>
#include <gtest/gtest.h>

using namespace tamarel;

namespace {

// An A4 portrait document of `pages` pages, each with a line of text.
QByteArray a4Pdf(int pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The writer draws into the open buffer. The buffer must stay open until the painter has
    // ended.
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(200, 200), QStringLiteral("Tax invoice"));
    }
    // Ending the painter finishes the document before the buffer's bytes are read.
    painter.end();
    return buffer.data();
}

QWidget *shown(const documents::PdfFrame &frame)
{
    // Reports which page of the frame's stacked layout is current.
    return static_cast<QStackedLayout *>(frame.layout())->currentWidget();
}

} // namespace

TEST(PdfModule, DrawsAPageToFitKeepingItsShape)
{
    const QByteArray pdf = a4Pdf(2);
    const QImage image = platform::renderPdfPage(pdf, 1, QSize(200, 200));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.height(), 200);
    // An A4 page is 210 × 297 mm, so in a 200 × 200 box the height limits. The width is then 200 ×
    // 210 / 297 = 141 in integer math (141.4), within a tolerance of 1.
    EXPECT_NEAR(image.width(), 200 * 210 / 297, 1);
}

TEST(PdfModule, NoImageForWhatIsNotAPageOfAReadablePdf)
{
    const struct {
        const char *what;
        QByteArray pdf;
        int page;
        QSize within;
    } cases[] = {
        {"no bytes", {}, 0, {200, 200}},
        {"not a PDF", QByteArray("%PDF-1.4 torn off"), 0, {200, 200}},
        {"past the last page", a4Pdf(1), 1, {200, 200}},
        {"before the first page", a4Pdf(1), -1, {200, 200}},
        {"no room", a4Pdf(1), 0, {0, 0}},
    };
    // Each case names itself in the failure message, so a failing case can be told apart from the
    // rest.
    for (const auto &c : cases)
        EXPECT_TRUE(platform::renderPdfPage(c.pdf, c.page, c.within).isNull()) << c.what;
}

TEST(PdfFrame, ShowsTheDocumentInTheModulesViewerThenAMessage)
{
    documents::PdfFrame frame(QStringLiteral("invoice PDF"));
    // Nothing shown yet: nothing to print, and the caller opens the PDF elsewhere.
    EXPECT_FALSE(frame.print());

    frame.showPdf(a4Pdf(1));
    QWidget *viewer = shown(frame);
    ASSERT_NE(viewer, nullptr);
    // The viewer is not a QLabel, which tells it apart from the message page.
    EXPECT_EQ(qobject_cast<QLabel *>(viewer), nullptr);
    EXPECT_EQ(viewer->accessibleName(), QStringLiteral("invoice PDF"));

    frame.showMessage(QStringLiteral("Invoice not found"));
    auto *message = qobject_cast<QLabel *>(shown(frame));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Invoice not found"));
    // The document went with the message: printing has nothing to print.
    EXPECT_FALSE(frame.print());

    frame.showPdf(a4Pdf(1));
    // Showing a document again brings back the same viewer widget rather than a new one.
    EXPECT_EQ(shown(frame), viewer);
}
