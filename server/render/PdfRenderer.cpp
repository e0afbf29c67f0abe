/*
 * Draws a PrintedDocument as an A4 PDF with Qt's painter. drawPdf sets up a QPdfWriter on an
 * in-memory buffer, and PageWriter lays out the document from top to bottom: heading, parties,
 * opening, lines table, summary, closing. A running y_ cursor inside content_ decides page breaks
 * through ensureRoom, and each new page redraws the letterhead and footer. signatureColumnTaken_
 * records how far down the right-hand signature column is used on the current page, so the stamp
 * and signature can be placed at the foot of the last page.
 */
#include "server/render/PdfDrawing.h"

#include "common/money/Decimal.h"

#include "server/render/AmountInWords.h"
#include "server/render/LetterheadLayout.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <vector>

namespace tamarel::server::render {

namespace {

// Points: the writer runs at 72 dots per inch, so A4 is 595 × 842.
constexpr int kDotsPerInch = 72;
// Left and right margin in points; the top and bottom come from the letterhead placement.
constexpr qreal kSideMargin = 40;
// A strip reserved below content_ for the title and page number.
constexpr qreal kFooterHeight = 16;
// Width of the signature box at the right edge of the content, which is also the column that
// drawn() watches.
constexpr qreal kSignatureWidth = 180;

const QColor kInk(0x1f, 0x29, 0x37);
const QColor kMuted(0x6b, 0x72, 0x80);
const QColor kAccent(0x0f, 0x4c, 0x81);
const QColor kRule(0xd1, 0xd5, 0xdb);
const QColor kBand(0xf3, 0xf4, 0xf6);

QFont font(qreal points, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    // No ligatures: "office" must stay searchable and copyable as typed. Scripts
    // that need shaping (Arabic names) are still shaped.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QString rateText(std::int64_t rate)
{
    // Rates are integers scaled by kPercentScale, printed as decimal text followed by '%'.
    return QString::fromStdString(money::decimalText(rate, money::kPercentScale)) + '%';
}

struct Column {
    QString title;
    // The shares add up to 1.00 in both layouts: 0.05+0.30+0.10+0.12+0.10+0.07+0.11+0.15, or
    // 0.05+0.48+0.10+0.12+0.10+0.15.
    qreal width; // share of the table width
    Qt::Alignment align;
};

// Indexes both columnsFor's vector and each row's values array, so its order must match
// columnsFor.
enum ColumnIndex { Number, Description, Quantity, UnitPrice, Discount, VatRate, Vat, Amount, ColumnCount };

// The lines table; without VAT per line its two VAT columns go to the description.
std::vector<Column> columnsFor(const PrintedDocument &document)
{
    const bool vat = document.vatPerLine;
    return {
        {QStringLiteral("#"), 0.05, Qt::AlignHCenter},
        {QStringLiteral("Description"), vat ? 0.30 : 0.48, Qt::AlignLeft},
        {QStringLiteral("Qty"), 0.10, Qt::AlignRight},
        {QStringLiteral("Unit Price"), 0.12, Qt::AlignRight},
        {QStringLiteral("Discount"), 0.10, Qt::AlignRight},
        {QStringLiteral("VAT %"), vat ? 0.07 : 0.0, Qt::AlignRight},
        {QStringLiteral("VAT"), vat ? 0.11 : 0.0, Qt::AlignRight},
        {QStringLiteral("Amount"), 0.15, Qt::AlignRight},
    };
}

QString marker(TextSection::Marker kind, int index)
{
    switch (kind) {
    case TextSection::Marker::Bullet:
        return QStringLiteral("•");
    case TextSection::Marker::Number:
        // Numbered items count from 1, because section() increments the index before calling.
        return QString::number(index) + '.';
    case TextSection::Marker::None:
        break;
    }
    return {};
}

class PageWriter {
public:
    PageWriter(QPdfWriter &writer, const PrintedDocument &document, const Stationery &stationery)
        : writer_(writer)
        , document_(document)
        , painter_(&writer)
        , columns_(columnsFor(document))
    {
        // An image that fails to load stays null: it is not drawn, and its empty size gives the
        // plain margins.
        letterhead_.loadFromData(stationery.letterhead);
        stamp_.loadFromData(stationery.stamp);
        // With zero page margins this is the whole A4 sheet, 595 × 842 points.
        const QSizeF page = writer.pageLayout().fullRectPoints().size();
        const auto placement = placeLetterhead(page, letterhead_.size(), stationery.topShare, stationery.bottomShare);
        letterheadRect_ = placement.image;
        // The footer is taken out of the content height. With no letterhead, the content runs from
        // 40 to 786 and the footer fills 790–802.
        content_ = QRectF(kSideMargin, placement.contentTop, page.width() - 2 * kSideMargin,
                          placement.contentBottom - placement.contentTop - kFooterHeight);
        painter_.setRenderHint(QPainter::Antialiasing);
        // The first page starts here, and write() ends the painter, so a PageWriter draws exactly
        // once.
        startPage();
    }

    void write()
    {
        heading();
        parties();
        opening();
        linesTable();
        summary();
        closing();
        painter_.end();
    }

private:
    void startPage()
    {
        ++pageNumber_;
        // The letterhead is drawn first so that all content paints over it.
        if (!letterhead_.isNull()) {
            painter_.drawImage(letterheadRect_, letterhead_);
        }
        painter_.setFont(font(7));
        painter_.setPen(kMuted);
        const QRectF footer(content_.left(), content_.bottom() + 4, content_.width(), kFooterHeight - 4);
        painter_.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, document_.title + ' ' + document_.number);
        painter_.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1").arg(pageNumber_));
        y_ = content_.top();
        // On each page, the signature column counts as taken only down to the top of the content.
        signatureColumnTaken_ = y_;
    }

    void newPage()
    {
        writer_.newPage();
        startPage();
    }

    // Starts a new page when `height` no longer fits on this one.
    bool ensureRoom(qreal height)
    {
        // For example, with y_ at 700 and content ending at 786, a height of 80 fits but 90 starts
        // a new page.
        if (y_ + height <= content_.bottom()) {
            return false;
        }
        newPage();
        return true;
    }

    qreal textHeight(const QFont &f, qreal width, const QString &text) const
    {
        if (text.isEmpty()) {
            return 0;
        }
        // Measured on the PDF itself: the screen's hinted metrics are wider and would wrap early.
        return QFontMetricsF(f, painter_.device())
            .boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text)
            .height();
    }

