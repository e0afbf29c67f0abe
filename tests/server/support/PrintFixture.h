/*
 * Builds on BooksFixture to give Alice's organization a name, address and TRN, a generated
 * letterhead and a generated stamp, so that tests can print documents through the service and
 * inspect the PDFs. SetUp first runs the base setup and then updates the organization through the
 * service's own endpoints. Both images are drawn in memory and sent as PNG data URLs. pdfText and
 * pageCount pass the PDF bytes to poppler's command-line tools through a temporary file and read
 * what those tools print.
 */
#pragma once

#include "BooksFixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace tamarel::test {

// An organization with its name, address and TRN, a letterhead and a stamp, for
// documents printed by the service and read back with poppler.
class PrintFixture : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        // With no server from the base setup there is nothing to call, so the rest is left out.
        if (!server) {
            return;
        }
        // ASSERT_EQ in a void method returns from SetUp on failure, so a failed step stops the
        // later uploads.
        ASSERT_EQ(
            call(alice, "PUT", orgPath(),
                 {{"name", "Acme Trading LLC"}, {"address", "Office 12, Al Quoz, Dubai"}, {"trn", "100111222300003"}})
                .status,
            200);
        // A blank page with a filled band across the top (rows 0 to 199) and one across the bottom
        // (rows 1640 to 1753, since 1640 + 114 = 1754 reaches the edge).
        QImage letterhead(1240, 1754, QImage::Format_RGB32);
        letterhead.fill(Qt::white);
        QPainter painter(&letterhead);
        painter.fillRect(0, 0, 1240, 200, QColor(0x0f, 0x4c, 0x81));
        painter.fillRect(0, 1640, 1240, 114, QColor(0x0f, 0x4c, 0x81));
        painter.end();
        ASSERT_EQ(
            call(alice, "PATCH", orgPath("/letterhead"),
                 {{"letterheadImage", pngDataUrl(letterhead)}, {"letterheadTopPad", 13}, {"letterheadBottomPad", 8}})
                .status,
            200);
        // The transparent fill leaves only the ring opaque; a 12-pixel pen on the ellipse from 20
        // to 280 reaches from 14 to 286, inside the 300-pixel square.
        QImage stamp(300, 300, QImage::Format_ARGB32);
        stamp.fill(Qt::transparent);
        QPainter stampPainter(&stamp);
        stampPainter.setPen(QPen(QColor(0x1d, 0x4e, 0xd8), 12));
        stampPainter.drawEllipse(20, 20, 260, 260);
        stampPainter.end();
        ASSERT_EQ(call(alice, "PATCH", orgPath("/stamp"), {{"stampImage", pngDataUrl(stamp)}}).status, 200);
    }

    static QString pngDataUrl(const QImage &image)
    {
        // The PNG is encoded into memory, and its base64 text is plain ASCII, so the Latin-1
        // conversion keeps it unchanged.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return "data:image/png;base64," + QString::fromLatin1(bytes.toBase64());
    }

    // The text of a PDF as poppler reads it, page by page when asked.
    static std::string pdfText(const std::string &pdf, int page = 0)
    {
        // -layout keeps the text in its printed columns; for page 2, -f 2 -l 2 limits the output
        // to that page, and 0 reads every page.
        QStringList arguments{"-layout"};
        if (page > 0) {
            arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
        }
        return poppler("pdftotext", pdf, arguments, true);
    }

    static int pageCount(const std::string &pdf)
    {
        // mid(6) skips the six characters of "Pages:", e.g. "Pages:          3" gives 3; with no
        // such line, such as when pdfinfo fails, the count is 0.
        for (const auto &line : QByteArray::fromStdString(poppler("pdfinfo", pdf, {}, false)).split('\n')) {
            if (line.startsWith("Pages:")) {
                return line.mid(6).trimmed().toInt();
            }
        }
        return 0;
    }

private:
    // The PDF is written in binary mode so its bytes are kept as they are; the temporary stream
    // closes at the end of that statement, before the tool starts, and the folder is removed on
    // return, after the tool has finished.
    static std::string poppler(const QString &program, const std::string &pdf, QStringList arguments, bool toStdout)
    {
        QTemporaryDir dir;
        const auto path = dir.filePath("document.pdf").toStdString();
        std::ofstream(path, std::ios::binary) << pdf;
        arguments << QString::fromStdString(path);
        if (toStdout) {
            // "-" as the output file makes pdftotext print to standard output; pdfinfo prints
            // there without it.
            arguments << "-";
        }
        QProcess process;
        process.start(program, arguments);
        // The wait has no time limit, and only standard output is read, so anything on standard
        // error is dropped.
        process.waitForFinished(-1);
        return process.readAllStandardOutput().toStdString();
    }
};

} // namespace tamarel::test
