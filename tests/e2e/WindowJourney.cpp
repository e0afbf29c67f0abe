/*
 * Implements the WindowJourney fixture: the constructor points the built-in configuration at the
 * live service, and SetUp styles, shows and starts the client shell. Its helpers find controls by
 * visible words or accessible names, using WindowDriver's visible() and its lookups. They poll
 * through QTest::qWaitFor for up to kWaitMs, then act with simulated mouse and key events. The
 * sign-up, sign-in and organization steps chain these helpers. They share one password, and the
 * one-time codes they enter are read from m_live. Every helper needs SetUp to have created m_shell
 * first.
 */
#include "WindowJourney.h"

#include "shell/assets/AssetTable.h"

#include "core/controls/AppDatePicker.h"
#include "core/controls/CustomSelect.h"
#include "core/notify/ToastHost.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

namespace tamarel::e2e {

namespace {

// Used by both signUp and signIn, so an account made by one can be signed into by the other.
const QString kPassword = QStringLiteral("Str0ng!pass");

// Only for failure messages: lists the accessible names of the visible line fields, with an empty
// entry for an unnamed field.
QString fieldNames()
{
    QStringList names;
    for (QLineEdit *e : visible<QLineEdit>())
        names << e->accessibleName();
    return names.join(u',');
}

} // namespace

// m_live is declared before m_config in the class, so it is already running and has its URL when
// the body reads it.
WindowJourney::WindowJourney(bool oneTimeCodes, QSize windowSize)
    : m_live(oneTimeCodes)
    , m_windowSize(windowSize)
{
    m_config = shell::AppConfig::builtIn();
    m_config.serviceUrl = m_live.url().toString();
}

void WindowJourney::SetUp()
{
    // An invalid URL means the live service never started; the shell is not built then.
    ASSERT_TRUE(m_live.url().isValid()) << "tamarel-server did not start";
    // The window is styled as the product styles it: the entry rules first, the whole
    // light sheet from the first screen past them.
    const auto sheet = assets::AssetTable::embedded().read(QStringLiteral("/styles/light.qss"));
    ASSERT_TRUE(sheet.ok());
    m_style = std::make_unique<app::AppStyle>(*qApp);
    m_style->setSheet(QString::fromUtf8(sheet.data));
    // m_home is declared before m_persistent, so the FileStore's path already lies inside the
    // temporary home.
    m_shell = std::make_unique<app::ClientShell>(m_config, m_persistent, m_secrets, m_home.filePath("service"));
    m_style->track(m_shell->window());
    m_shell->window().resize(m_windowSize);
    m_shell->window().show();
    // Typed keys and shortcuts reach an active window only, as on a desktop.
    QApplication::setActiveWindow(&m_shell->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_shell->window()));
    QSignalSpy ready(m_shell.get(), &app::ClientShell::ready);
    m_shell->start();
    // count() catches a ready emitted synchronously inside start(), for which wait() would sit
    // waiting for a second emission.
    ASSERT_TRUE(ready.count() > 0 || ready.wait(kWaitMs));
}

app::MainWindow &WindowJourney::window()
{
    return m_shell->window();
}

QString WindowJourney::path()
{
    return m_shell->window().currentPath();
}

void WindowJourney::navigate(const QString &path)
{
    m_shell->window().navigate(path);
}

void WindowJourney::waitForPath(const QString &expected)
{
    // Compares ignoring letter case, so "/home" matches "/Home".
    ASSERT_TRUE(QTest::qWaitFor([&] { return path().compare(expected, Qt::CaseInsensitive) == 0; }, kWaitMs))
        << "at " << path().toStdString() << ", not " << expected.toStdString();
}

void WindowJourney::waitForText(const QString &text)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return textShown(text); }, kWaitMs))
        << "never showed " << text.toStdString() << " at " << path().toStdString();
}

