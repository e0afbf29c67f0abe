/*
 * Filters a style sheet down to the rules whose selectors mention only allowed roles. Comments are
 * stripped first. The text is then cut into selector-list and body pairs at each `{`…`}`. Each
 * comma-separated selector is kept only if every role="…" it names is in the set, and the kept
 * selectors are rejoined before the body. Nested braces are not tracked: a body ends at its first
 * `}`.
 */
#include "core/theme/StyleSheetSubset.h"

#include <QStringList>

namespace tamarel::core {
namespace {

QString withoutComments(const QString &sheet)
{
    QString out;
    out.reserve(sheet.size());
    qsizetype at = 0;
    while (at < sheet.size()) {
        const qsizetype open = sheet.indexOf(QLatin1String("/*"), at);
        if (open < 0) {
            out += QStringView(sheet).mid(at);
            break;
        }
        out += QStringView(sheet).mid(at, open - at);
        const qsizetype close = sheet.indexOf(QLatin1String("*/"), open + 2);
        // An unterminated comment swallows the rest of the sheet.
        at = close < 0 ? sheet.size() : close + 2;
    }
    return out;
}

bool namesOnly(QStringView selector, const QSet<QString> &roles)
{
    static const QLatin1String kRole("role=\"");
    qsizetype at = 0;
    while ((at = selector.indexOf(kRole, at)) >= 0) {
        const qsizetype start = at + kRole.size();
        const qsizetype end = selector.indexOf(u'"', start);
        // A role with no closing quote also drops the selector; e.g. with roles {"primary"},
        // `QPushButton[role="primary"]` is kept and `QFrame[role="card"] QLabel` is dropped.
        if (end < 0 || !roles.contains(selector.mid(start, end - start).toString()))
            return false;
        at = end + 1;
    }
    // A selector naming no role at all passes.
    return true;
}

} // namespace

QString styleSheetForRoles(const QString &sheet, const QSet<QString> &roles)
{
    const QString text = withoutComments(sheet);
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'}', open);
        // Text after the last complete rule is dropped.
        if (close < 0)
            break;
        QStringList kept;
        for (QStringView selector : QStringView(text).mid(at, open - at).split(u',')) {
            selector = selector.trimmed();
            if (!selector.isEmpty() && namesOnly(selector, roles))
                kept << selector.toString();
        }
        if (!kept.isEmpty()) {
            out += kept.join(QLatin1String(", "));
            // The body is copied verbatim, braces included.
            out += QStringView(text).mid(open, close - open + 1);
            out += u'\n';
        }
        at = close + 1;
    }
    return out;
}

} // namespace tamarel::core
