/*
 * Keeps an editable copy of one number kind's format, a JSON array of pieces, along with the
 * stored formats object and the quote-by-signatory flag. All three are filled from the shared
 * settings document each time OrganizationSettingsModel emits loaded. Every edit rewrites m_pieces
 * and emits changed so the view can redraw, but nothing reaches the service until save(). save()
 * sends the whole formats object with the current kind's pieces merged in. The quote flag is
 * written at once instead: it is flipped locally first and flipped back if the request fails.
 */
#include "identity/settings/NumberingTabModel.h"

#include "app/ClientContext.h"
#include "common/numbering/NumberFormats.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "identity/settings/OrganizationSettingsModel.h"

namespace tamarel::identity {

// m_kind is declared before m_pieces, so it already holds "customer" when the default format is
// built; that default shows until the settings arrive.
NumberingTabModel::NumberingTabModel(OrganizationSettingsModel &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_pieces(numbering::defaultFormat(m_kind))
{
    // Every loaded signal refills the model, including those after reload, so any unsaved piece
    // edits are replaced by the stored or default format.
    connect(&m_settings, &OrganizationSettingsModel::loaded, this, &NumberingTabModel::fill);
}

bool NumberingTabModel::isManager() const
{
    return m_settings.isManager();
}

void NumberingTabModel::fill()
{
    const QJsonObject &document = m_settings.settingsDocument();
    // Only an object replaces m_formats; a missing or malformed entry keeps whatever formats were
    // held before.
    if (document.value(u"numberingFormats").isObject())
        m_formats = document.value(u"numberingFormats").toObject();
    m_bySignatory = document.value(u"quoteNumberBySalesperson").toBool();
    // Switching kind or refilling always goes through storedOrDefault, so edits to a kind that
    // were never saved are lost.
    m_pieces = storedOrDefault(m_kind);
    Q_EMIT changed();
}

QJsonArray NumberingTabModel::storedOrDefault(const QString &key) const
{
    // A kind with no stored entry yields an empty object, whose "segments" value is not an array,
    // so the built-in default is used.
    const QJsonValue stored = m_formats.value(key).toObject().value(u"segments");
    return stored.isArray() ? stored.toArray() : numbering::defaultFormat(key);
}

QString NumberingTabModel::kindLabel() const
{
    for (const auto &kind : numbering::numberKinds())
        if (m_kind == QLatin1String(kind.key))
            return QString::fromLatin1(kind.label);
    // An unknown kind falls back to showing its raw key.
    return m_kind;
}

void NumberingTabModel::chooseKind(const QString &key)
{
    // An empty default format marks an unknown kind. Choosing the kind already shown is ignored,
    // so its unsaved edits survive.
    if (numbering::defaultFormat(key).isEmpty() || key == m_kind)
        return;
    m_kind = key;
    m_pieces = storedOrDefault(key);
    Q_EMIT changed();
}

QJsonObject NumberingTabModel::startingPiece(const QString &type)
{
    // Date parts start at 2 digits and a sequence starts at 4 digits counting from 1. Any other
    // type, including "literal", becomes a "-" literal.
    if (type == u"month" || type == u"year" || type == u"day")
        return {{"type", type}, {"digits", 2}};
    if (type == u"sequence")
        return {{"type", "sequence"}, {"mode", "digit"}, {"digits", 4}, {"start", 1}};
    return {{"type", "literal"}, {"value", "-"}};
}

void NumberingTabModel::addPiece(const QString &type)
{
    m_pieces.append(startingPiece(type));
    Q_EMIT changed();
}

void NumberingTabModel::addSeparator(const QString &text)
{
    m_pieces.append(QJsonObject{{"type", "literal"}, {"value", text}});
    Q_EMIT changed();
}

void NumberingTabModel::setPieceType(int index, const QString &type)
{
    if (index < 0 || index >= m_pieces.size())
        return;
    // Changing the type replaces the piece wholesale, so fields set under the old type are
    // dropped.
    m_pieces.replace(index, startingPiece(type));
    Q_EMIT changed();
}

void NumberingTabModel::setPieceField(int index, const QString &field, const QJsonValue &value)
{
    if (index < 0 || index >= m_pieces.size())
        return;
    QJsonObject piece = m_pieces.at(index).toObject();
    QJsonValue kept = value;
    // A counter never starts below 1.
    if (field == u"start")
        kept = std::max(1, value.toInt(1));
    piece.insert(field, kept);
    m_pieces.replace(index, piece);
    Q_EMIT changed();
}

void NumberingTabModel::removePiece(int index)
{
    if (index < 0 || index >= m_pieces.size())
        return;
    m_pieces.removeAt(index);
    Q_EMIT changed();
}

void NumberingTabModel::movePiece(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_pieces.size() || to >= m_pieces.size() || from == to)
        return;
    // The insert goes into the already shortened array, so the piece ends at index to. For
    // example, moving 0 to 2 in [a,b,c] gives [b,c,a].
    const QJsonValue piece = m_pieces.takeAt(from);
    m_pieces.insert(to, piece);
    Q_EMIT changed();
}

void NumberingTabModel::resetToDefault()
{
    // Only the local pieces are reset; the stored format changes only if save() follows.
    m_pieces = numbering::defaultFormat(m_kind);
    Q_EMIT changed();
}

QString NumberingTabModel::preview(const QDate &today) const
{
    const QString number =
        numbering::formNumber(m_pieces, numbering::startOf(m_pieces), today.year(), today.month(), today.day());
    // An empty result is shown as a dash so the preview never looks blank.
    return number.isEmpty() ? QStringLiteral("—") : number;
}

bool NumberingTabModel::canSave() const
{
    // A format without a counter piece cannot be saved, and m_saving blocks a second request while
    // one is outstanding.
    return isManager() && !m_saving && numbering::hasCounter(m_pieces);
}

void NumberingTabModel::save()
{
    if (!canSave())
        return;
    // The merged copy goes into m_formats only on success, so after a failure the stored formats
    // stay as the server last had them.
    QJsonObject formats = m_formats;
    formats.insert(m_kind, QJsonObject{{"segments", m_pieces}});
    m_saving = true;
    Q_EMIT changed();
    // The label is captured now so the success message names the kind that was saved, even if
    // another kind is chosen before the reply.
    m_settings.context().service.put(QStringLiteral("/api/org/settings"), QJsonObject{{"numberingFormats", formats}},
                                     this, [this, formats, label = kindLabel()](const core::ServiceReply &reply) {
                                         m_saving = false;
                                         if (!reply.ok()) {
                                             Q_EMIT changed();
                                             core::notify().error(QStringLiteral("Failed to save numbering format"));
                                             return;
                                         }
                                         m_formats = formats;
                                         Q_EMIT changed();
                                         core::notify().success(QStringLiteral("%1 numbering saved").arg(label));
                                     });
}

void NumberingTabModel::setQuoteBySignatory(bool on)
{
    // Non-managers and requests for the value already held are ignored.
    if (!isManager() || on == m_bySignatory)
        return;
    m_bySignatory = on;
    Q_EMIT changed();
    m_settings.context().service.put(QStringLiteral("/api/org/settings"), QJsonObject{{"quoteNumberBySalesperson", on}},
                                     this, [this, on](const core::ServiceReply &reply) {
                                         if (!reply.ok()) {
                                             // The optimistic flip is undone so the checkbox
                                             // matches the server again.
                                             m_bySignatory = !on;
                                             Q_EMIT changed();
                                             core::notify().error(QStringLiteral("Failed to update quote numbering"));
                                             return;
                                         }
                                         core::notify().success(
                                             on ? QStringLiteral("Quote numbering set to salesperson format")
                                                : QStringLiteral("Quote numbering reverted to default"));
                                     });
}

} // namespace tamarel::identity