void WindowJourney::click(const QString &words)
{
    QAbstractButton *button = nullptr;
    // buttonNamed returns the first match in visible() order: top-level windows first, then their
    // children. Polling continues until that button is also enabled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (button = buttonNamed(words)) && button->isEnabled(); }, kWaitMs))
        << "no button " << words.toStdString() << " at " << path().toStdString();
    // If the ASSERT above fails it returns from click only, without clicking; the calling test
    // keeps running.
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowJourney::clickIn(const QWidget *area, const QString &words)
{
    ASSERT_NE(area, nullptr);
    QAbstractButton *button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Reset on each poll so a button found on an earlier pass is not kept. Among several
            // matches in the area, the last one found wins.
            button = nullptr;
            for (QAbstractButton *b : area->findChildren<QAbstractButton *>()) {
                if (b->isVisible() && b->isEnabled() && (buttonWords(b) == words || b->accessibleName() == words))
                    button = b;
            }
            return button != nullptr;
        },
        kWaitMs))
        << "no button " << words.toStdString() << " at " << path().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

QLineEdit *WindowJourney::field(const QString &name)
{
    QLineEdit *edit = nullptr;
    // EXPECT rather than ASSERT, so a value can still be returned. The result is null when no
    // field appears within kWaitMs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (edit = fieldNamed(name)) != nullptr; }, kWaitMs))
        << "no field " << name.toStdString() << " at " << path().toStdString() << " among "
        << fieldNames().toStdString();
    return edit;
}

QList<QLineEdit *> WindowJourney::fieldsNamed(const QString &name)
{
    QList<QLineEdit *> found;
    // Looks once, without waiting.
    for (QLineEdit *e : visible<QLineEdit>()) {
        if (e->accessibleName() == name)
            found << e;
    }
    // Sorts by global top edge; stable_sort keeps visible() order for fields on the same line.
    std::stable_sort(found.begin(), found.end(), [](QLineEdit *a, QLineEdit *b) {
        return a->mapToGlobal(QPoint(0, 0)).y() < b->mapToGlobal(QPoint(0, 0)).y();
    });
    return found;
}

void WindowJourney::type(const QString &name, const QString &text)
{
    QWidget *edit = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            edit = fieldNamed(name);
            for (QPlainTextEdit *box : visible<QPlainTextEdit>()) {
                // A line field with the name takes precedence; otherwise the first matching
                // multi-line box is used.
                if (!edit && box->accessibleName() == name)
                    edit = box;
            }
            return edit != nullptr;
        },
        kWaitMs))
        << "no field " << name.toStdString() << " at " << path().toStdString() << " among "
        << fieldNames().toStdString();
    typeInto(edit, text);
}

void WindowJourney::typeInto(QWidget *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // Selecting everything first makes the typed text replace the old content. With an empty text
    // nothing is typed and the old content stays selected.
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    else if (auto *box = qobject_cast<QPlainTextEdit *>(field))
        box->selectAll();
    // Line breaks are the Return key, as typed.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(field, Qt::Key_Return);
        // "a\nb" is typed as "a", Return, "b".
        QTest::keyClicks(field, lines[i]);
    }
}

