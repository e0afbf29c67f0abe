// Renders the shared dialogs, toasts and choosers in both palettes into PNG
// files for review: client_core_gallery <folder>.
#include "core/controls/AppDatePicker.h"
#include "core/csv/CsvImportModal.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "core/controls/CountrySelect.h"
#include "core/controls/PhoneField.h"
#include "core/controls/PopupPanel.h"
#include "core/dialog/ConfirmDialog.h"
#include "core/guard/FormGuard.h"
#include "core/guard/UnsavedChangesDialog.h"
#include "core/notify/ToastHost.h"
#include "shell/assets/AssetTable.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

using namespace tamarel::core;

namespace {

// A window that looks like a screen of the program: a navigation bar and a form card.
struct Screen {
    // Every case draws this 960×600 window, so the shots from both palettes share one size.
    QWidget window;
    // The form belongs to the card; later cases add their own fields to it before showing the
    // screen.
    QFormLayout *form = nullptr;

    Screen()
    {
        window.resize(960, 600);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QFrame(&window);
        // "role" is a dynamic property that the palette's style sheet can select on, which gives
        // the bar, the title and the card their looks.
        bar->setProperty("role", QStringLiteral("banner"));
        bar->setFixedHeight(56);
        auto *barRow = new QHBoxLayout(bar);
        barRow->setContentsMargins(20, 0, 20, 0);
        auto *title = new QLabel(QStringLiteral("New Invoice"), bar);
        title->setProperty("role", QStringLiteral("heading"));
        barRow->addWidget(title);
        column->addWidget(bar);
        auto *card = new QFrame(&window);
        card->setProperty("role", QStringLiteral("card"));
        form = new QFormLayout(card);
        form->setContentsMargins(24, 24, 24, 24);
        form->setHorizontalSpacing(16);
        form->setVerticalSpacing(14);
        form->addRow(QStringLiteral("Customer"), new QLineEdit(QStringLiteral("Gulf Star Trading LLC"), card));
        // The layout is created without a parent and handed to column, which takes ownership when
        // it is added.
        auto *content = new QVBoxLayout;
        content->setContentsMargins(24, 24, 24, 24);
        content->addWidget(card);
        content->addStretch();
        column->addLayout(content);
    }

