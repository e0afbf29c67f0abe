#pragma once

// The fixture every window journey starts from: the real client in a private
// home against its own service on loopback, driven by its words — buttons by
// what they say, fields and choosers by their accessible names — waiting for
// what the window shows, never for time.

#include "WindowDriver.h"
#include "app/AppStyle.h"
#include "app/ClientShell.h"
#include "core/service/ServiceReply.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "shell/config/AppConfig.h"
#include "support/LiveService.h"

#include <QDate>
#include <QJsonValue>
#include <QLineEdit>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tamarel::e2e {

inline constexpr int kWaitMs = 20000;

class WindowJourney : public testing::Test {
protected:
    // `oneTimeCodes`: whether signing in on a new device needs a mailed code.
    explicit WindowJourney(bool oneTimeCodes = false, QSize windowSize = QSize(1280, 800));

    void SetUp() override;

    app::ClientShell &shell() { return *m_shell; }
    // The application's style sheet, switched as the product switches it.
    app::AppStyle &style() { return *m_style; }
    app::MainWindow &window();
    QString path();
    void navigate(const QString &path);

    // Waits until the window shows `expected` (letter case aside).
    void waitForPath(const QString &expected);
    void waitForText(const QString &text);
    // Waits for an enabled button with these words (or accessible name) and clicks it.
    void click(const QString &words);
    // The same within `area` (a drawer's tab that the sidebar also names).
    void clickIn(const QWidget *area, const QString &words);
    // Waits for a field by its accessible name; null (and a failure) when none shows.
    QLineEdit *field(const QString &name);
    // Every visible field with this accessible name, top to bottom (a document's lines share their names).
    QList<QLineEdit *> fieldsNamed(const QString &name);
    // Types into a field (one line or a text box) as a person would, replacing what it held.
    void type(const QString &name, const QString &text);
    void typeInto(QWidget *field, const QString &text);
    // Opens the chooser (a drop-down or combo box) with this accessible name and picks the option with this label.
    void choose(const QString &name, const QString &option);
    void pickDate(const QString &name, QDate day);
    // Clicks the tab reading `label` on the tab bar with this accessible name.
    void chooseTab(const QString &bar, const QString &label);
    // The messages of the toasts showing now, joined by " | ".
    QString toastText();
    void waitForToast(const QString &message);
    // Clicks the row of the table with this accessible name whose cells include `cell`.
    void clickRow(const QString &table, const QString &cell);
    // The text shown on the same line right of the label reading `label` (a figure beside its caption),
    // within `area` when given.
    QString textBeside(const QString &label, const QWidget *area = nullptr);
    // A turn of the wheel over `widget`, passed down to each widget under it while
    // nobody takes it, as one from the window system is.
    void turnWheel(QWidget *widget);
    // Ctrl+K, the words typed into the search, and the result with this title clicked.
    void searchAndOpen(const QString &words, const QString &title);
    // The next file dialog that opens is answered with `path`, as a person picking that file.
    void answerNextFileDialog(const QString &path);

    void signUp(const QString &userId, const QString &email);
    // Signs in, entering the mailed code when the service asks for one.
    void signIn(const QString &userId, const QString &email);
    void signOut();
    // Set up from "No Organization Yet" or the organization form: ends signed in to it.
    void createOrganization(const QString &name);
    // A new user signs up, signs in and sets up the organization; ends at /Home with the sidebar drawn.
    void signUpAndSetUp(const QString &userId, const QString &email, const QString &organization);
    QString activeOrgId();
    // The sidebar once the role's rights are known (Sales shows for every built-in role).
    bool sidebarShows(const QString &entry);

    // The organization's data as the service holds it, for checks beside the window.
    core::ServiceReply serviceGet(const QString &path);

    LiveService m_live;

private:
    shell::AppConfig m_config;
    QSize m_windowSize;
    QTemporaryDir m_home;
    core::FileStore m_persistent{m_home.filePath(QStringLiteral("storage.json"))};
    core::MemorySecretStore m_secrets;
    std::unique_ptr<app::AppStyle> m_style;
    std::unique_ptr<app::ClientShell> m_shell;
};

} // namespace tamarel::e2e
