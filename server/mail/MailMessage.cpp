/*
 * Builds the full text of an outgoing message, and the bracketed envelope address that SMTP needs.
 * formatMessage writes the headers, then either one plain UTF-8 body or a multipart/mixed body
 * whose parts are split by a random boundary. It relies on the helpers here to keep header values
 * on one line, to encode a non-ASCII subject and to wrap attachment bytes in base64 lines. Every
 * line ends in CRLF.
 */
#include "server/mail/MailMessage.h"

#include "server/core/Encoding.h"

#include <ctime>

namespace tamarel::server::mail {

namespace {

// Line breaks in a header value become spaces, so a value cannot end its header and start another
// one: "a\r\nBcc: x" becomes "a  Bcc: x".
std::string oneLine(std::string value)
{
    for (auto &c : value) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return value;
}

std::string encodedWord(const std::string &value)
{
    // A single byte at 0x80 or above turns the whole value into one base64 encoded word. A value
    // that is all ASCII passes through unchanged.
    for (const unsigned char c : value) {
        if (c >= 0x80) {
            return "=?UTF-8?B?" + base64Encode(value) + "?=";
        }
    }
    return value;
}

std::string mailDate(std::int64_t nowMs)
{
    // Milliseconds are cut down to whole seconds. gmtime_r gives UTC, which is why the zone is
    // written as a fixed +0000.
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &parts);
    return text;
}

// A header parameter value inside quotes: no line breaks, quotes or backslashes.
std::string quotedValue(const std::string &value)
{
    std::string quoted;
    for (const char c : oneLine(value)) {
        // Quotes and backslashes become underscores, so a file name cannot close its quoted
        // parameter early: a"b.pdf becomes a_b.pdf.
        quoted += c == '"' || c == '\\' ? '_' : c;
    }
    return quoted;
}

void appendBody(std::string &text, const std::string &body)
{
    // Each LF becomes CRLF and every CR is dropped, so "a\r\nb" and "a\nb" both come out as
    // "a\r\nb\r\n". The CRLF added at the end closes the last line.
    for (const char c : body) {
        if (c == '\n') {
            text += "\r\n";
        } else if (c != '\r') {
            text += c;
        }
    }
    text += "\r\n";
}

// Padded base64 in lines of 76 characters, as MIME wants it.
void appendBase64(std::string &text, const std::string &bytes)
{
    auto encoded = base64Encode(bytes);
    // Pads to a multiple of four: an encoding of length 6 gets two '=', and one already a multiple
    // of four gets none.
    encoded.append((4 - encoded.size() % 4) % 4, '=');
    // A 100-character encoding gives one line of 76 and one of 24.
    for (std::size_t at = 0; at < encoded.size(); at += 76) {
        text += encoded.substr(at, 76) + "\r\n";
    }
}

} // namespace

std::string envelopeAddress(const std::string &address)
{
    const auto open = address.find('<');
    const auto close = address.find('>', open == std::string::npos ? 0 : open);
    if (open != std::string::npos && close != std::string::npos) {
        return address.substr(open, close - open + 1);
    }
    return "<" + address + ">";
}

std::string formatMessage(const MailMessage &message, const std::string &from, std::int64_t nowMs)
{
    std::string text;
    text += "Date: " + mailDate(nowMs) + "\r\n";
    text += "From: " + oneLine(from) + "\r\n";
    text += "To: " + oneLine(message.to) + "\r\n";
    text += "Subject: " + encodedWord(oneLine(message.subject)) + "\r\n";
    text += "Message-ID: <" + randomId() + "@tamarel>\r\n";
    text += "MIME-Version: 1.0\r\n";
    const std::string plainHeaders = "Content-Type: text/plain; charset=UTF-8\r\n"
                                     "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // Without attachments, the message is a single text/plain part whose body follows the headers
    // directly.
    if (message.attachments.empty()) {
        text += plainHeaders;
        appendBody(text, message.text);
        return text;
    }
    // 128 random bits: never a line of the body or of base64.
    const auto boundary = "tamarel-" + hexEncode(randomBytes(16));
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\n" + plainHeaders;
    appendBody(text, message.text);
    for (const auto &file : message.attachments) {
        const auto name = quotedValue(file.fileName);
        text += "--" + boundary + "\r\n";
        text += "Content-Type: " + quotedValue(file.contentType) + "; name=\"" + name + "\"\r\n";
        text += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        text += "Content-Transfer-Encoding: base64\r\n\r\n";
        appendBase64(text, file.bytes);
    }
    // The boundary followed by '--' closes the multipart body after the last attachment.
    text += "--" + boundary + "--\r\n";
    return text;
}

} // namespace tamarel::server::mail
