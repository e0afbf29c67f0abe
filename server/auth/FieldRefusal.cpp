/*
 * Turns a wire field name into its screen label and throws 400 errors that carry both the message
 * and the field name. requiredField reads a string and refuses it the same way when it is absent
 * or empty.
 */
#include "server/auth/FieldRefusal.h"

#include "server/core/ApiError.h"
#include "server/core/Json.h"

#include <map>

namespace tamarel::server::auth {

std::string fieldLabel(const std::string &field)
{
    static const std::map<std::string, std::string> labels{
        {"userId", "User ID"},
        {"email", "Email"},
        {"password", "Password"},
        {"newPassword", "New Password"},
        {"currentPassword", "Current password"},
        {"otp", "Verification Code"},
    };
    const auto found = labels.find(field);
    return found == labels.end() ? field : found->second;
}

void refuseField(const std::string &field, const std::string &message)
{
    throw ApiError(400, message, field);
}

void refuseLabelled(const std::string &field, const std::string &why)
{
    refuseField(field, fieldLabel(field) + " " + why);
}

std::string requiredField(const QJsonObject &body, const char *field)
{
    auto value = optionalString(body, field);
    // refuseLabelled throws, so the dereference below is reached only with a non-empty text.
    if (!value || value->empty()) {
        refuseLabelled(field, "is required");
    }
    return *value;
}

} // namespace tamarel::server::auth
