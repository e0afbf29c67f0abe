/*
 * Matches items against search text through lower-cased candidate keys. ItemSearch prepares the
 * text once, either as a substring or, when it holds "*", as an anchored pattern.
 */
#include "inventory/items/ItemMatcher.h"

namespace tamarel::inventory {

bool itemMatches(const QJsonObject &item, QStringView search)
{
    return ItemSearch(search).matches(itemSearchKey(item));
}

ItemSearchKey itemSearchKey(const QJsonObject &item)
{
    ItemSearchKey key;
    for (QStringView field : {u"name", u"sku", u"item_code", u"itemName", u"code"}) {
        const QJsonValue value = item.value(field);
        if (value.isUndefined() || value.isNull())
            continue;
        // Non-string values go through QVariant, so a number 42 becomes "42".
        key.candidates << (value.isString() ? value.toString() : value.toVariant().toString()).toLower();
    }
    return key;
}

ItemSearch::ItemSearch(QStringView search)
    : m_text(search.trimmed().toString().toLower())
    , m_wildcard(m_text.contains(u'*'))
{
    if (!m_wildcard)
        return;
    QStringList pieces;
    // Each piece is escaped so only "*" is special: "ab*cd" becomes the pattern ab.*cd, anchored
    // to the whole candidate, so it matches "ab-x-cd" but not "xabcd".
    for (const QString &piece : m_text.split(u'*'))
        pieces << QRegularExpression::escape(piece);
    m_pattern.setPattern(QRegularExpression::anchoredPattern(pieces.join(QStringLiteral(".*"))));
    // Lets ".*" cross line breaks inside a candidate.
    m_pattern.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
}

bool ItemSearch::contains(const ItemSearch &narrower) const
{
    // A substring's hits narrow as it grows; a pattern's need not.
    return !m_wildcard && !narrower.m_wildcard && narrower.m_text.contains(m_text);
}

bool ItemSearch::matches(const ItemSearchKey &key) const
{
    if (m_text.isEmpty())
        return true;
    for (const QString &candidate : key.candidates) {
        if (m_wildcard ? m_pattern.match(candidate).hasMatch() : candidate.contains(m_text))
            return true;
    }
    return false;
}

} // namespace tamarel::inventory