void WindowJourney::choose(const QString &name, const QString &option)
{
    QWidget *chooser = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget *w : visible<QWidget>()) {
                // The last visible chooser with this name wins.
                if (w->accessibleName() == name &&
                    (qobject_cast<core::CustomSelect *>(w) || qobject_cast<QComboBox *>(w)))
                    chooser = w;
            }
            return chooser != nullptr;
        },
        kWaitMs))
        << "no chooser " << name.toStdString() << " at " << path().toStdString();
    if (auto *combo = qobject_cast<QComboBox *>(chooser)) {
        // findText matches the whole text, with letter case.
        const int index = combo->findText(option);
        ASSERT_GE(index, 0) << name.toStdString() << " offers no " << option.toStdString();
        combo->setFocus();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so it is
        // emitted here for slots that listen to it.
        Q_EMIT combo->activated(index);
        return;
    }
    auto *select = qobject_cast<core::CustomSelect *>(chooser);
    // Choices may still be on their way from the service.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(select->options().cbegin(), select->options().cend(),
                               [&](const core::SelectOption &choice) { return choice.label == option; });
        },
        kWaitMs))
        << name.toStdString() << " offers no " << option.toStdString();
    QTest::mouseClick(select, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return select->isOpen(); }, kWaitMs)) << name.toStdString() << " never opened";
    // Items are matched on their exact text, and only the first match is clicked.
    const QList<QListWidgetItem *> items = select->list()->findItems(option, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << name.toStdString() << " offers no " << option.toStdString();
    select->list()->scrollToItem(items.first());
    // The click lands at the item's centre in viewport coordinates. Scrolling first keeps that
    // point inside the viewport.
    QTest::mouseClick(select->list()->viewport(), Qt::LeftButton, {},
                      select->list()->visualItemRect(items.first()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !select->isOpen(); }, kWaitMs)) << name.toStdString() << " stayed open";
    // A closed pop-up hands the keyboard back to its window, as the window system does.
    QApplication::setActiveWindow(select->window());
}

void WindowJourney::pickDate(const QString &name, QDate day)
{
    // Looks once, without waiting. The date goes to the first picker with this name through its
    // calendar's picked signal, not through clicks.
    for (auto *picker : visible<core::AppDatePicker>()) {
        if (picker->accessibleName() == name) {
            picker->open();
            Q_EMIT picker->calendar()->picked(day);
            return;
        }
    }
    ADD_FAILURE() << "no date field " << name.toStdString();
}

void WindowJourney::chooseTab(const QString &bar, const QString &label)
{
    QTabBar *tabs = nullptr;
    int index = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QTabBar *candidate : visible<QTabBar>()) {
                // The name check in the loop condition gives other bars zero passes. A repeated
                // label resolves to its last tab.
                for (int i = 0; candidate->accessibleName() == bar && i < candidate->count(); ++i) {
                    if (candidate->tabText(i) == label) {
                        tabs = candidate;
                        index = i;
                    }
                }
            }
            return tabs != nullptr;
        },
        kWaitMs))
        << "no tab " << label.toStdString() << " in " << bar.toStdString();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

QString WindowJourney::toastText()
{
    QStringList messages;
    for (auto *toast : visible<core::ToastView>()) {
        for (QLabel *label : toast->findChildren<QLabel *>()) {
            // Only labels marked with the "toastMessage" role count, so other labels inside a
            // toast are left out.
            if (label->property("role").toString() == u"toastMessage")
                messages << label->text();
        }
    }
    return messages.join(QStringLiteral(" | "));
}

void WindowJourney::waitForToast(const QString &message)
{
    // A partial match is enough: "Saved" is found in "Saved invoice | Offline".
    ASSERT_TRUE(QTest::qWaitFor([&] { return toastText().contains(message); }, kWaitMs))
        << "no toast " << message.toStdString() << "; showing: " << toastText().toStdString();
}

void WindowJourney::clickRow(const QString &table, const QString &cell)
{
    QAbstractItemView *view = nullptr;
    QModelIndex found;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (auto *candidate : visible<QAbstractItemView>()) {
                // Cells are compared by their display text.
                if (candidate->accessibleName() != table || !candidate->model())
                    continue;
                const QAbstractItemModel &model = *candidate->model();
                // The row loop stops at the first matching row. Within that row the last matching
                // column is kept.
                for (int row = 0; row < model.rowCount() && !found.isValid(); ++row) {
                    for (int column = 0; column < model.columnCount(); ++column) {
                        if (model.index(row, column).data().toString() == cell)
                            found = model.index(row, column);
                    }
                }
                if (found.isValid())
                    view = candidate;
            }
            return view != nullptr;
        },
        kWaitMs))
        << "no row with " << cell.toStdString() << " in " << table.toStdString();
    // Scrolling first makes visualRect land inside the viewport, where the click goes.
    view->scrollTo(found);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found).center());
}

