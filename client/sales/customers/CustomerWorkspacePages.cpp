// The seven tabs of the customer workspace.
#include "sales/customers/CustomerWorkspace.h"

#include "core/controls/ElidingLabel.h"
#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "kit/widgets/Controls.h"
#include "platform/print/PdfModule.h"
#include "sales/customers/CustomerRecord.h"
#include "sales/customers/WorkspaceControls.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::sales {

using kit::makeButton;
using kit::makeLabel;
using Fact = CustomerWorkspaceModel::Fact;

namespace {

// Side of the square preview label. PDFs are rendered at twice this size, and pictures are scaled
// into it less 18 pixels each way.
constexpr QSize kPreviewSize{120, 120};

// A bordered box with a column inside.
QFrame *box(QWidget *parent, QVBoxLayout **column, const QString &role = QStringLiteral("figureBox"))
{
    // The role property is what styles the frame: callers pass 'inset' for list rows and keep the
    // default for figure boxes. The column reaches callers through the out-parameter so they can
    // fill it.
    auto *frame = new QFrame(parent);
    frame->setProperty("role", role);
    *column = new QVBoxLayout(frame);
    (*column)->setContentsMargins(14, 12, 14, 12);
    (*column)->setSpacing(4);
    (*column)->setAlignment(Qt::AlignTop);
    return frame;
}

QLabel *wrapped(const QString &text, const QString &role, QWidget *parent)
{
    auto *label = makeLabel(text, role, parent);
    // Used for notes, hints and explanations whose length is not bounded, so they break over lines
    // instead of widening the page.
    label->setWordWrap(true);
    return label;
}

// A status in the colours of the invoice status `key`.
QLabel *statusBadge(const QString &text, const QString &key, QWidget *parent)
{
    auto *label = makeLabel(text, QStringLiteral("statusBadge"), parent);
    // The status property picks the colours. Callers reuse invoice status keys such as overdue,
    // paid, partial and draft for other meanings too.
    label->setProperty("status", key);
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

// Label on the left, value on the right, one row per fact.
QFrame *factBox(const QString &title, const QList<Fact> &facts, QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QFrame *frame = box(parent, &column);
    // An empty title skips the header and the spacing under it.
    if (!title.isEmpty()) {
        column->addWidget(makeLabel(title, QStringLiteral("sectionLabel"), frame));
        column->addSpacing(4);
    }
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // Values sit in the stretching second column, right-aligned and selectable by mouse so amounts
    // can be copied.
    grid->setColumnStretch(1, 1);
    for (int row = 0; row < facts.size(); ++row) {
        grid->addWidget(makeLabel(facts[row].label, QStringLiteral("muted"), frame), row, 0);
        auto *value = makeLabel(facts[row].value, QStringLiteral("factValue"), frame);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row, 1);
    }
    column->addLayout(grid);
    return frame;
}

// A headline figure: its name, the amount and a note under it.
QFrame *figureBox(const Fact &fact, QWidget *parent, QVBoxLayout **column = nullptr)
{
    // When column is given, the caller receives the inner layout so it can add more lines under
    // the note.
    QVBoxLayout *inner = nullptr;
    QFrame *frame = box(parent, &inner);
    inner->addWidget(makeLabel(fact.label, QStringLiteral("sectionLabel"), frame));
    inner->addWidget(new core::ElidingLabel(fact.value, QStringLiteral("figure"), frame));
    if (!fact.note.isEmpty())
        inner->addWidget(wrapped(fact.note, QStringLiteral("hint"), frame));
    if (column)
        *column = inner;
    return frame;
}

} // namespace

