#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace tamarel::checks {

// A UAE tax registration number is 15 digits. People type and read it in
// groups, so spaces and dashes between digits are allowed as typed; the
// number is kept as its digits alone.
std::optional<QString> trnDigits(QStringView typed);
// The digits in groups of 3-4-4-4, as a TRN is read out.
QString groupedTrn(const QString &digits);

// A local part, one "@" and a domain of dot-separated names, without spaces.
bool isEmailAddress(QStringView text);

} // namespace tamarel::checks
