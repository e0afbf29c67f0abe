#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamarel::server::mail {

struct MailAttachment {
    std::string fileName; // "invoice-INV-0001.pdf"
    std::string contentType = "application/pdf";
    std::string bytes;
};

struct MailMessage {
    std::string to;
    std::string subject;
    std::string text;
    std::vector<MailAttachment> attachments = {};
};

// The message as RFC 5322 text with CRLF line ends: plain UTF-8 body, the subject
// encoded when it is not ASCII, header values stripped of line breaks. With
// attachments it is multipart/mixed: the body, then each file in base64. The whole
// message is one text, so what the outbox keeps is exactly what every try sends.
std::string formatMessage(const MailMessage &message, const std::string &from, std::int64_t nowMs);

// "Name <a@b.c>" → "<a@b.c>"; a bare address gets its brackets.
std::string envelopeAddress(const std::string &address);

} // namespace tamarel::server::mail
