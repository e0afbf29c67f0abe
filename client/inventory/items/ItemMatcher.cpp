#include "inventory/items/ItemMatcher.h"

#include <QRegularExpression>
#include <QStringList>

namespace tamarel::inventory {

bool itemMatches(const QJsonObject &item, QStringView search)
{
    const QString text = search.trimmed().toString().toLower();
    if (text.isEmpty())
        return true;
    QRegularExpression pattern;
    const bool wildcard = text.contains(u'*');
    if (wildcard) {
        QStringList pieces;
        for (const QString &piece : text.split(u'*'))
            pieces << QRegularExpression::escape(piece);
        pattern.setPattern(QRegularExpression::anchoredPattern(pieces.join(QStringLiteral(".*"))));
        pattern.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
    }
    for (QStringView key : {u"name", u"sku", u"item_code", u"itemName", u"code"}) {
        const QJsonValue value = item.value(key);
        if (value.isUndefined() || value.isNull())
            continue;
        const QString candidate = value.toVariant().toString().toLower();
        if (wildcard ? pattern.match(candidate).hasMatch() : candidate.contains(text))
            return true;
    }
    return false;
}

} // namespace tamarel::inventory
