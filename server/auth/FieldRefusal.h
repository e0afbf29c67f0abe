#pragma once

#include <QJsonObject>

#include <string>

namespace tamarel::server::auth {

// Refusals of the account calls name a field as its screen labels it ("User ID",
// "Current password"), never by its name on the wire; `field` still carries that
// name so a screen can mark the field.

// The field's label; the wire name itself for a field no screen shows.
std::string fieldLabel(const std::string &field);

// 400 with `message` as it stands: a rule's own words, which name the field already.
[[noreturn]] void refuseField(const std::string &field, const std::string &message);

// 400 "<label> <why>", e.g. "Current password is wrong".
[[noreturn]] void refuseLabelled(const std::string &field, const std::string &why);

// The field's text; "<label> is required" when it is missing or empty.
std::string requiredField(const QJsonObject &body, const char *field);

} // namespace tamarel::server::auth
