#include "server/render/PdfRenderer.h"

#include "server/render/AmountInWords.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>

namespace tamarel::server::render {

namespace {

// Points: the writer runs at 72 dots per inch, so A4 is 595 × 842.
constexpr int kDotsPerInch = 72;
constexpr qreal kSideMargin = 40;
constexpr qreal kPlainMargin = 40; // top and bottom without a letterhead
constexpr qreal kShareGap = 10;    // between a letterhead share and the content
constexpr qreal kFooterHeight = 16;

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
    return f;
}

QString rateText(double rate)
{
    return QString::number(rate, 'g', 4) + '%';
}

struct Column {
    QString title;
    qreal width; // share of the table width
    Qt::Alignment align;
};

const std::array<Column, 8> kColumns{{
    {QStringLiteral("#"), 0.05, Qt::AlignHCenter},
    {QStringLiteral("Description"), 0.31, Qt::AlignLeft},
    {QStringLiteral("Qty"), 0.07, Qt::AlignRight},
    {QStringLiteral("Unit Price"), 0.12, Qt::AlignRight},
    {QStringLiteral("Discount"), 0.11, Qt::AlignRight},
    {QStringLiteral("VAT %"), 0.08, Qt::AlignRight},
    {QStringLiteral("VAT"), 0.11, Qt::AlignRight},
    {QStringLiteral("Amount"), 0.15, Qt::AlignRight},
}};

class PageWriter {
public:
    PageWriter(QPdfWriter &writer, const PrintedDocument &document, const Stationery &stationery)
        : writer_(writer)
        , document_(document)
        , painter_(&writer)
    {
        letterhead_.loadFromData(stationery.letterhead);
        stamp_.loadFromData(stationery.stamp);
        const QSizeF page = writer.pageLayout().fullRectPoints().size();
        page_ = QRectF(QPointF(0, 0), page);
        const qreal top = letterhead_.isNull() ? kPlainMargin : page.height() * stationery.topShare / 100.0 + kShareGap;
        const qreal bottom =
            letterhead_.isNull() ? kPlainMargin : page.height() * stationery.bottomShare / 100.0 + kShareGap;
        content_ =
            QRectF(kSideMargin, top, page.width() - 2 * kSideMargin, page.height() - top - bottom - kFooterHeight);
        painter_.setRenderHint(QPainter::Antialiasing);
        startPage();
    }

    void write()
    {
        heading();
        parties();
        linesTable();
        summary();
        closing();
        painter_.end();
    }

private:
    void startPage()
    {
        ++pageNumber_;
        if (!letterhead_.isNull()) {
            painter_.drawImage(page_, letterhead_);
        }
        painter_.setFont(font(7));
        painter_.setPen(kMuted);
        const QRectF footer(content_.left(), content_.bottom() + 4, content_.width(), kFooterHeight - 4);
        painter_.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, document_.title + ' ' + document_.number);
        painter_.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1").arg(pageNumber_));
        y_ = content_.top();
    }

    void newPage()
    {
        writer_.newPage();
        startPage();
    }