void CustomerWorkspace::fillOverview()
{
    QWidget *area = m_contentArea;
    auto *contacts = new QHBoxLayout;
    contacts->setSpacing(10);
    // Two cards, e-mail and phone, share the row equally through stretch 1.
    for (const Fact &card : m_model.contactCards()) {
        QVBoxLayout *column = nullptr;
        QFrame *frame = box(area, &column);
        column->addWidget(makeLabel(card.label, QStringLiteral("sectionLabel"), frame));
        column->addWidget(new core::ElidingLabel(card.value, QStringLiteral("factValue"), frame));
        contacts->addWidget(frame, 1);
    }
    m_content->addLayout(contacts);

    auto *figures = new QGridLayout;
    figures->setSpacing(10);
    figures->setColumnStretch(0, 1);
    figures->setColumnStretch(1, 1);
    // Outstanding and Unused Credits are always the first two boxes; Available Credit is added
    // only when credit notes were loaded.
    QList<QFrame *> boxes{figureBox(m_model.outstanding(), area), figureBox(m_model.unusedCredits(), area)};
    if (const auto credit = m_model.availableCredit()) {
        QVBoxLayout *column = nullptr;
        boxes << figureBox({QStringLiteral("Available Credit"), credit->available, credit->ready}, area, &column);
        // The extra line goes into the column handed back by figureBox and is parented on the box
        // just appended.
        column->addWidget(
            wrapped(QStringLiteral("Applied ") + credit->applied + QStringLiteral(" · Pending ") + credit->pending,
                    QStringLiteral("hint"), boxes.last()));
    }
    // Two boxes per row: with three boxes, index 2 lands in row 1, column 0, and the right cell of
    // that row stays empty.
    for (int i = 0; i < boxes.size(); ++i)
        figures->addWidget(boxes[i], i / 2, i % 2);
    m_content->addLayout(figures);

    const CreditLimitView limit = m_model.creditLimit();
    // Drawn only when the credit limit view says so; an OVER LIMIT badge borrows the overdue
    // colours.
    if (limit.shown) {
        QVBoxLayout *column = nullptr;
        QFrame *frame = box(area, &column);
        column->setSpacing(8);
        auto *top = new QHBoxLayout;
        top->addWidget(makeLabel(QStringLiteral("Credit Limit"), QStringLiteral("sectionLabel"), frame), 1);
        if (limit.overLimit)
            top->addWidget(statusBadge(QStringLiteral("OVER LIMIT"), QStringLiteral("overdue"), frame));
        column->addLayout(top);
        auto *amounts = new QHBoxLayout;
        amounts->addWidget(makeLabel(limit.used, QStringLiteral("factValue"), frame));
        amounts->addWidget(makeLabel(QStringLiteral("of ") + limit.limit, QStringLiteral("muted"), frame));
        amounts->addStretch();
        amounts->addWidget(makeLabel(QString::number(limit.percent) + u'%', QStringLiteral("factValue"), frame));
        column->addLayout(amounts);
        column->addWidget(new UsageBar(limit.percent, limit.tone, frame));
        column->addWidget(wrapped(limit.breakdown, QStringLiteral("hint"), frame));
        m_content->addWidget(frame);
    }

    m_content->addWidget(factBox({}, m_model.details(), area));
    // notes() is trimmed, so notes of whitespace only leave out the box.
    if (!m_model.notes().isEmpty()) {
        QVBoxLayout *column = nullptr;
        QFrame *frame = box(area, &column);
        column->addWidget(makeLabel(QStringLiteral("Notes"), QStringLiteral("sectionLabel"), frame));
        column->addWidget(wrapped(m_model.notes(), QString(), frame));
        m_content->addWidget(frame);
    }
}

void CustomerWorkspace::fillInvoices()
{
    const QList<CustomerTimelineEntry> entries = m_model.timeline();
    // An empty timeline shows a single line of text instead of rows.
    if (entries.isEmpty()) {
        emptyText(QStringLiteral("No transactions yet"));
        return;
    }
    for (const CustomerTimelineEntry &entry : entries) {
        QVBoxLayout *column = nullptr;
        QFrame *frame = box(m_contentArea, &column, QStringLiteral("inset"));
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(new core::ElidingLabel(entry.title, QStringLiteral("factValue"), frame), 1);
        top->addWidget(makeLabel(entry.amount, QStringLiteral("factValue"), frame));
        column->addLayout(top);
        auto *bottom = new QHBoxLayout;
        bottom->setSpacing(8);
        // Any kind other than payment or credit note is labelled Invoice.
        QString kind = QStringLiteral("Invoice");
        if (entry.kind == CustomerTimelineEntry::Kind::Payment)
            kind = QStringLiteral("Payment");
        else if (entry.kind == CustomerTimelineEntry::Kind::CreditNote)
            kind = QStringLiteral("Credit note");
        const QString date = entry.date.isEmpty() ? QStringLiteral("—") : core::formatDate(entry.date);
        bottom->addWidget(new core::ElidingLabel(kind + QStringLiteral(" · ") + date, QStringLiteral("muted"), frame),
                          1);
        // Payments show no note; invoices and credit notes do.
        if (entry.kind != CustomerTimelineEntry::Kind::Payment)
            bottom->addWidget(makeLabel(entry.note, QStringLiteral("hint"), frame));
        bottom->addWidget(statusBadge(entry.label, entry.badge, frame));
        column->addLayout(bottom);
        // Extra details are joined on one wrapped line with middle dots.
        if (!entry.details.isEmpty())
            column->addWidget(wrapped(entry.details.join(QStringLiteral(" · ")), QStringLiteral("hint"), frame));
        m_content->addWidget(frame);
    }
}