    // Draws wrapped text at (x, y) and answers its height.
    qreal text(qreal x, qreal y, qreal width, const QString &value, const QFont &f, const QColor &color,
               Qt::Alignment align = Qt::AlignLeft)
    {
        const qreal height = textHeight(f, width, value);
        painter_.setFont(f);
        painter_.setPen(color);
        QRectF used;
        // The text is drawn into a box exactly its measured height; `used` reports the area
        // actually painted, which drawn() checks against the signature column.
        painter_.drawText(QRectF(x, y, width, height), int(align | Qt::AlignTop | Qt::TextWordWrap), value, &used);
        if (!value.isEmpty()) {
            drawn(used);
        }
        return height;
    }

    // Keeps track of how far down this page the signature's column is taken, so
    // that the stamp can rise into the room left beside short notes and terms.
    void drawn(const QRectF &area)
    {
        // Anything reaching into the rightmost 180 points pushes the taken mark down to its
        // bottom.
        if (area.right() > content_.right() - kSignatureWidth) {
            signatureColumnTaken_ = std::max(signatureColumnTaken_, area.bottom());
        }
    }

    // A party's name, address, TRN and details, at (x, y) within `width`; answers the height.
    qreal party(qreal x, qreal y, qreal width, const Party &who, const QFont &nameFont,
                Qt::Alignment align = Qt::AlignLeft)
    {
        const qreal top = y;
        y += text(x, y, width, who.name, nameFont, kInk, align) + 4;
        y += text(x, y, width, who.address, font(8.5), kMuted, align);
        if (!who.trn.isEmpty()) {
            y += text(x, y + 3, width, QStringLiteral("TRN: ") + who.trn, font(8.5, true), kInk, align) + 3;
        }
        for (const auto &detail : who.details) {
            y += text(x, y + 1, width, detail, font(8), kMuted, align) + 1;
        }
        return y - top;
    }

