#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A scripted SMTP peer on 127.0.0.1 for the mail tests, since no mail server runs
// where they do. It speaks just enough SMTP: a greeting, EHLO/HELO, MAIL FROM,
// RCPT TO, DATA, RSET, NOOP and QUIT. It offers AUTH but refuses every login, and
// it does not offer STARTTLS. Each conversation is recorded once the client hangs up.
class ScriptedSmtpPeer {
public:
    struct Mail {
        std::string from;                    // as named in MAIL FROM, e.g. "<a@b.c>"
        std::vector<std::string> recipients; // as named in each accepted RCPT TO
        std::string text;                    // the message, CRLF line ends, dot-stuffing undone
    };
    struct Conversation {
        std::vector<std::string> commands; // every line the client sent outside DATA, in order
        std::vector<Mail> mails;           // the messages taken
    };

    ScriptedSmtpPeer();
    ~ScriptedSmtpPeer();
    ScriptedSmtpPeer(const ScriptedSmtpPeer &) = delete;
    ScriptedSmtpPeer &operator=(const ScriptedSmtpPeer &) = delete;

    // smtp://127.0.0.1:<port>
    std::string url() const;
    // RCPT TO naming this address, in brackets, is answered 550.
    void refuseRecipient(const std::string &address);
    // The next conversation to end, waiting at most `within`; nothing when none did.
    std::optional<Conversation> nextConversation(std::chrono::milliseconds within = std::chrono::seconds(20));

private:
    struct State;
    std::unique_ptr<State> state_;
};
