// The permissions, numbering and backups tabs against a live service: what the
// owner edits is what the service keeps and applies.
#include "OrganizationFixture.h"
#include "support/ServiceCall.h"

#include "identity/settings/BackupsTabModel.h"
#include "identity/settings/NumberingTabModel.h"
#include "identity/settings/OrganizationSettingsModel.h"
#include "identity/settings/RolesTabModel.h"

#include <QJsonArray>

using namespace tamarel;
using identity::BackupsTabModel;
using identity::NumberingTabModel;
using identity::OrganizationSettingsModel;
using identity::RolesTabModel;

namespace {

constexpr auto kAccount = core::ServiceClient::Scope::Account;

// Each test gets a settings model for the active organization. Its confirm callback records each
// dialog title in m_asked and always answers yes, so no confirmation blocks a test.
class SettingsTabsTest : public OrganizationTest {
protected:
    void SetUp() override
    {
        OrganizationTest::SetUp();
        m_settings = std::make_unique<OrganizationSettingsModel>(
            context(), QStringLiteral("/organizations/%1/settings").arg(orgId()),
            [this](const core::ConfirmOptions &options, std::function<void(bool)> answer) {
                m_asked << options.title;
                answer(true);
            });
    }
    // Read from the session on each call, so it always names the current active organization.
    QString orgId() const { return m_auth.activeOrg().value(u"_id").toString(); }
    void open()
    {
        m_settings->load();
        ASSERT_TRUE(waitUntil([&] { return !m_settings->loading(); }));
    }
    // Fetches the organization record straight from the service, to check what it actually kept.
    QJsonObject record()
    {
        return test::awaitCall(m_service, "GET", QStringLiteral("/api/organizations/") + orgId(), {}, kAccount)
            .data()
            .toObject();
    }

