/*
 * Holds the settings page's editable drafts and per-section saving flags, and sends each section
 * to the server separately. fill copies the organization record and settings document from
 * OrganizationSettingsModel every time that model reports loaded. The tab's setters then update
 * drafts such as setBaseCurrency's currency code. Each save sets its saving flag, emits changed so
 * the tab disables its button, sends one request, and clears the flag in the reply callback.
 * Chosen images are read from disk into base64 data URLs and marked held, so a reload does not
 * replace them before they are saved.
 */
#include "identity/settings/SettingsTabModel.h"

#include "app/ClientContext.h"
#include "common/checks/ContactChecks.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "identity/account/ActiveOrganization.h"
#include "identity/settings/OrganizationSettingsModel.h"
#include "shell/ShellApplication.h"
#include "shell/config/AppConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace tamarel::identity {
namespace {

// Passed on the general save and the organization delete. The letterhead, stamp and org-settings
// requests pass no scope.
constexpr auto kAccount = core::ServiceClient::Scope::Account;

} // namespace

// Checks run in order: file size, then the format detected from the file's contents rather than
// its extension, then reading. The result holds either a data URL or an error message, never both.
// Example: a valid PNG becomes "data:image/png;base64," followed by the file's bytes in base64.
ChosenImage readImageFile(const QString &path, qint64 maxBytes, const QString &tooLarge)
{
    const QFileInfo info(path);
    // A missing file has size 0, so it passes this check and then fails the format check with the
    // PNG/JPG message.
    if (info.size() > maxBytes)
        return {{}, tooLarge};
    const QByteArray format = QImageReader::imageFormat(path);
    if (format != "png" && format != "jpeg")
        return {{}, QStringLiteral("Choose a PNG or JPG image")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Could not read %1").arg(info.fileName())};
    const QByteArray bytes = file.readAll();
    return {QStringLiteral("data:image/%1;base64,%2")
                .arg(QString::fromLatin1(format), QString::fromLatin1(bytes.toBase64())),
            {}};
}

// Accepts only strings that start with data:image/ and contain a comma. Everything after the first
// comma is decoded as base64. Any other input, or bytes QImage cannot decode, gives a null image.
QImage imageFromDataUrl(const QString &dataUrl)
{
    const qsizetype comma = dataUrl.indexOf(QLatin1Char(','));
    if (!dataUrl.startsWith(QStringLiteral("data:image/")) || comma < 0)
        return {};
    return QImage::fromData(QByteArray::fromBase64(dataUrl.mid(comma + 1).toLatin1()));
}

const QStringList &SettingsTabModel::defaultSalutations()
{
    static const QStringList list{QStringLiteral("Mr."), QStringLiteral("Mrs."), QStringLiteral("Ms."),
                                  QStringLiteral("Miss"), QStringLiteral("Dr.")};
    return list;
}

SettingsTabModel::SettingsTabModel(OrganizationSettingsModel &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    // fill runs on every load, not just the first, so the reload after each general save refreshes
    // the drafts.
    connect(&m_settings, &OrganizationSettingsModel::loaded, this, &SettingsTabModel::fill);
}

QString SettingsTabModel::orgPath() const
{
    // Percent-encoding keeps any reserved characters in the id inside a single path segment.
    return QStringLiteral("/api/organizations/") + QString::fromLatin1(QUrl::toPercentEncoding(m_settings.orgId()));
}

void SettingsTabModel::fill()
{
    const QJsonObject &record = m_settings.record();
    // A missing baseCurrency falls back to AED here. The check below also catches a key that is
    // present but empty.
    m_general = {record.value(u"name").toString(), record.value(u"description").toString(),
                 record.value(u"address").toString(), record.value(u"trn").toString(),
                 record.value(u"baseCurrency").toString(QStringLiteral("AED"))};
    if (m_general.baseCurrency.isEmpty())
        m_general.baseCurrency = QStringLiteral("AED");
    // An image chosen but not yet saved stays on screen across reloads.
    if (!m_letterheadHeld) {
        m_letterhead = record.value(u"letterheadImage").toString();
        m_topPad = record.value(u"letterheadTopPad").toInt(kDefaultTopPad);
        m_bottomPad = record.value(u"letterheadBottomPad").toInt(kDefaultBottomPad);
    }
    if (!m_stampHeld)
        m_stamp = record.value(u"stampImage").toString();
    const QJsonObject &document = m_settings.settingsDocument();
    // Salutations and the target are replaced only when the document carries them. An absent key
    // keeps the current list and target.
    if (document.value(u"salutations").isArray()) {
        m_salutations.clear();
        for (const QJsonValue &s : document.value(u"salutations").toArray())
            m_salutations << s.toString();
    }
    if (document.contains(u"yearlySalesTarget"))
        m_salesTarget = QString::number(document.value(u"yearlySalesTarget").toDouble(), 'f', 0);
    Q_EMIT changed();
}

QString SettingsTabModel::desktopVersionText() const
{
    const QString version = m_settings.context().config.version;
    return version.isEmpty() ? QStringLiteral("Tamarel Desktop") : QStringLiteral("Tamarel Desktop · v") + version;
}

void SettingsTabModel::checkForUpdates()
{
    if (auto *application = qobject_cast<shell::ShellApplication *>(QCoreApplication::instance()))
        Q_EMIT application->checkUpdateRequested();
}

void SettingsTabModel::setBaseCurrency(const QString &text)
{
    // Example: "usd" becomes USD, and "eur xyz" becomes EUR.
    m_general.baseCurrency = text.toUpper().left(3);
}

void SettingsTabModel::saveGeneral()
{
    // Silently ignored while a general save is running, and for non-managers.
    if (m_savingGeneral || !m_settings.isManager())
        return;
    if (m_general.name.trimmed().isEmpty()) {
        core::notify().error(QStringLiteral("Name is required"));
        return;
    }
    // Any TRN problem stops the save before a request goes out. The body then carries only what
    // trnDigits returns, or an empty string.
    if (const auto problem = checks::trnProblem(m_general.trn, false)) {
        core::notify().error(*problem);
        return;
    }
    const QString currency = m_general.baseCurrency.trimmed().toUpper();
    const QJsonObject body{{"name", m_general.name.trimmed()},
                           {"description", m_general.description.trimmed()},
                           {"address", m_general.address.trimmed()},
                           {"trn", checks::trnDigits(m_general.trn).value_or(QString())},
                           {"baseCurrency", currency.isEmpty() ? QStringLiteral("AED") : currency}};
    m_savingGeneral = true;
    Q_EMIT changed();
    m_settings.context().service.put(
        orgPath(), body, this,
        [this, name = body.value(u"name").toString()](const core::ServiceReply &reply) {
            m_savingGeneral = false;
            Q_EMIT changed();
            if (!reply.ok()) {
                core::notify().error(reply.errorText(QStringLiteral("Update failed")));
                return;
            }
            // Same organization, new name: the session follows without a reload.
            if (m_settings.isActiveOrganization()) {
                QJsonObject active = m_settings.context().auth.activeOrg();
                active.insert(QStringLiteral("name"), name);
                m_settings.context().auth.setActiveOrg(active);
            }
            core::notify().success(QStringLiteral("Organization updated"));
            // The reload leads to fill through loaded, which replaces the drafts with what the
            // server now holds.
            m_settings.reload();
        },
        kAccount);
}

void SettingsTabModel::chooseLetterhead(const QString &path)
{
    const ChosenImage chosen = readImageFile(path, kLetterheadMaxBytes, QStringLiteral("Image must be under 3 MB"));
    if (!chosen.error.isEmpty()) {
        core::notify().error(chosen.error);
        return;
    }
    m_letterhead = chosen.dataUrl;
    m_letterheadHeld = true;
    Q_EMIT changed();
}

void SettingsTabModel::saveLetterhead()
{
    patchLetterhead(m_letterhead, m_topPad, m_bottomPad, false);
}

// The image clears on screen at once. The pads return to their defaults only after the server
// confirms the removal.
void SettingsTabModel::removeLetterhead()
{
    m_letterhead.clear();
    m_letterheadHeld = false;
    Q_EMIT changed();
    patchLetterhead({}, kDefaultTopPad, kDefaultBottomPad, true);
}

void SettingsTabModel::patchLetterhead(const QString &image, int top, int bottom, bool removing)
{
    // A second request while one is pending is dropped, whether it is a save or a remove.
    if (m_savingLetterhead)
        return;
    m_savingLetterhead = true;
    Q_EMIT changed();
    const QJsonObject body{{"letterheadImage", image}, {"letterheadTopPad", top}, {"letterheadBottomPad", bottom}};
    m_settings.context().service.patch(
        orgPath() + QStringLiteral("/letterhead"), body, this, [this, removing](const core::ServiceReply &reply) {
            m_savingLetterhead = false;
            if (!reply.ok()) {
                Q_EMIT changed();
                core::notify().error(removing ? QStringLiteral("Failed to remove letterhead")
                                              : reply.errorText(QStringLiteral("Failed to save letterhead")));
                return;
            }
            // Only a successful reply releases the hold, which lets the next fill take the
            // server's image again.
            m_letterheadHeld = false;
            if (removing) {
                m_topPad = kDefaultTopPad;
                m_bottomPad = kDefaultBottomPad;
            }
            Q_EMIT changed();
            core::notify().success(removing ? QStringLiteral("Letterhead removed")
                                            : QStringLiteral("Letterhead saved — will appear on all delivery notes"));
        });
}

void SettingsTabModel::chooseStamp(const QString &path)
{
    const ChosenImage chosen = readImageFile(path, kStampMaxBytes, QStringLiteral("Stamp must be under 2 MB"));
    if (!chosen.error.isEmpty()) {
        core::notify().error(chosen.error);
        return;
    }
    // Held until a stamp save succeeds, so fill keeps showing this image across reloads.
    m_stamp = chosen.dataUrl;
    m_stampHeld = true;
    Q_EMIT changed();
}

void SettingsTabModel::saveStamp()
{
    patchStamp(m_stamp, false);
}

void SettingsTabModel::removeStamp()
{
    m_stamp.clear();
    m_stampHeld = false;
    Q_EMIT changed();
    patchStamp({}, true);
}

void SettingsTabModel::patchStamp(const QString &image, bool removing)
{
    if (m_savingStamp)
        return;
    m_savingStamp = true;
    Q_EMIT changed();
    m_settings.context().service.patch(
        orgPath() + QStringLiteral("/stamp"), QJsonObject{{"stampImage", image}}, this,
        [this, removing](const core::ServiceReply &reply) {
            m_savingStamp = false;
            if (!reply.ok()) {
                Q_EMIT changed();
                core::notify().error(removing ? QStringLiteral("Failed to remove stamp")
                                              : reply.errorText(QStringLiteral("Failed to save stamp")));
                return;
            }
            m_stampHeld = false;
            Q_EMIT changed();
            core::notify().success(removing ? QStringLiteral("Stamp removed")
                                            : QStringLiteral("Stamp saved — will appear on delivery notes"));
        });
}

void SettingsTabModel::addSalutation()
{
    const QString salutation = m_newSalutation.trimmed();
    // The text is trimmed first. An empty value, an exact duplicate, or a pending save sends
    // nothing.
    if (salutation.isEmpty() || m_salutations.contains(salutation) || m_savingSalutations)
        return;
    putSalutations(m_salutations + QStringList{salutation});
}

void SettingsTabModel::removeSalutation(const QString &salutation)
{
    if (!m_salutations.contains(salutation) || m_savingSalutations)
        return;
    QStringList list = m_salutations;
    list.removeAll(salutation);
    putSalutations(list);
}

void SettingsTabModel::putSalutations(const QStringList &list)
{
    // The whole list is sent every time. The local list changes only once the server accepts it,
    // so a failed save leaves the chips as they were.
    m_savingSalutations = true;
    Q_EMIT changed();
    m_settings.context().service.put(QStringLiteral("/api/org/settings"),
                                     QJsonObject{{"salutations", QJsonArray::fromStringList(list)}}, this,
                                     [this, list](const core::ServiceReply &reply) {
                                         m_savingSalutations = false;
                                         if (!reply.ok()) {
                                             Q_EMIT changed();
                                             core::notify().error(QStringLiteral("Failed to save salutations"));
                                             return;
                                         }
                                         m_salutations = list;
                                         // Clears the draft only on success, so a failed add keeps
                                         // the typed text.
                                         m_newSalutation.clear();
                                         Q_EMIT changed();
                                         core::notify().success(QStringLiteral("Salutations saved"));
                                     });
}

void SettingsTabModel::saveSalesTarget()
{
    if (m_savingTarget)
        return;
    bool number = false;
    // Text that does not parse, zero and negative values are all sent as 0. For example " abc "
    // and "-5" both save 0, while "1500.5" saves 1500.5.
    const double value = m_salesTarget.trimmed().toDouble(&number);
    m_savingTarget = true;
    Q_EMIT changed();
    m_settings.context().service.put(QStringLiteral("/api/org/settings"),
                                     QJsonObject{{"yearlySalesTarget", number && value > 0 ? value : 0.0}}, this,
                                     [this](const core::ServiceReply &reply) {
                                         m_savingTarget = false;
                                         Q_EMIT changed();
                                         if (reply.ok())
                                             core::notify().success(QStringLiteral("Yearly sales target saved"));
                                         else
                                             core::notify().error(QStringLiteral("Failed to save target"));
                                     });
}

void SettingsTabModel::deleteOrganization()
{
    // Only owners may delete. The tab also shows the Danger Zone card only to owners.
    if (!m_settings.isOwner())
        return;
    core::ConfirmOptions question;
    question.title = QStringLiteral("Delete organization");
    question.message = QStringLiteral("Delete \"%1\"? This cannot be undone.").arg(m_settings.orgName());
    question.confirmLabel = QStringLiteral("Delete organization");
    question.danger = true;
    // The outer callback returns early if the model was destroyed while the dialog was open.
    QPointer<SettingsTabModel> self(this);
    m_settings.ask(question, [self](bool yes) {
        if (!yes || !self)
            return;
        self->m_settings.context().service.remove(
            self->orgPath(), self,
            [self](const core::ServiceReply &reply) {
                if (!reply.ok()) {
                    core::notify().error(reply.errorText(QStringLiteral("Delete failed")));
                    return;
                }
                core::notify().success(QStringLiteral("Organization deleted"));
                // The success notice is shown first, then the model's context and organization id
                // are handed to leaveDeletedOrganization.
                leaveDeletedOrganization(self->m_settings.context(), self->m_settings.orgId(), self);
            },
            kAccount);
    });
}

} // namespace tamarel::identity