    // Starts a new page when `height` no longer fits on this one.
    bool ensureRoom(qreal height)
    {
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
        return QFontMetricsF(f).boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text).height();
    }

    // Draws wrapped text at (x, y) and answers its height.
    qreal text(qreal x, qreal y, qreal width, const QString &value, const QFont &f, const QColor &color,
               Qt::Alignment align = Qt::AlignLeft)
    {
        const qreal height = textHeight(f, width, value);
        painter_.setFont(f);
        painter_.setPen(color);
        painter_.drawText(QRectF(x, y, width, height), int(align | Qt::AlignTop | Qt::TextWordWrap), value);
        return height;
    }

    void heading()
    {
        const qreal half = content_.width() / 2;
        const qreal left = content_.left();
        qreal leftY = y_;
        const auto &issuer = document_.issuer;
        leftY += text(left, leftY, half - 10, issuer.name, font(13, true), kInk);
        leftY += text(left, leftY + 2, half - 10, issuer.address, font(8.5), kMuted) + 2;
        if (!issuer.trn.isEmpty()) {
            leftY += text(left, leftY + 2, half - 10, QStringLiteral("TRN: ") + issuer.trn, font(8.5, true), kInk) + 2;
        }

        qreal rightY = y_;
        const qreal right = left + half;
        rightY += text(right, rightY, half, document_.title, font(20, true), kAccent, Qt::AlignRight);
        rightY += text(right, rightY + 2, half, document_.number, font(11, true), kInk, Qt::AlignRight) + 8;
        for (const auto &[label, value] : document_.facts) {
            text(right, rightY, half * 0.55, label, font(8.5), kMuted, Qt::AlignRight);
            rightY += text(right + half * 0.58, rightY, half * 0.42, value, font(8.5, true), kInk, Qt::AlignRight) + 3;
        }
        y_ = std::max(leftY, rightY) + 14;
        painter_.setPen(QPen(kRule, 0.8));
        painter_.drawLine(QPointF(left, y_), QPointF(content_.right(), y_));
        y_ += 12;
    }

    void parties()
    {
        const auto &party = document_.counterparty;
        const qreal width = content_.width() / 2;
        qreal y = y_;
        y += text(content_.left(), y, width, document_.counterpartyLabel.toUpper(), font(7.5, true), kMuted) + 3;
        y += text(content_.left(), y, width, party.name, font(11, true), kInk) + 2;
        y += text(content_.left(), y, width, party.address, font(8.5), kMuted);
        if (!party.trn.isEmpty()) {
            y += text(content_.left(), y + 3, width, QStringLiteral("TRN: ") + party.trn, font(8.5, true), kInk) + 3;
        }
        y_ = y + 16;
    }

    std::array<QRectF, kColumns.size()> cells(qreal y, qreal height) const
    {
        std::array<QRectF, kColumns.size()> rects;
        qreal x = content_.left();
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            const qreal width = content_.width() * kColumns[i].width;
            rects[i] = QRectF(x + 4, y, width - 8, height);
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
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            painter_.drawText(rects[i], int(kColumns[i].align | Qt::AlignVCenter), kColumns[i].title);
        }
        y_ += height;
    }

    void linesTable()
    {
        ensureRoom(60);
        tableHeader();
        const auto body = font(8.5);
        int index = 0;
        for (const auto &line : document_.lines) {
            ++index;
            const QString values[] = {QString::number(index),
                                      line.description,
                                      line.quantity,
                                      moneyText(line.unitPrice),
                                      line.discount ? moneyText(line.discount) : QStringLiteral("—"),
                                      rateText(line.taxRate),
                                      moneyText(line.tax),
                                      moneyText(line.total)};
            const qreal descriptionWidth = content_.width() * kColumns[1].width - 8;
            const qreal height = std::max<qreal>(18, textHeight(body, descriptionWidth, line.description) + 8);
            if (ensureRoom(height)) {
                tableHeader();
            }
            if (index % 2 == 0) {
                painter_.fillRect(QRectF(content_.left(), y_, content_.width(), height), kBand);
            }
            painter_.setFont(body);
            painter_.setPen(kInk);
            const auto rects = cells(y_ + 4, height - 8);
            for (std::size_t i = 0; i < kColumns.size(); ++i) {
                painter_.drawText(rects[i], int(kColumns[i].align | Qt::AlignTop | Qt::TextWordWrap), values[i]);
            }
            y_ += height;
            painter_.setPen(QPen(kRule, 0.5));
            painter_.drawLine(QPointF(content_.left(), y_), QPointF(content_.right(), y_));
        }
        y_ += 14;
    }

    // VAT by rate on the left, the totals on the right, side by side.
    void summary()
    {
        std::vector<std::pair<QString, money::Fils>> totals{{QStringLiteral("Subtotal"), document_.subtotal}};
        if (document_.discountTotal != 0) {
            totals.emplace_back(QStringLiteral("Discount"), -document_.discountTotal);
        }
        totals.emplace_back(QStringLiteral("Total VAT"), document_.taxTotal);
        constexpr qreal row = 16;
        const qreal totalsHeight = row * (totals.size() + document_.settlement.size()) + 26;
        const qreal vatHeight = row * (document_.vatSummary.size() + 2);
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
        for (const auto &[label, amount] : totals) {
            text(x, ty, totalsWidth * 0.55, label, font(9), kMuted);
            text(x + totalsWidth * 0.45, ty, totalsWidth * 0.55, moneyText(amount), font(9), kInk, Qt::AlignRight);
            ty += row;
        }
        const QRectF grand(x - 6, ty + 2, totalsWidth + 6, 22);
        painter_.fillRect(grand, kAccent);
        painter_.setFont(font(10, true));
        painter_.setPen(Qt::white);
        painter_.drawText(grand.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Grand Total"));
        painter_.drawText(grand.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                          document_.currency + ' ' + moneyText(document_.grandTotal));
        ty += 30;
        for (const auto &[label, amount] : document_.settlement) {
            text(x, ty, totalsWidth * 0.55, label, font(9), kMuted);
            text(x + totalsWidth * 0.45, ty, totalsWidth * 0.55, moneyText(amount), font(9, true), kInk,
                 Qt::AlignRight);
            ty += row;
        }
        y_ = std::max(y, ty) + 10;
    }

    void closing()
    {
        const QString words = amountInWords(document_.grandTotal, document_.currency);
        const qreal width = content_.width();
        const qreal wordsHeight = textHeight(font(8.5, true), width, words) + 14;
        ensureRoom(wordsHeight);
        text(content_.left(), y_, width, QStringLiteral("AMOUNT IN WORDS"), font(7.5, true), kMuted);
        y_ += 12 + text(content_.left(), y_ + 12, width, words, font(8.5, true), kInk) + 12;

        if (!document_.notes.isEmpty()) {
            const qreal notesHeight = textHeight(font(8.5), width, document_.notes) + 14;
            ensureRoom(notesHeight);
            text(content_.left(), y_, width, QStringLiteral("NOTES"), font(7.5, true), kMuted);
            y_ += 12 + text(content_.left(), y_ + 12, width, document_.notes, font(8.5), kInk) + 12;
        }

        // The signature area sits at the foot of the last page's content.
        constexpr qreal stampSize = 90;
        constexpr qreal signatureHeight = stampSize + 24;
        ensureRoom(signatureHeight);
        const qreal boxWidth = 180;
        const qreal x = content_.right() - boxWidth;
        const qreal lineY = content_.bottom() - 14;
        if (!stamp_.isNull()) {
            QSizeF size = stamp_.size();
            size.scale(stampSize, stampSize, Qt::KeepAspectRatio);
            const QRectF at(x + (boxWidth - size.width()) / 2, lineY - size.height() - 4, size.width(), size.height());
            painter_.drawImage(at, stamp_);
        }
        painter_.setPen(QPen(kRule, 0.8));
        painter_.drawLine(QPointF(x, lineY), QPointF(content_.right(), lineY));
        text(x, lineY + 2, boxWidth, QStringLiteral("Authorised Signatory"), font(8), kMuted, Qt::AlignHCenter);
        text(content_.left(), lineY + 2, content_.width() - boxWidth - 10,
             QStringLiteral("For ") + document_.issuer.name, font(8), kMuted);
    }

    QPdfWriter &writer_;
    const PrintedDocument &document_;
    QPainter painter_;
    QImage letterhead_;
    QImage stamp_;
    QRectF page_;
    QRectF content_;
    qreal y_ = 0;
    int pageNumber_ = 0;
};

} // namespace

QString moneyText(money::Fils amount)
{
    const bool negative = amount < 0;
    const auto magnitude = negative ? -amount : amount;
    QString units = QString::number(magnitude / 100);
    for (auto at = units.size() - 3; at > 0; at -= 3) {
        units.insert(at, ',');
    }
    return (negative ? QStringLiteral("-") : QString()) + units + '.' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar('0'));
}

QByteArray renderPdf(const PrintedDocument &document, const Stationery &stationery)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kDotsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(document.title + ' ' + document.number);
        writer.setCreator(QStringLiteral("Tamarel"));
        PageWriter(writer, document, stationery).write();
    }
    return bytes;
}

} // namespace tamarel::server::render
