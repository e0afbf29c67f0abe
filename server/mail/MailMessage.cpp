#include "server/mail/MailMessage.h"

#include "server/core/Encoding.h"

#include <ctime>

namespace tamarel::server::mail {

namespace {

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
    for (const unsigned char c : value) {
        if (c >= 0x80) {
            return "=?UTF-8?B?" + base64Encode(value) + "?=";
        }
    }
    return value;
}

std::string mailDate(std::int64_t nowMs)
{
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &parts);
    return text;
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
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    for (const char c : message.text) {
        if (c == '\n') {
            text += "\r\n";
        } else if (c != '\r') {
            text += c;
        }
    }
    text += "\r\n";
    return text;
}

} // namespace tamarel::server::mail