    std::unique_ptr<OrganizationSettingsModel> m_settings;
    QStringList m_asked;
};

TEST_F(SettingsTabsTest, TheAddressMayNameTheTabToOpen)
{
    // Builds a throwaway model from an address plus query. A known "tab" value opens that tab, and
    // an unknown or missing one falls back to "members".
    const auto tabFor = [this](const QString &query) {
        return OrganizationSettingsModel(context(), QStringLiteral("/organizations/%1/settings").arg(orgId()) + query)
            .currentTab();
    };
    EXPECT_EQ(tabFor(QStringLiteral("?tab=backups")), QStringLiteral("backups"));
    EXPECT_EQ(tabFor(QStringLiteral("?tab=nonsense")), QStringLiteral("members"));
    EXPECT_EQ(tabFor(QString()), QStringLiteral("members"));
}

TEST_F(SettingsTabsTest, ANewRoleIsKeptInLowerCaseAndStartsWithOwnRecordsOnly)
{
    RolesTabModel roles(*m_settings);
    open();
    // A mixed-case name, a padded name and a role that already exists all get the same refusal.
    for (const QString &refused : {QStringLiteral("Admin"), QStringLiteral(" owner"), QStringLiteral("sales_rep")}) {
        roles.setNewRole(refused);
        roles.addRole();
        EXPECT_EQ(lastToast(), QStringLiteral("Role already exists or is reserved")) << refused.toStdString();
    }
    // The padded, mixed-case name is kept as "accountant", added after "sales_rep", and selected.
    roles.setNewRole(QStringLiteral("Accountant "));
    roles.addRole();
    ASSERT_TRUE(waitUntil([&] { return !roles.roleBusy(); }));
    EXPECT_EQ(roles.roles(), (QStringList{QStringLiteral("sales_rep"), QStringLiteral("accountant")}));
    EXPECT_EQ(roles.selectedRole(), QStringLiteral("accountant"));
    EXPECT_EQ(roles.scope(QStringLiteral("invoices"), QStringLiteral("edit")), QStringLiteral("own"));
    // The new role's edit scope is "own", but it is granted no view right until a template or a
    // toggle adds one.
    EXPECT_FALSE(roles.has(QStringLiteral("invoices"), QStringLiteral("view"))) << "custom roles have no defaults";

    roles.applyTemplate(QStringLiteral("accountant"));
    EXPECT_TRUE(roles.has(QStringLiteral("reports"), QStringLiteral("export")));
    roles.savePermissions();
    ASSERT_TRUE(waitUntil([&] { return !roles.saving(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("Permissions saved"));
    // The saved rules read back from the record: the template's report rights and an "own" scope
    // on deleting items.
    const QJsonObject kept = record().value(u"rolePermissions").toObject().value(u"accountant").toObject();
    EXPECT_EQ(kept.value(u"modules").toObject().value(u"reports").toArray(), (QJsonArray{"view", "export"}));
    EXPECT_EQ(kept.value(u"scopes").toObject().value(u"items").toObject().value(u"delete").toString(), "own");

    // The last custom roles go one by one until one is left.
    roles.removeRole(QStringLiteral("accountant"));
    ASSERT_TRUE(waitUntil([&] { return !roles.roleBusy(); }));
    // Once only one custom role remains it is refused, and the record still lists just that role.
    roles.removeRole(QStringLiteral("sales_rep"));
    EXPECT_EQ(lastToast(), QStringLiteral("At least one role required"));
    EXPECT_EQ(record().value(u"customRoles").toArray(), QJsonArray{"sales_rep"});
}

TEST_F(SettingsTabsTest, UntickingViewStoresAnEmptyListAndAStaleSaveIsRefused)
{
    // Two editors share one settings model but keep their own working copies.
    RolesTabModel first(*m_settings);
    RolesTabModel second(*m_settings);
    open();
    // Unticking view keeps the module key with an empty list rather than dropping it.
    first.toggle(QStringLiteral("invoices"), QStringLiteral("view"));
    EXPECT_EQ(first.workingCopy().value(u"sales_rep").toObject().value(u"modules").toObject().value(u"invoices"),
              QJsonArray{});
    first.savePermissions();
    ASSERT_TRUE(waitUntil([&] { return !first.saving(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("Permissions saved"));

    // A second editor opened before that save still holds the old version.
    second.toggle(QStringLiteral("items"), QStringLiteral("add"));
    second.savePermissions();
    ASSERT_TRUE(waitUntil([&] { return !second.saving(); }));
    EXPECT_TRUE(lastToast().startsWith(QStringLiteral("Roles were changed by someone else")))
        << lastToast().toStdString();
    // The organization's permissions are still cached after the refused save.
    EXPECT_TRUE(m_permissions.cached(orgId()).has_value());
}

TEST_F(SettingsTabsTest, NumberingFormatsSaveOneKindAndPreviewWithoutTakingANumber)
{
    NumberingTabModel numbering(*m_settings);
    open();
    const QDate june(2026, 6, 14);
    EXPECT_EQ(numbering.preview(june), QStringLiteral("062601"));
    numbering.chooseKind(QStringLiteral("invoice"));
    EXPECT_EQ(numbering.preview(june), QStringLiteral("INV-2026-0001"));
    // The counter sits at index 3 of the invoice format, so removing it leaves a format that
    // cannot be saved.
    numbering.removePiece(3);
    EXPECT_FALSE(numbering.canSave()) << "a format without a counter cannot be saved";
    numbering.addPiece(QStringLiteral("sequence"));
    numbering.setPieceField(3, QStringLiteral("mode"), QStringLiteral("alpha"));
    numbering.setPieceField(3, QStringLiteral("digits"), 3);
    // A start of 0 is raised to 1.
    numbering.setPieceField(3, QStringLiteral("start"), 0);
    EXPECT_EQ(numbering.pieces().at(3).toObject().value(u"start").toInt(), 1) << "never below 1";
    numbering.movePiece(3, 0);
    // With the alpha counter moved to the front, the preview begins "AAA". Previewing does not
    // take a number.
    EXPECT_EQ(numbering.preview(june), QStringLiteral("AAAINV-2026-"));
    // The counter is moved back to the end before saving, so the stored invoice number ends in
    // "AAA".
    numbering.movePiece(0, 3);
    numbering.save();
    ASSERT_TRUE(waitUntil([&] { return !numbering.saving(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("Invoice numbering saved"));

    numbering.chooseKind(QStringLiteral("quote"));
    numbering.setPieceField(0, QStringLiteral("value"), QStringLiteral("Q-"));
    numbering.save();
    ASSERT_TRUE(waitUntil([&] { return !numbering.saving(); }));
    // Saving the quote sends only its own format, so the invoice preview from the service still
    // ends in "AAA".
    const auto invoice = call("GET", QStringLiteral("/api/org/numbering/preview?key=invoice"));
    EXPECT_TRUE(invoice.data().toObject().value(u"number").toString().endsWith(QStringLiteral("AAA")))
        << "saving the quote kept the invoice format";
    // Two previews in a row return the same data, so previewing uses up no number.
    EXPECT_EQ(call("GET", QStringLiteral("/api/org/numbering/preview?key=invoice")).data(), invoice.data());

    clearToasts();
    numbering.setQuoteBySignatory(true);
    // The switch shows its new state at once, before the service answers. The toast arrives later.
    EXPECT_TRUE(numbering.quoteBySignatory()) << "the switch moves at once";
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("Quote numbering set to salesperson format"));
}

TEST_F(SettingsTabsTest, BackupsRunDownloadAndRestoreOnlyAfterTheNameIsTyped)
{
    QByteArray saved;
    QString savedName;
    // The save callback captures the downloaded bytes and name instead of writing a file.
    BackupsTabModel backups(*m_settings, [&](const QByteArray &bytes, const QString &name) {
        saved = bytes;
        savedName = name;
    });
    open();
    // The backup list loads on its own, after the settings load.
    ASSERT_TRUE(waitUntil([&] { return !backups.loading(); }));
    EXPECT_TRUE(backups.backups().isEmpty());
    // "Kept" is added before the backup runs, so it is part of the snapshot.
    ASSERT_TRUE(call("POST", QStringLiteral("/api/customers/addcustomers"), {{"customerDisplayName", "Kept"}}).ok());
    backups.runNow();
    ASSERT_TRUE(waitUntil([&] { return !backups.running() && !backups.loading() && !backups.backups().isEmpty(); }));
    const int slot = backups.backups().first().toObject().value(u"slot").toInt();
    EXPECT_TRUE(
        backups.rotationText().startsWith(QStringLiteral("Rolling 30-day rotation · today is slot %1").arg(slot)));

    backups.download(slot);
    EXPECT_TRUE(backups.downloading(slot));
    ASSERT_TRUE(waitUntil([&] { return !backups.downloading(slot); }));
    EXPECT_EQ(savedName, QStringLiteral("backup-slot-%1.xlsx").arg(slot));
    // An .xlsx file is a ZIP archive, so its bytes start with "PK".
    EXPECT_TRUE(saved.startsWith("PK"));

    // "Lost" is added after the backup, so a restore should remove it.
    ASSERT_TRUE(call("POST", QStringLiteral("/api/customers/addcustomers"), {{"customerDisplayName", "Lost"}}).ok());
    backups.openRestore(slot);
    backups.setTypedName(QStringLiteral("Someone else"));
    EXPECT_FALSE(backups.canRestore());
    // Only the organization's own name allows a restore; a trailing space is tolerated.
    backups.setTypedName(m_settings->orgName() + QStringLiteral(" "));
    ASSERT_TRUE(backups.canRestore());
    backups.restore();
    ASSERT_TRUE(waitUntil([&] { return !backups.restoring(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("Restore complete"));
    // A restore slot of 0 means the restore dialog is closed.
    EXPECT_EQ(backups.restoreSlot(), 0) << "success closes the dialog";
    const auto customers = call("GET", QStringLiteral("/api/customers")).data().toArray();
    ASSERT_EQ(customers.size(), 1);
    EXPECT_EQ(customers.first().toObject().value(u"customerDisplayName").toString(), QStringLiteral("Kept"));
}

TEST(BackupTexts, SizesAndTimes)
{
    // 1023 bytes stays in bytes, 1536 is shown as 1.5 KB with one decimal, and 3 × 1048576 is
    // shown as 3.00 MB with two decimals.
    const std::pair<double, const char *> sizes[]{{1023, "1023 B"}, {1536, "1.5 KB"}, {3 * 1048576.0, "3.00 MB"}};
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ(BackupsTabModel::sizeText(bytes), QString::fromLatin1(text));
    EXPECT_EQ(BackupsTabModel::takenAtText(QStringLiteral("2026-06-14T05:07:00.000Z")),
              QStringLiteral("14 Jun 2026, 09:07"));
    // Text that does not parse as a date is shown as a dash.
    EXPECT_EQ(BackupsTabModel::takenAtText(QStringLiteral("not a date")), QStringLiteral("—"));
}

} // namespace