QString WindowJourney::textBeside(const QString &label, const QWidget *area)
{
    const QList<QLabel *> labels = visible<QLabel>();
    for (QLabel *caption : labels) {
        // Only labels reading exactly `label`, and inside `area` when one is given, serve as
        // captions.
        if (caption->text() != label || (area && !area->isAncestorOf(caption)))
            continue;
        const QRect line(caption->mapToGlobal(QPoint(0, 0)), caption->size());
        QLabel *nearest = nullptr;
        int nearestX = 0;
        for (QLabel *other : labels) {
            const QRect spot(other->mapToGlobal(QPoint(0, 0)), other->size());
            // A candidate must start at or right of the caption's right edge, and its vertical
            // centre must lie within the caption's height. For a caption spanning x 10–109, labels
            // starting at 120 and 300 on that line both qualify, and 120 is chosen.
            if (other == caption || other->window() != caption->window() || spot.left() < line.right() ||
                spot.center().y() < line.top() || spot.center().y() > line.bottom())
                continue;
            if (!nearest || spot.left() < nearestX) {
                nearest = other;
                nearestX = spot.left();
            }
        }
        if (nearest)
            return nearest->text();
    }
    // Empty when no caption has such a neighbour.
    return {};
}

void WindowJourney::turnWheel(QWidget *widget)
{
    const QPointF global = widget->mapToGlobal(QRectF(widget->rect()).center());
    // What the wheel does may redraw the widgets it passes through.
    QList<QPointer<QWidget>> under;
    // The chain runs from the widget up to its top-level window, held as QPointer so a widget
    // destroyed while handling the wheel is noticed and ends the walk.
    for (QWidget *target = widget; target; target = target->parentWidget())
        under << target;
    for (const QPointer<QWidget> &target : std::as_const(under)) {
        if (!target)
            return;
        // A y delta of -120 is one notch turned toward the user. The same global point is mapped
        // into each target's own coordinates.
        QWheelEvent wheel(target->mapFromGlobal(global), global, {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // The event starts out rejected, so isAccepted() afterwards tells whether this target took
        // it.
        wheel.setAccepted(false);
        QApplication::sendEvent(target, &wheel);
        if (wheel.isAccepted() || target->isWindow())
            return;
    }
}

void WindowJourney::searchAndOpen(const QString &words, const QString &title)
{
    QApplication::setActiveWindow(&window());
    // Typed shortcuts reach only the active window, hence the activation first.
    QTest::keyClick(&window(), Qt::Key_K, Qt::ControlModifier);
    QLineEdit *box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            return box && box->accessibleName() == u"Search";
        },
        kWaitMs))
        << "Ctrl+K left the focus elsewhere";
    QTest::keyClicks(box, words);
    QFrame *row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QFrame *frame : visible<QFrame>()) {
                // Result rows are frames marked with the "searchRow" role and named by their
                // title.
                if (frame->property("role").toString() == u"searchRow" && frame->accessibleName() == title)
                    row = frame;
            }
            return row != nullptr;
        },
        kWaitMs))
        << "no result " << title.toStdString() << " for " << words.toStdString();
    QTest::mouseClick(row, Qt::LeftButton);
}

void WindowJourney::answerNextFileDialog(const QString &path)
{
    // The dialog runs its own event loop; it is answered from inside it once
    // shown, and again until it has gone.
    auto *watch = new QTimer(&window());
    // The timer is parented to the window, so it goes with it. Every 20 ms it looks for a visible
    // dialog. `seen` makes it delete itself only after a dialog has appeared and gone; before that
    // it keeps waiting. While the dialog stays visible, each tick fills the name again and accepts
    // again.
    QObject::connect(watch, &QTimer::timeout, watch, [watch, path, seen = false]() mutable {
        QFileDialog *shown = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible())
                shown = dialog;
        }
        if (!shown) {
            if (seen)
                watch->deleteLater();
            return;
        }
        seen = true;
        // Typed into the file name box, as a person would: selecting the file
        // leaves that box alone while it has the focus.
        if (auto *name = shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        else
            shown->selectFile(path);
        QMetaObject::invokeMethod(shown, &QDialog::accept);
    });
    watch->start(20);
}