    void show()
    {
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowExposed(&window);
        // Processing events after exposure lets the layouts settle before the first grab.
        QApplication::processEvents();
    }
};

// A visible popup is drawn over the window's grab at the difference of the two geometries, so a
// popup at (300,200) over a window at (100,50) lands at (200,150) in the image.
QImage compose(QWidget &window, QWidget *popup)
{
    QApplication::processEvents();
    QImage image = window.grab().toImage();
    if (popup && popup->isVisible()) {
        QPainter painter(&image);
        painter.drawPixmap(popup->geometry().topLeft() - window.geometry().topLeft(), popup->grab());
    }
    return image;
}

void save(const QImage &image, const QString &folder, const QString &name)
{
    // Each shot is written to <folder>/<name>.png, and its path is printed so a run lists what it
    // produced.
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    image.save(path);
    std::printf("%s\n", qPrintable(path));
}

void renderPalette(const QString &palette, const QString &folder)
{
    // The palette name picks the embedded sheet, so "dark" reads /styles/dark.qss; the sheet is
    // set for the whole application before any widget below is built.
    const auto sheet = tamarel::assets::AssetTable::embedded().read(QStringLiteral("/styles/%1.qss").arg(palette));
    qApp->setStyleSheet(QString::fromUtf8(sheet.data));

    {
        Screen screen;
        // The schedule callback discards every timer, so no toast ever expires and all four are
        // still on screen when the window is grabbed.
        Notifier notifier(nullptr, [](int, std::function<void()>) {});
        // The 56 here equals the banner's fixed height in Screen.
        ToastHost host(notifier, &screen.window, 56);
        notifier.success(QStringLiteral("Invoice issued"));
        notifier.error(QStringLiteral("Failed to create bill"));
        notifier.warning(QStringLiteral("Steel Pipe 2\" is below its reorder point (4 left, reorder at 10)"));
        notifier.info(QStringLiteral("Submitted for approval"));
        screen.show();
        // The toast host is a child of the window, so no popup is passed to compose.
        save(compose(screen.window, nullptr), folder, palette + QStringLiteral("-toasts"));
    }
    // One pass each draws the plain and the danger confirmation, and each pass builds its own
    // Screen so nothing from the previous shot remains.
    for (const bool danger : {false, true}) {
        Screen screen;
        screen.show();
        ConfirmOptions options;
        options.title = danger ? QStringLiteral("Delete letter") : QStringLiteral("Send invoices");
        options.message = danger ? QStringLiteral("Delete HR-0007? This cannot be undone.")
                                 : QStringLiteral("Send 3 invoice(s) to their customers?");
        options.confirmLabel = danger ? QStringLiteral("Delete") : QStringLiteral("Send");
        options.danger = danger;
        confirm(options, [](bool) {});
        save(compose(screen.window, nullptr), folder,
             palette + (danger ? QStringLiteral("-confirm-danger") : QStringLiteral("-confirm")));
        // Cancelling closes the dialog before the Screen it sits on is destroyed at the end of the
        // pass.
        QTest::mouseClick(ConfirmDialog::current()->cancelButton(), Qt::LeftButton);
    }
    for (const bool hasDraft : {true, false}) {
        Screen screen;
        // The guard, the prompt and one FormGuard marked dirty are set up so that attempt has a
        // dirty form to stop on; hasDraft picks which of the two prompt shots is saved.
        UnsavedChangesGuard guard;
        UnsavedChangesPrompt prompt(guard, &screen.window);
        screen.show();
        FormGuard handle(guard, &screen.window, {}, hasDraft);
        handle.markDirty();
        // An empty action is enough here, since only the prompt's appearance is saved.
        guard.attempt([] {});
        save(compose(screen.window, nullptr), folder,
             palette + (hasDraft ? QStringLiteral("-unsaved-draft") : QStringLiteral("-unsaved")));
    }
    {
        Screen screen;
        auto *picker = new AppDatePicker;
        // The first picker has a set value, while the due date picker is left empty.
        picker->setValue(QStringLiteral("2024-02-29"));
        screen.form->addRow(QStringLiteral("Invoice Date"), picker);
        auto *due = new AppDatePicker;
        screen.form->addRow(QStringLiteral("Due Date"), due);
        screen.show();
        picker->open();
        // The picker's popup is passed so that compose draws it over the window.
        save(compose(screen.window, picker->popup()), folder, palette + QStringLiteral("-date-picker"));
        // Hiding the popup before the Screen goes keeps a stray popup out of the next shot.
        picker->popup()->hide();
    }
    {
        Screen screen;
        auto *phone = new PhoneField;
        phone->setValue(QStringLiteral("+971501234567"));
        screen.form->addRow(QStringLiteral("Mobile"), phone);
        screen.show();
        phone->countrySelect()->open();
        // An 80 ms wait lets the country list settle before the grab, whereas the date picker is
        // grabbed at once.
        QTest::qWait(80);
        save(compose(screen.window, phone->countrySelect()->popup()), folder, palette + QStringLiteral("-country"));
        phone->countrySelect()->popup()->hide();
    }
    {
        Screen screen;
        // The session is built only from in-memory stores.
        MemoryStore persistent, perRun;
        MemorySecretStore secrets;
        AuthStore auth(persistent, perRun, secrets);
        ServiceClient service(auth, QUrl(QStringLiteral("http://127.0.0.1:9")));
        csv::CsvImportModel model(service, {QStringLiteral("Import Customers"),
                                            {{QStringLiteral("name"), QStringLiteral("Name"), {}, true},
                                             {QStringLiteral("email"), QStringLiteral("Email"), {}, false},
                                             {QStringLiteral("trnNumber"), QStringLiteral("TRN"), {}, false}},
                                            QStringLiteral("/api/customers/import"),
                                            QStringLiteral("customers")});
        csv::CsvImportModal modal(model, &screen.window);
        screen.show();
        // The file's rows include one with an empty Name and one without a TRN.
        model.chooseFile(QStringLiteral("customers-march.csv"),
                         "Name,Email,TRN\nGulf Star,a@gs.ae,100234567800003\n,b@x.ae,\nAl Noor,c@an.ae,\n");
        modal.open();
        save(compose(screen.window, nullptr), folder, palette + QStringLiteral("-csv-import"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform must be set before QApplication is built, because the platform is
    // chosen at construction; this lets the gallery run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With no argument, shots go to /tmp/shots; mkpath creates the folder and any missing parents.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots");
    QDir().mkpath(folder);
    // Dark is drawn before light, and each palette replaces the application's style sheet.
    for (const QString &palette : {QStringLiteral("dark"), QStringLiteral("light")})
        renderPalette(palette, folder);
    return 0;
}