void CustomerWorkspace::fillPayments()
{
    QWidget *area = m_contentArea;
    // Aging buckets come first in rows of three, then a totals box, then one row per open invoice
    // and a closing total. When nothing is open, the buckets and totals still show above the empty
    // text.
    const CustomerAging aging = m_model.aging();
    auto *buckets = new QGridLayout;
    buckets->setSpacing(8);
    const int perRow = 3;
    for (int i = 0; i < aging.buckets.size(); ++i) {
        const AgingBucket &bucket = aging.buckets[i];
        QVBoxLayout *column = nullptr;
        QFrame *frame = box(area, &column);
        column->setContentsMargins(10, 10, 10, 10);
        column->addWidget(makeLabel(bucket.label, QStringLiteral("hint"), frame));
        column->addWidget(new core::ElidingLabel(core::formatAed(bucket.amount), QStringLiteral("factValue"), frame));
        column->addWidget(makeLabel(QString::number(bucket.count) +
                                        (bucket.count == 1 ? QStringLiteral(" invoice") : QStringLiteral(" invoices")),
                                    QStringLiteral("figureSmall"), frame));
        // Bucket i lands at row i / 3 and column i % 3, so the fourth bucket starts the second
        // row.
        buckets->addWidget(frame, i / perRow, i % perRow);
    }
    for (int c = 0; c < perRow; ++c)
        buckets->setColumnStretch(c, 1);
    m_content->addLayout(buckets);

    // Amounts on this page are formatted with AED as the currency code, whatever the customer's
    // own currency.
    const QString money = QStringLiteral("AED");
    QList<Fact> totals{{QStringLiteral("Total Invoiced"), core::formatMoney(aging.invoiced, money), {}},
                       {QStringLiteral("Total Paid"), core::formatMoney(aging.paid, money), {}},
                       {QStringLiteral("Balance Outstanding"), core::formatMoney(aging.outstanding, money), {}}};
    QFrame *totalsBox = factBox({}, totals, area);
    // A reversed total above zero is appended to the totals box's own column layout, under its
    // grid.
    if (aging.reversed > 0)
        totalsBox->layout()->addWidget(wrapped(core::formatMoney(aging.reversed, money) + QStringLiteral(" reversed"),
                                               QStringLiteral("hint"), totalsBox));
    m_content->addWidget(totalsBox);

    if (aging.open.isEmpty()) {
        emptyText(QStringLiteral("No outstanding balance"));
        return;
    }
    for (const OpenInvoice &invoice : aging.open) {
        QVBoxLayout *column = nullptr;
        QFrame *frame = box(area, &column, QStringLiteral("inset"));
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(new core::ElidingLabel(invoice.number, QStringLiteral("factValue"), frame), 1);
        // Above zero days overdue the badge takes the overdue colours; otherwise it takes the paid
        // colours, with whatever overdueText gives for that count.
        top->addWidget(statusBadge(overdueText(invoice.daysOverdue),
                                   invoice.daysOverdue > 0 ? QStringLiteral("overdue") : QStringLiteral("paid"),
                                   frame));
        top->addWidget(makeLabel(core::formatMoney(invoice.balance, money), QStringLiteral("factValue"), frame));
        column->addLayout(top);
        const QString issued = invoice.issueDate.isEmpty() ? QStringLiteral("—") : core::formatDate(invoice.issueDate);
        const QString due = invoice.dueDate.isEmpty() ? QStringLiteral("—") : core::formatDate(invoice.dueDate);
        column->addWidget(new core::ElidingLabel(QStringLiteral("Issued ") + issued + QStringLiteral(" · Due ") + due,
                                                 QStringLiteral("muted"), frame));
        m_content->addWidget(frame);
    }
    m_content->addWidget(
        factBox({}, {{QStringLiteral("Total Outstanding"), core::formatMoney(aging.outstanding, money), {}}}, area));
}

void CustomerWorkspace::fillStatement()
{
    m_content->addWidget(factBox({}, m_model.statement(), m_contentArea));
    const QList<Fact> tax = m_model.taxBreakdown();
    // The tax box appears only when taxBreakdown is non-empty, that is, when a positive balance is
    // owed.
    if (!tax.isEmpty())
        m_content->addWidget(factBox(QStringLiteral("Tax Breakdown — included in balance"), tax, m_contentArea));
}

