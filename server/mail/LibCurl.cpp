/*
 * Loads the curl shared library at run time and fills a LibCurl table with pointers to the calls
 * the mail code uses. The load happens once, on the first call to libcurl. Its result is kept for
 * the life of the process: the table, or the first error met. Global init runs only when every
 * symbol resolved.
 */
#include "server/mail/LibCurl.h"

#include <QLibrary>

#include <type_traits>

namespace tamarel::server::mail {
namespace {

struct Loaded {
    LibCurl calls;
    std::string error;
};

Loaded load()
{
    Loaded loaded;
    // The version argument makes QLibrary look for the file of major version 4. The QLibrary
    // object ends with this function, but its destructor does not unload the library, so the
    // resolved pointers stay valid.
    QLibrary library(QStringLiteral("curl"), 4);
    if (!library.load()) {
        loaded.error = "the mail library could not be loaded: " + library.errorString().toStdString();
        return loaded;
    }
    LibCurl &curl = loaded.calls;
    auto resolve = [&](auto &call, const char *name) {
        // Each member is taken by reference, and the resolved address is cast to that member's own
        // pointer type. Only the first missing name is reported, so a later miss does not
        // overwrite it.
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(library.resolve(name));
        if (call == nullptr && loaded.error.empty())
            loaded.error = std::string("the mail library lacks ") + name;
    };
    resolve(curl.global_init, "curl_global_init");
    resolve(curl.easy_init, "curl_easy_init");
    resolve(curl.easy_setopt, "curl_easy_setopt");
    resolve(curl.easy_perform, "curl_easy_perform");
    resolve(curl.easy_getinfo, "curl_easy_getinfo");
    resolve(curl.easy_cleanup, "curl_easy_cleanup");
    resolve(curl.easy_strerror, "curl_easy_strerror");
    resolve(curl.slist_append, "curl_slist_append");
    resolve(curl.slist_free_all, "curl_slist_free_all");
    if (loaded.error.empty())
        curl.global_init(CURL_GLOBAL_DEFAULT);
    return loaded;
}

} // namespace

const LibCurl *libcurl(std::string &error)
{
    // A function-local static is initialised once, even when several threads call at the same
    // time. A failed load is kept as well and is never tried again.
    static const Loaded loaded = load();
    error = loaded.error;
    return loaded.error.empty() ? &loaded.calls : nullptr;
}

} // namespace tamarel::server::mail
