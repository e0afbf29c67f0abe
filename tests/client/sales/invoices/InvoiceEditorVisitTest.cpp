// The invoice editor as the window shows it: every visit starts from what the
// navigation asks, and the screen stays usable in a small window.
#include "OrganizationFixture.h"
#include "WatchingNavigator.h"

#include "core/controls/WheelGuard.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "sales/invoices/editor/InvoiceEditorPage.h"
#include "sales/invoices/editor/InvoiceEditorScreen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

using namespace tamarel;
using sales::LineField;

namespace {

// Builds its context as the gallery does, m_nav before m_window, so screens read their visit from
// this navigator.
class InvoiceEditorVisitTest : public OrganizationTest {
protected:
    QJsonArray invoices()
    {
        return call("GET", QStringLiteral("/api/invoices")).data().toObject().value(u"invoices").toArray();
    }

    WatchingNavigator m_nav;
    app::ClientContext m_window{m_config, m_persistent, m_auth, m_service, m_permissions, m_nav};
};

// One screen serves two visits: the first pass issues, the second saves a draft.
TEST_F(InvoiceEditorVisitTest, NewInvoiceAfterAnIssuedOneStartsEmptyAndSavesAsADraft)
{
    m_nav.navigate(QStringLiteral("/Sales/Createinvoices"));
    sales::InvoiceEditorScreen screen(m_window);
    QString firstNumber;
    for (const bool issueIt : {true, false}) {
        sales::InvoiceEditorPage *page = screen.page();
        ASSERT_NE(page, nullptr);
        auto &editor = page->controller();
        // Each visit must start with no invoice being edited, no lines, no note and no unsaved
        // changes.
        EXPECT_TRUE(editor.editingId().isEmpty());
        EXPECT_TRUE(editor.lines().isEmpty());
        EXPECT_TRUE(editor.customerNote().isEmpty());
        EXPECT_FALSE(core::unsavedChanges().dirty());
        // Waits for a number unlike the previous visit's; on the first pass firstNumber is empty,
        // so this also waits for any number to arrive.
        ASSERT_TRUE(waitUntil([&] { return !editor.rateLoading() && editor.number() != firstNumber; }));
        editor.lines().addProduct();
        editor.lines().setProductField(0, LineField::Desc, QStringLiteral("Ceramic tiles 60x60"));
        editor.lines().setProductField(0, LineField::UnitPrice, QStringLiteral("45"));
        editor.setCustomerNote(QStringLiteral("Thank you for your business!"));
        // Kept so the next visit can tell its own fresh number from this one.
        firstNumber = editor.number();
        if (issueIt)
            editor.issue();
        else
            editor.saveDraft();
        // Issuing or saving ends on the invoice list; the last toast explains a failure.
        ASSERT_TRUE(waitUntil([&] { return m_nav.visits.last() == QStringLiteral("/Sales/Invoices"); }))
            << lastToast().toStdString();
        // Leaving the route drops the page, so the loop reads screen.page() afresh on each pass.
        EXPECT_EQ(screen.page(), nullptr) << "the form left with the visit";
        EXPECT_FALSE(core::unsavedChanges().hasDraft()) << "no guard stays armed over the list";
        // Returning to the create route builds the page for the second pass.
        m_nav.navigate(QStringLiteral("/Sales/Createinvoices"));
    }
    EXPECT_EQ(lastToast(), QStringLiteral("Draft saved"));
    QStringList statuses;
    for (const QJsonValue &invoice : invoices())
        statuses << invoice.toObject().value(u"status").toString();
    // Sorted, since the list's order isn't part of what is checked.
    statuses.sort();
    EXPECT_EQ(statuses, (QStringList{"draft", "unpaid"}));
}

TEST_F(InvoiceEditorVisitTest, SmallWindowShowsTheIssueButtonWholeAndSuggestionsLeaveAddItemFree)
{
    // The item's name begins with the "mar" typed below, so the description field has a suggestion
    // to show.
    ASSERT_TRUE(call("POST", QStringLiteral("/api/stocks/additem"),
                     QJsonObject{{"type", "goods"}, {"name", "Marble slab"}, {"item_code", "MS-1"}, {"unit", "piece"}})
                    .ok());
    m_nav.navigate(QStringLiteral("/Sales/Createinvoices"));
    sales::InvoiceEditorScreen screen(m_window);
    // 800 × 600 less the sidebar and the navigation bar.
    screen.resize(560, 520);
    screen.show();
    sales::InvoiceEditorPage *page = screen.page();
    ASSERT_TRUE(waitUntil([&] { return !page->controller().catalogue().isEmpty(); }));

    QPushButton *issue = nullptr;
    // The button is found by its accessible name.
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("Issue Invoice →"))
            issue = button;
    }
    ASSERT_NE(issue, nullptr);
    auto *viewport = page->findChild<QScrollArea *>()->viewport();
    // The button's rectangle in viewport coordinates must lie fully inside the viewport, visible
    // without scrolling, and be no narrower than its size hint, so its text isn't cut.
    const QRect shown(issue->mapTo(viewport, QPoint(0, 0)), issue->size());
    EXPECT_TRUE(viewport->rect().contains(shown)) << "issue button at " << shown.x() << "," << shown.y();
    EXPECT_GE(issue->width(), issue->sizeHint().width());

    page->controller().lines().addProduct();
    QLineEdit *description = nullptr;
    // The new row's field only appears after layout, so it is polled for, and only a visible one
    // is taken.
    ASSERT_TRUE(waitUntil([&] {
        for (QLineEdit *field : page->findChildren<QLineEdit *>()) {
            if (field->accessibleName() == QStringLiteral("Description") && field->isVisible())
                description = field;
        }
        return description != nullptr;
    }));
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("mar"));
    QAbstractItemView *suggestions = description->completer()->popup();
    ASSERT_TRUE(waitUntil([&] { return suggestions->isVisible(); }));
    QPushButton *add = nullptr;
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("+ Add Item"))
            add = button;
    }
    ASSERT_NE(add, nullptr);
    // The popup is a window of its own, so its geometry is on screen coordinates and the button is
    // mapped to global ones to compare.
    EXPECT_FALSE(suggestions->geometry().intersects(QRect(add->mapToGlobal(QPoint(0, 0)), add->size())));
}

TEST(WheelGuard, WheelChangesANumberOnlyWhileItHasFocus)
{
    core::installWheelGuard(*qApp);
    QScrollArea area;
    // The scroll area takes ownership of the box once it is set as its widget.
    auto *box = new QSpinBox;
    box->setRange(0, 100);
    box->setValue(10);
    area.setWidget(box);
    area.show();
    const auto turn = [box] {
        // One notch up (angle delta 120) at point 5,5 of the box, sent straight to it.
        QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    };
    turn();
    EXPECT_EQ(box->value(), 10);
    EXPECT_NE(box->focusPolicy(), Qt::WheelFocus) << "a turn of the wheel never hands it the focus";
    // The window is made active first, since focus only reaches a widget in the active window.
    QApplication::setActiveWindow(&area);
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    turn();
    // With focus, one notch moves the value by its single step: 10 becomes 11.
    EXPECT_EQ(box->value(), 11);
}

} // namespace
