#include "net/curl/curl_library.h"

#include "text/posix/dynamic_library.h"

namespace morvale {
namespace {

/// The library whose interface <curl/curl.h> describes: libcurl's ABI has kept
/// this name since 2006.
constexpr const char* kCurlSoname = "libcurl.so.4";

struct LoadedCurl {
    void* handle = nullptr;
    CurlLibrary calls{};
    bool initialised = false;
};

LoadedCurl& loaded()
{
    static LoadedCurl curl;
    return curl;
}

bool findAll(const DynamicSymbols& find, CurlLibrary& calls)
{
    return find("curl_global_init", calls.globalInit) && find("curl_global_cleanup", calls.globalCleanup) &&
           find("curl_easy_init", calls.easyInit) && find("curl_easy_duphandle", calls.easyDuphandle) &&
           find("curl_easy_setopt", calls.easySetopt) && find("curl_easy_perform", calls.easyPerform) &&
           find("curl_easy_cleanup", calls.easyCleanup) && find("curl_slist_append", calls.slistAppend) &&
           find("curl_slist_free_all", calls.slistFreeAll) && find("curl_url", calls.url) &&
           find("curl_url_set", calls.urlSet) && find("curl_url_get", calls.urlGet) &&
           find("curl_url_cleanup", calls.urlCleanup) && find("curl_free", calls.free);
}

} // namespace

const CurlLibrary* curlLibrary()
{
    LoadedCurl& curl = loaded();
    if (curl.handle == nullptr) {
        // Bound lazily, as a linked library would be: libcurl and its libraries have
        // thousands of calls, the fetch makes a few dozen of them.
        CurlLibrary calls{};
        void* const handle = bindDynamicLibrary(kCurlSoname, calls, findAll);
        if (handle == nullptr)
            return nullptr;
        curl.handle = handle;
        curl.calls = calls;
    }
    if (!curl.initialised) {
        // A failure here is not fatal: curl_easy_init retries the global set-up, and
        // a fetch that still cannot get a handle simply returns empty bytes.
        curl.calls.globalInit(CURL_GLOBAL_DEFAULT);
        curl.initialised = true;
    }
    return &curl.calls;
}

bool curlLibraryLoaded()
{
    return loaded().handle != nullptr;
}

void releaseCurlLibrary()
{
    LoadedCurl& curl = loaded();
    if (!curl.initialised)
        return;
    curl.calls.globalCleanup();
    curl.initialised = false;
}

} // namespace morvale