void CustomerWorkspace::fillProcured()
{
    const auto orders = m_model.purchaseOrders();
    // With no purchase orders, a centred box explains what would appear here instead of showing an
    // empty summary.
    if (orders.isEmpty()) {
        QVBoxLayout *column = nullptr;
        QFrame *frame = box(m_contentArea, &column, QStringLiteral("inset"));
        column->setContentsMargins(16, 18, 16, 18);
        column->setSpacing(6);
        // Title and explanation get the same centred, wrapped treatment, so they are looped over
        // as pairs of text and role.
        for (const auto &[text, role] :
             {std::pair{QStringLiteral("Nothing procured for this customer"), QStringLiteral("factValue")},
              std::pair{QStringLiteral("Back-to-back purchase orders raised from this customer's sales orders appear "
                                       "here."),
                        QStringLiteral("muted")}}) {
            QLabel *line = wrapped(text, role, frame);
            line->setAlignment(Qt::AlignCenter);
            column->addWidget(line);
        }
        m_content->addWidget(frame);
        return;
    }
    // The count and total line sits above the order rows.
    m_content->addWidget(makeLabel(m_model.procuredSummary(), QStringLiteral("factValue"), m_contentArea));
    for (const auto &order : orders) {
        QVBoxLayout *column = nullptr;
        QFrame *frame = box(m_contentArea, &column, QStringLiteral("inset"));
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(
            new core::ElidingLabel(QStringLiteral("PO # ") + order.number, QStringLiteral("factValue"), frame), 1);
        // Every order's status badge uses the draft colours, whatever the status value is.
        top->addWidget(statusBadge(order.status, QStringLiteral("draft"), frame));
        column->addLayout(top);
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(12);
        const QList<Fact> facts{{QStringLiteral("Vendor"), order.vendor, {}},
                                {QStringLiteral("From SO"), order.fromSo, {}},
                                {QStringLiteral("Total"), order.total, {}},
                                {QStringLiteral("Date"), order.date, {}}};
        // Four columns of equal stretch, with labels on row 0 and values on row 1.
        for (int i = 0; i < facts.size(); ++i) {
            grid->addWidget(makeLabel(facts[i].label, QStringLiteral("hint"), frame), 0, i);
            grid->addWidget(new core::ElidingLabel(facts[i].value, {}, frame), 1, i);
            grid->setColumnStretch(i, 1);
        }
        column->addLayout(grid);
        m_content->addWidget(frame);
    }
}

void CustomerWorkspace::fillContacts()
{
    const QJsonArray persons = m_model.contactPersons();
    // One card per contact person with the name and whichever of e-mail and phone are not blank.
    for (const QJsonValue &value : persons) {
        const QJsonObject person = value.toObject();
        QVBoxLayout *column = nullptr;
        QFrame *frame = box(m_contentArea, &column, QStringLiteral("inset"));
        column->addWidget(new core::ElidingLabel(person.value(u"name").toString(), QStringLiteral("factValue"), frame));
        QStringList reach;
        for (QStringView key : {u"email", u"phone"}) {
            const QString text = person.value(key).toString().trimmed();
            if (!text.isEmpty())
                reach << text;
        }
        if (!reach.isEmpty())
            column->addWidget(
                new core::ElidingLabel(reach.join(QStringLiteral(" · ")), QStringLiteral("muted"), frame));
        m_content->addWidget(frame);
    }
    // With contacts, the Edit Customer button follows the list, left-aligned. Without contacts, it
    // sits inside a centred empty-state box built below.
    if (!persons.isEmpty()) {
        auto *edit = makeButton(QStringLiteral("Edit Customer"), {}, m_contentArea);
        // The button calls editCustomer on the model, which navigates to this customer's edit
        // page.
        connect(edit, &QPushButton::clicked, &m_model, &CustomerWorkspaceModel::editCustomer);
        m_content->addWidget(edit, 0, Qt::AlignLeft);
        return;
    }
    QVBoxLayout *column = nullptr;
    QFrame *frame = box(m_contentArea, &column, QStringLiteral("inset"));
    column->setContentsMargins(16, 18, 16, 18);
    column->setSpacing(6);
    auto *title = makeLabel(QStringLiteral("No contact persons"), QStringLiteral("factValue"), frame);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *hint = wrapped(QStringLiteral("Contact persons can be added when editing this customer."),
                         QStringLiteral("muted"), frame);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    auto *edit = makeButton(QStringLiteral("Edit Customer"), {}, frame);
    connect(edit, &QPushButton::clicked, &m_model, &CustomerWorkspaceModel::editCustomer);
    column->addSpacing(4);
    column->addWidget(edit, 0, Qt::AlignCenter);
    m_content->addWidget(frame);
}