    void heading()
    {
        const qreal half = content_.width() / 2;
        const qreal left = content_.left();
        // The issuer fills the left half less a 10-point gutter; the title, number and facts are
        // right-aligned in the right half.
        const qreal leftY = y_ + party(left, y_, half - 10, document_.issuer, font(13, true));

        qreal rightY = y_;
        const qreal right = left + half;
        rightY += text(right, rightY, half, document_.title, font(20, true), kAccent, Qt::AlignRight);
        rightY += text(right, rightY + 4, half, document_.number, font(11, true), kInk, Qt::AlignRight) + 10;
        for (const auto &[label, value] : document_.facts) {
            // Each label gets the first 55% of the right half and its value the last 42%, leaving
            // a 3% gap; only the value's height advances the row.
            text(right, rightY, half * 0.55, label, font(8.5), kMuted, Qt::AlignRight);
            rightY += text(right + half * 0.58, rightY, half * 0.42, value, font(8.5, true), kInk, Qt::AlignRight) + 4;
        }
        // The heading ends 14 points below the taller of its two columns, then a rule is drawn.
        y_ = std::max(leftY, rightY) + 14;
        painter_.setPen(QPen(kRule, 0.8));
        painter_.drawLine(QPointF(left, y_), QPointF(content_.right(), y_));
        y_ += 12;
    }

    void parties()
    {
        const qreal width = content_.width() / 2;
        y_ += text(content_.left(), y_, width, document_.counterpartyLabel.toUpper(), font(7.5, true), kMuted) + 3;
        y_ += party(content_.left(), y_, width, document_.counterparty, font(11, true)) + 16;
    }

    // A letter's subject and opening paragraphs, before the lines.
    void opening()
    {
        const qreal width = content_.width();
        if (!document_.subject.isEmpty()) {
            const auto subject = QStringLiteral("Subject: ") + document_.subject;
            // Each paragraph is checked on its own, so a paragraph that does not fit moves whole
            // to the next page.
            ensureRoom(textHeight(font(9.5, true), width, subject));
            y_ += text(content_.left(), y_, width, subject, font(9.5, true), kInk) + 8;
        }
        for (const auto &paragraph : document_.opening) {
            ensureRoom(textHeight(font(9), width, paragraph));
            y_ += text(content_.left(), y_, width, paragraph, font(9), kInk) + 6;
        }
        if (!document_.subject.isEmpty() || !document_.opening.isEmpty()) {
            y_ += 8;
        }
    }

    std::vector<QRectF> cells(qreal y, qreal height) const
    {
        std::vector<QRectF> rects;
        qreal x = content_.left();
        for (const auto &column : columns_) {
            const qreal width = content_.width() * column.width;
            // Each cell is padded by 4 points on each side; zero-width columns get zero-width
            // cells.
            rects.emplace_back(x + 4, y, std::max<qreal>(0, width - 8), height);
            x += width;
        }
        return rects;
    }

    void tableHeader()
    {
        constexpr qreal height = 20;
        painter_.fillRect(QRectF(content_.left(), y_, content_.width(), height), kAccent);
        painter_.setFont(font(8, true));
        painter_.setPen(Qt::white);
        const auto rects = cells(y_, height);
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            // When VAT is not shown per line, its two zero-width columns are skipped.
            if (columns_[i].width > 0) {
                painter_.drawText(rects[i], int(columns_[i].align | Qt::AlignVCenter), columns_[i].title);
            }
        }
        y_ += height;
    }

