#pragma once

#include <QJsonArray>
#include <QString>

#include <cstdint>
#include <span>

namespace tamarel::numbering {

// A document kind that gets numbers, as the numbering settings list it.
struct NumberKind {
    const char *key;
    const char *label;
};

// Every numbered kind, in the order the settings offer them.
std::span<const NumberKind> numberKinds();
// The default pieces of a kind; empty for an unknown key.
QJsonArray defaultFormat(QStringView key);

// `value` in the letter form: base 26 with A for 0, at least `width` letters.
QString letterForm(std::int64_t value, int width);

// The number the pieces give for a counter value on a date. A letter counter
// shows its distance from the counter's start, so the first number is all A's.
QString formNumber(const QJsonArray &segments, std::int64_t value, int year, int month, int day);
// The counter's first value (its `start`, at least 1).
std::int64_t startOf(const QJsonArray &segments);
bool hasCounter(const QJsonArray &segments);

} // namespace tamarel::numbering
