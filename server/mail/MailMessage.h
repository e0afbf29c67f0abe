#pragma once

#include <cstdint>
#include <string>

namespace tamarel::server::mail {

struct MailMessage {
    std::string to;
    std::string subject;
    std::string text;
};

// The message as RFC 5322 text with CRLF line ends: plain UTF-8 body, the subject
// encoded when it is not ASCII, header values stripped of line breaks.
std::string formatMessage(const MailMessage &message, const std::string &from, std::int64_t nowMs);

// "Name <a@b.c>" → "<a@b.c>"; a bare address gets its brackets.
std::string envelopeAddress(const std::string &address);

} // namespace tamarel::server::mail