void WindowJourney::signUp(const QString &userId, const QString &email)
{
    navigate(QStringLiteral("/Signup"));
    type(QStringLiteral("User ID"), userId);
    type(QStringLiteral("Email"), email);
    type(QStringLiteral("Password"), kPassword);
    click(QStringLiteral("Create Account"));
    // A new account ends at "/", not at /Home.
    waitForPath(QStringLiteral("/"));
}

void WindowJourney::signIn(const QString &userId, const QString &email)
{
    type(QStringLiteral("User ID or Email"), userId);
    type(QStringLiteral("Password"), kPassword);
    click(QStringLiteral("Sign In"));
    // A device seen for the first time with this account gets a mailed code;
    // a device verified before signs straight in.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_shell->auth().isAuthenticated() || fieldNamed(QStringLiteral("Verification Code")) != nullptr; },
        kWaitMs));
    if (!m_shell->auth().isAuthenticated()) {
        type(QStringLiteral("Verification Code"), m_live.lastCodeFor(email));
        click(QStringLiteral("Verify & Sign In"));
    }
    // Unlike waitForPath, this compares the path with its exact letter case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_shell->auth().isAuthenticated() && path() == u"/Home"; }, kWaitMs));
}

void WindowJourney::signOut()
{
    // The account button reads the signed-in user's ID.
    click(m_shell->auth().currentUserId());
    click(QStringLiteral("Sign out"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !m_shell->auth().isAuthenticated() && fieldNamed(QStringLiteral("User ID or Email")); }, kWaitMs))
        << "still signed in: " << m_shell->auth().isAuthenticated() << " at " << path().toStdString();
}

void WindowJourney::createOrganization(const QString &name)
{
    type(QStringLiteral("Organization Name *"), name);
    click(QStringLiteral("Create Organization"));
    // Done only when the active organization's "name" equals `name`, so a slow switch is waited
    // out.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_shell->auth().activeOrg().value(u"name").toString() == name; }, kWaitMs));
}

void WindowJourney::signUpAndSetUp(const QString &userId, const QString &email, const QString &organization)
{
    signUp(userId, email);
    signIn(userId, email);
    click(QStringLiteral("Set up a new organization"));
    createOrganization(organization);
    waitForPath(QStringLiteral("/Home"));
    // The organization's frame is drawn afresh; its sidebar shows once it is.
    ASSERT_TRUE(QTest::qWaitFor([] { return buttonNamed(QStringLiteral("Sales")) != nullptr; }, kWaitMs));
}

QString WindowJourney::activeOrgId()
{
    // Empty when the active organization carries no "_id".
    return m_shell->auth().activeOrg().value(u"_id").toString();
}

bool WindowJourney::sidebarShows(const QString &entry)
{
    // Up to kWaitMs for the sidebar to show at all, then 2 s for the entry. An absent entry costs
    // 2 s and returns false without recording a failure.
    return QTest::qWaitFor([] { return buttonNamed(QStringLiteral("Sales")) != nullptr; }, kWaitMs) &&
           QTest::qWaitFor([&] { return buttonNamed(entry) != nullptr; }, 2000);
}

core::ServiceReply WindowJourney::serviceGet(const QString &path)
{
    QObject context;
    std::optional<core::ServiceReply> answer;
    // The callback writes into `answer`, a local of this call, by reference. `context` lives only
    // until this call returns.
    m_shell->service().get(path, &context, [&](const core::ServiceReply &reply) { answer = reply; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs)) << "no answer to " << path.toStdString();
    // A default ServiceReply comes back when no answer arrives in time; the EXPECT above records
    // the failure.
    return answer.value_or(core::ServiceReply{});
}

} // namespace tamarel::e2e
