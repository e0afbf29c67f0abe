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

// What is wrong with a typed TRN, in the words the forms and the service show;
// nothing when it is fine. An empty TRN is wrong only when `required`.
std::optional<QString> trnProblem(QStringView typed, bool required);
// What is wrong with a typed e-mail under the field's label; an empty one is fine.
std::optional<QString> emailProblem(QStringView typed, const QString &label);

} // namespace tamarel::checks
