#pragma once

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

namespace tamarel::inventory {

// Does `item` answer the search text? The text is trimmed and lower-cased; an
// empty text matches everything. Candidates: `name`, `sku`, `item_code`,
// `itemName`, `code`. With "*" in the text it is a whole-candidate pattern
// ("*" any run, the rest literal); otherwise a substring.
bool itemMatches(const QJsonObject &item, QStringView search);

// An item's candidates, lower-cased once: a long list matched at every
// keystroke reads them from here rather than from the record.
struct ItemSearchKey {
    QStringList candidates;
};
ItemSearchKey itemSearchKey(const QJsonObject &item);

// One search text made ready for matching many items.
class ItemSearch {
public:
    explicit ItemSearch(QStringView search);

    // The trimmed, lower-cased text.
    const QString &text() const { return m_text; }
    bool isWildcard() const { return m_wildcard; }
    // Whatever this search accepts, `narrower` accepts only among it: each of
    // its hits is a hit of this one.
    bool contains(const ItemSearch &narrower) const;
    bool matches(const ItemSearchKey &key) const;

private:
    QString m_text;
    bool m_wildcard = false;
    QRegularExpression m_pattern;
};

} // namespace tamarel::inventory
