#pragma once
// libcurl, loaded when the first fetch needs it instead of when the program
// starts. Linked the usual way, libcurl and the two dozen libraries it brings
// along (TLS, Kerberos, LDAP, SSH, ...) were loaded, relocated and initialised
// before the window could appear, for a fetch that may never come.

#include <curl/curl.h>

namespace morvale {

/// The libcurl calls the fetch makes, found in the loaded library.
struct CurlLibrary {
    decltype(&::curl_global_init) globalInit;
    decltype(&::curl_global_cleanup) globalCleanup;
    decltype(&::curl_easy_init) easyInit;
    decltype(&::curl_easy_duphandle) easyDuphandle;
    decltype(&::curl_easy_setopt) easySetopt;
    decltype(&::curl_easy_perform) easyPerform;
    decltype(&::curl_easy_cleanup) easyCleanup;
    decltype(&::curl_slist_append) slistAppend;
    decltype(&::curl_slist_free_all) slistFreeAll;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) urlSet;
    decltype(&::curl_url_get) urlGet;
    decltype(&::curl_url_cleanup) urlCleanup;
    decltype(&::curl_free) free;
};

/// libcurl, loaded and globally initialised by the first call (and again by the
/// first call after releaseCurlLibrary). nullptr when the library cannot be
/// loaded; the next call tries again. Only the window's thread calls it.
const CurlLibrary* curlLibrary();

/// True once this process has loaded libcurl.
bool curlLibraryLoaded();

/// Shuts libcurl down (its global clean-up) if it is initialised. The library
/// stays loaded: its TLS libraries must not be unloaded before the process exits.
void releaseCurlLibrary();

} // namespace morvale
