/*
 * Sends one formatted message over SMTP through the curl library loaded at run time. deliverBySmtp
 * sets up an easy handle with the envelope sender and one recipient. It streams the text through
 * readUpload from an Upload cursor, and abandonWhenStopping ends the transfer once the caller's
 * stop flag is set. The handle and recipient list are freed before the result becomes an empty
 * string or a short reason.
 */
#include "server/mail/SmtpDelivery.h"

#include "server/mail/LibCurl.h"
#include "server/mail/MailMessage.h"

#include <algorithm>
#include <cstring>

namespace tamarel::server::mail {

namespace {

struct Upload {
    // Holds only a reference, so the text must outlive the transfer; `sent` is how far curl has
    // read.
    const std::string &text;
    std::size_t sent = 0;
};

std::size_t readUpload(char *buffer, std::size_t size, std::size_t count, void *userdata)
{
    auto &upload = *static_cast<Upload *>(userdata);
    // Copies no more than the buffer holds. For a 10,000-byte text and a 16,384-byte buffer, one
    // call gives everything and the next gives 0, which curl takes as the end of the upload.
    const auto chunk = std::min(size * count, upload.text.size() - upload.sent);
    std::memcpy(buffer, upload.text.data() + upload.sent, chunk);
    upload.sent += chunk;
    return chunk;
}

int abandonWhenStopping(void *stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return makes curl abort the transfer; a null stop never aborts.
    return stop && static_cast<const std::atomic<bool> *>(stop)->load() ? 1 : 0;
}

} // namespace

std::string deliverBySmtp(const SmtpSettings &smtp, const std::string &to, const std::string &text,
                          const std::atomic<bool> *stop)
{
    std::string unavailable;
    const LibCurl *lib = libcurl(unavailable);
    if (!lib) {
        return unavailable;
    }
    CURL *curl = lib->easy_init();
    if (!curl) {
        return "the mail library could not start";
    }
    const auto from = envelopeAddress(smtp.from);
    // The list carries the one bracketed address. The message's To header is not what decides
    // where it goes.
    curl_slist *recipients = lib->slist_append(nullptr, envelopeAddress(to).c_str());
    Upload upload{text};
    lib->easy_setopt(curl, CURLOPT_URL, smtp.url.c_str());
    if (!smtp.user.empty()) {
        lib->easy_setopt(curl, CURLOPT_USERNAME, smtp.user.c_str());
        lib->easy_setopt(curl, CURLOPT_PASSWORD, smtp.password.c_str());
    }
    // Credentials never cross the wire in clear: with a login, smtp:// must upgrade with STARTTLS.
    lib->easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(smtp.user.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    lib->easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    lib->easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    lib->easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    lib->easy_setopt(curl, CURLOPT_READDATA, &upload);
    lib->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // A whole delivery is capped at 60 seconds and the connect at 15, so one try ends well within
    // Mailer's five-minute claim.
    lib->easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // Keeps curl from using signals for its timeouts, since this runs on a worker thread.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The transfer callback is called only while progress is switched on.
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abandonWhenStopping);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(stop));
    const auto result = lib->easy_perform(curl);
    long reply = 0;
    // Read before the handle is cleaned up; it stays 0 when no reply came from the server.
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    lib->slist_free_all(recipients);
    lib->easy_cleanup(curl);
    if (result == CURLE_OK) {
        return {};
    }
    // curl's words for what failed, and the mail server's reply code when there was one.
    std::string why = lib->easy_strerror(result);
    if (reply != 0) {
        why += " (the mail server answered " + std::to_string(reply) + ")";
    }
    return why;
}

} // namespace tamarel::server::mail