void CustomerWorkspace::fillDocuments()
{
    const auto documents = m_model.documents();
    // Each document row holds a preview on the left, then name, kind and size, the upload date, a
    // status badge and, when a file id exists, a Download button.
    if (documents.isEmpty()) {
        emptyText(QStringLiteral("No documents uploaded"));
        return;
    }
    for (int i = 0; i < documents.size(); ++i) {
        const auto &document = documents[i];
        auto *frame = new QFrame(m_contentArea);
        frame->setProperty("role", QStringLiteral("inset"));
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        row->addWidget(previewOf(i, document, frame), 0, Qt::AlignTop);
        auto *text = new QVBoxLayout;
        text->setSpacing(4);
        text->addWidget(new core::ElidingLabel(document.name, QStringLiteral("factValue"), frame));
        text->addWidget(new core::ElidingLabel(document.kind + QStringLiteral(" · ") + document.size,
                                               QStringLiteral("muted"), frame));
        text->addWidget(
            new core::ElidingLabel(QStringLiteral("Uploaded ") + document.uploaded, QStringLiteral("hint"), frame));
        auto *actions = new QHBoxLayout;
        actions->setSpacing(8);
        // Only the status 'uploaded' gets the paid colours; any other, including the default
        // 'pending', gets partial.
        actions->addWidget(
            statusBadge(customerStatusLabel(document.status),
                        document.status == u"uploaded" ? QStringLiteral("paid") : QStringLiteral("partial"), frame));
        actions->addStretch();
        if (!document.fileId.isEmpty()) {
            auto *download = makeButton(QStringLiteral("Download"), {}, frame);
            // The lambda captures the row index, so the model reads the document at that index
            // when clicked. QFileDialog::saveFileContent then asks the user where to store the
            // bytes under the given name.
            connect(download, &QPushButton::clicked, &m_model, [this, i] {
                m_model.downloadDocument(
                    i, [](const QByteArray &bytes, const QString &name) { QFileDialog::saveFileContent(bytes, name); });
            });
            actions->addWidget(download);
        }
        text->addStretch();
        text->addLayout(actions);
        row->addLayout(text, 1);
        m_content->addWidget(frame);
    }
}

// Builds the preview label for one document. Decoded pixmaps are cached in m_previews by file id,
// so each file is decoded or rendered once; the model's bytes are asked for only until then.
QWidget *CustomerWorkspace::previewOf(int index, const CustomerWorkspaceModel::DocumentLine &document, QWidget *parent)
{
    auto *preview = makeLabel({}, QStringLiteral("imagePreview"), parent);
    preview->setFixedSize(kPreviewSize);
    preview->setAlignment(Qt::AlignCenter);
    preview->setWordWrap(true);
    // Documents whose name is neither an image nor a PDF get a text box in the emptyBox style.
    if (document.preview == CustomerWorkspaceModel::Preview::None) {
        preview->setText(QStringLiteral("Preview not available for this file type."));
        preview->setProperty("role", QStringLiteral("emptyBox"));
        return preview;
    }
    if (!m_previews.contains(document.fileId)) {
        const auto bytes = m_model.previewBytes(index);
        // No bytes yet means the download is still in flight. Nothing is cached in that case, so a
        // later call asks the model again.
        if (!bytes) {
            preview->setText(QStringLiteral("Loading…"));
            return preview;
        }
        QImage image;
        if (document.preview == CustomerWorkspaceModel::Preview::Image) {
            image = QImage::fromData(*bytes);
        } else {
            // Only the first page is rendered, at twice the preview size, so it can be scaled down
            // sharply on high-density screens.
            const QImage rendered = platform::renderPdfPage(*bytes, 0, kPreviewSize * 2);
            if (!rendered.isNull()) {
                // Pages are paper: white under the page's own transparent ground, in both palettes.
                image = QImage(rendered.size(), QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter(&image).drawImage(0, 0, rendered);
            }
        }
        // A failed decode or render, empty bytes included, is cached as a null pixmap so it is not
        // retried, and it then shows the not-available text.
        m_previews.insert(document.fileId, image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    }
    const QPixmap pixmap = m_previews.value(document.fileId);
    if (pixmap.isNull()) {
        preview->setText(QStringLiteral("Preview not available for this file type."));
        return preview;
    }
    // The target is the label less 18 pixels each way, in device pixels, keeping aspect ratio. At
    // a ratio of 2 it is 204 by 204, and tagging the result with ratio 2 draws it at 102 logical
    // pixels.
    const QSize room = kPreviewSize - QSize(18, 18);
    QPixmap shown = pixmap.scaled(room * preview->devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(preview->devicePixelRatioF());
    preview->setPixmap(shown);
    return preview;
}

} // namespace tamarel::sales