    void linesTable()
    {
        // A page break before the header if less than 60 points remain, so the header is not left
        // alone at the foot of a page.
        ensureRoom(60);
        tableHeader();
        const auto body = font(8.5);
        const auto small = font(7.5);
        // Less 8 points of cell padding, matching cells(), so the measured wrap matches the drawn
        // one.
        const qreal descriptionWidth = content_.width() * columns_[Description].width - 8;
        int index = 0;
        for (const auto &line : document_.lines) {
            ++index;
            const QString values[ColumnCount] = {QString::number(index),
                                                 line.description,
                                                 line.quantity,
                                                 line.unitPrice,
                                                 line.discount ? moneyText(line.discount) : QStringLiteral("—"),
                                                 rateText(line.taxRate),
                                                 moneyText(line.tax),
                                                 moneyText(line.total)};
            const qreal descriptionHeight = textHeight(body, descriptionWidth, line.description);
            const qreal detailHeight = textHeight(small, descriptionWidth, line.detail);
            // For example, a 10-point description with no detail gives max(18, 18) = 18; adding a
            // 9-point detail gives 10 + 9 + 10 = 29.
            const qreal height = std::max<qreal>(18, descriptionHeight + detailHeight + (detailHeight > 0 ? 10 : 8));
            // A row that starts a new page gets the table header repeated above it.
            if (ensureRoom(height)) {
                tableHeader();
            }
            // Every second row gets a light band.
            if (index % 2 == 0) {
                painter_.fillRect(QRectF(content_.left(), y_, content_.width(), height), kBand);
            }
            painter_.setFont(body);
            painter_.setPen(kInk);
            const auto rects = cells(y_ + 4, height - 8);
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                if (columns_[i].width > 0) {
                    painter_.drawText(rects[i], int(columns_[i].align | Qt::AlignTop | Qt::TextWordWrap), values[i]);
                }
            }
            if (detailHeight > 0) {
                text(rects[Description].left(), y_ + 4 + descriptionHeight + 2, descriptionWidth, line.detail, small,
                     kMuted);
            }
            // The row spans the full width, so the signature column counts as taken down to the
            // last row.
            drawn(QRectF(content_.left(), y_, content_.width(), height));
            y_ += height;
            painter_.setPen(QPen(kRule, 0.5));
            painter_.drawLine(QPointF(content_.left(), y_), QPointF(content_.right(), y_));
        }
        y_ += 14;
    }

    // VAT by rate on the left, the totals on the right, side by side.
    void summary()
    {
        constexpr qreal row = 16;
        // The 26 points cover the grand-total band: 22 points high, plus its gap.
        const qreal totalsHeight = row * (document_.totals.size() + document_.settlement.size()) + 26;
        const qreal vatHeight = row * (document_.vatSummary.size() + 2);
        // The VAT table and totals are kept together on one page, sized by the taller of the two.
        ensureRoom(std::max(totalsHeight, vatHeight) + 4);

        const qreal left = content_.left();
        const qreal vatWidth = content_.width() * 0.46;
        qreal y = y_;
        text(left, y, vatWidth, QStringLiteral("VAT SUMMARY"), font(7.5, true), kMuted);
        y += row;
        const qreal third = vatWidth / 3;
        painter_.fillRect(QRectF(left, y - 2, vatWidth, row), kBand);
        text(left + 4, y, third, QStringLiteral("Rate"), font(8, true), kInk);
        text(left + third, y, third, QStringLiteral("Taxable Amount"), font(8, true), kInk, Qt::AlignRight);
        text(left + 2 * third, y, third - 4, QStringLiteral("VAT"), font(8, true), kInk, Qt::AlignRight);
        y += row;
        for (const auto &vat : document_.vatSummary) {
            text(left + 4, y, third, rateText(vat.rate), font(8.5), kInk);
            text(left + third, y, third, moneyText(vat.taxable), font(8.5), kInk, Qt::AlignRight);
            text(left + 2 * third, y, third - 4, moneyText(vat.vat), font(8.5), kInk, Qt::AlignRight);
            y += row;
        }

        const qreal totalsWidth = content_.width() * 0.42;
        const qreal x = content_.right() - totalsWidth;
        qreal ty = y_;
        for (const auto &[label, amount] : document_.totals) {
            text(x, ty, totalsWidth * 0.55, label, font(9), kMuted);
            text(x + totalsWidth * 0.45, ty, totalsWidth * 0.55, moneyText(amount), font(9), kInk, Qt::AlignRight);
            ty += row;
        }
        // The band extends 6 points left of the totals column, so its label has padding.
        const QRectF grand(x - 6, ty + 2, totalsWidth + 6, 22);
        painter_.fillRect(grand, kAccent);
        drawn(grand);
        painter_.setFont(font(10, true));
        painter_.setPen(Qt::white);
        painter_.drawText(grand.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Grand Total"));
        painter_.drawText(grand.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                          document_.currency + ' ' + moneyText(document_.grandTotal));
        // Moves past the band: a 2-point gap, the 22-point band and 6 points more.
        ty += 30;
        for (const auto &[label, amount] : document_.settlement) {
            text(x, ty, totalsWidth * 0.55, label, font(9), kMuted);
            text(x + totalsWidth * 0.45, ty, totalsWidth * 0.55, moneyText(amount), font(9, true), kInk,
                 Qt::AlignRight);
            ty += row;
        }
        // The next block starts 10 points below whichever column ended lower.
        y_ = std::max(y, ty) + 10;
    }

    // A titled section: paragraphs, or items hanging behind their bullets or numbers.
    void section(const TextSection &section)
    {
        const qreal width = content_.width();
        const qreal indent = section.marker == TextSection::Marker::None ? 0 : 16;
        const auto body = font(8.5);
        const auto title = [&](const QString &suffix) {
            text(content_.left(), y_, width, section.title.toUpper() + suffix, font(7.5, true), kMuted);
            y_ += 13;
        };
        // The title is kept with the first item. For a section with no items, value(0) is empty
        // and needs no height, so only the 13-point title must fit.
        ensureRoom(13 + textHeight(body, width - indent, section.items.value(0)));
        title({});
        int index = 0;
        for (const auto &item : section.items) {
            const qreal height = textHeight(body, width - indent, item);
            if (ensureRoom(height)) {
                // A new page repeats the section title with " (continued)".
                title(QStringLiteral(" (continued)"));
            }
            // The marker sits in the 16-point indent; with no marker, the indent is 0 and the
            // marker text is empty.
            text(content_.left(), y_, indent, marker(section.marker, ++index), body, kInk);
            y_ += text(content_.left() + indent, y_, width - indent, item, body, kInk) + 3;
        }
        y_ += 9;
    }

    void closing()
    {
        const QString words = amountInWords(document_.grandTotal, document_.currency);
        const qreal width = content_.width();
        const qreal wordsHeight = textHeight(font(8.5, true), width, words) + 14;
        ensureRoom(wordsHeight);
        text(content_.left(), y_, width, QStringLiteral("AMOUNT IN WORDS"), font(7.5, true), kMuted);
        y_ += 12 + text(content_.left(), y_ + 12, width, words, font(8.5, true), kInk) + 12;
        for (const auto &part : document_.sections) {
            section(part);
        }

        // The signature area sits at the foot of the last page's content, its
        // stamp above the line in the room its column has left: smaller rather
        // than the signature alone on a page of its own.
        const auto &signatory = document_.signatory;
        // 24 points for the line and "Authorised Signatory", plus 24 more when there is a name or
        // title.
        const qreal below = 24 + (signatory.name.isEmpty() && signatory.title.isEmpty() ? 0 : 24);
        constexpr qreal fullStamp = 90;
        constexpr qreal leastStamp = 60;
        // With no letterhead, the content bottom is 786, so a named signatory puts the line at 786
        // − 48 + 10 = 748.
        const qreal lineY = content_.bottom() - below + 10;
        // A new page is started when the content reaches the line, or when the signature column
        // leaves less than 60 points for the stamp; on the new page the column is free from the
        // top.
        if (y_ + 4 > lineY || lineY - 10 - signatureColumnTaken_ < leastStamp) {
            newPage();
        }
        // The stamp is at most 90 points. For example, with the column taken to 650 and the line
        // at 748, it gets 748 − 10 − 650 = 88.
        const qreal stampSize = std::min(fullStamp, lineY - 10 - signatureColumnTaken_);
        const qreal boxWidth = kSignatureWidth;
        const qreal x = content_.right() - boxWidth;
        if (!stamp_.isNull()) {
            QSizeF size = stamp_.size();
            size.scale(stampSize, stampSize, Qt::KeepAspectRatio);
            // Centered in the signature box, with its bottom 4 points above the line.
            const QRectF at(x + (boxWidth - size.width()) / 2, lineY - size.height() - 4, size.width(), size.height());
            painter_.drawImage(at, stamp_);
        }
        painter_.setPen(QPen(kRule, 0.8));
        painter_.drawLine(QPointF(x, lineY), QPointF(content_.right(), lineY));
        qreal nameY = lineY + 2;
        nameY += text(x, nameY, boxWidth, signatory.name, font(8.5, true), kInk, Qt::AlignHCenter);
        nameY += text(x, nameY, boxWidth, signatory.title, font(8), kMuted, Qt::AlignHCenter);
        text(x, nameY, boxWidth, QStringLiteral("Authorised Signatory"), font(8), kMuted, Qt::AlignHCenter);
        // "For" and the issuer's name sit at the line's height on the left, 10 points clear of the
        // signature box.
        text(content_.left(), lineY + 2, content_.width() - boxWidth - 10,
             QStringLiteral("For ") + document_.issuer.name, font(8), kMuted);
    }

    QPdfWriter &writer_;
    const PrintedDocument &document_;
    QPainter painter_;
    std::vector<Column> columns_;
    QImage letterhead_;
    QImage stamp_;
    QRectF letterheadRect_;
    QRectF content_;
    qreal y_ = 0;
    qreal signatureColumnTaken_ = 0;
    int pageNumber_ = 0;
};

} // namespace

QByteArray drawPdf(const PrintedDocument &document, const Stationery &stationery)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch, device units are points, so every constant above is in points.
        writer.setResolution(kDotsPerInch);
        // Zero margins put the coordinates at the paper's edge; all spacing comes from content_.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(document.title + ' ' + document.number);
        writer.setCreator(QStringLiteral("Tamarel"));
        // The writer is destroyed when its scope closes, before the bytes are returned.
        PageWriter(writer, document, stationery).write();
    }
    return bytes;
}

} // namespace tamarel::server::render
