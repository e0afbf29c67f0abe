#pragma once

#include <curl/curl.h>

#include <string>

namespace tamarel::server::mail {

// The calls of libcurl. The library is loaded when the first message goes by
// SMTP, so that a service that sends no mail never loads it.
struct LibCurl {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// The loaded library, or nullptr with `error` set when it cannot be loaded.
const LibCurl *libcurl(std::string &error);

} // namespace tamarel::server::mail
