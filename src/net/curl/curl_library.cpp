#include "net/curl/curl_library.h"

#include <dlfcn.h>

#include <cstring>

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

/// Sets `call` to the library's function `name`; false when it has none.
template <typename Call> bool find(void* library, const char* name, Call& call)
{
    void* const symbol = ::dlsym(library, name);
    // POSIX guarantees that a function's address survives the trip through void*.
    std::memcpy(&call, &symbol, sizeof call);
    return symbol != nullptr;
}

bool findAll(void* library, CurlLibrary& calls)
{
    return find(library, "curl_global_init", calls.globalInit) &&
           find(library, "curl_global_cleanup", calls.globalCleanup) &&
           find(library, "curl_easy_init", calls.easyInit) &&
           find(library, "curl_easy_duphandle", calls.easyDuphandle) &&
           find(library, "curl_easy_setopt", calls.easySetopt) &&
           find(library, "curl_easy_perform", calls.easyPerform) &&
           find(library, "curl_easy_cleanup", calls.easyCleanup) &&
           find(library, "curl_slist_append", calls.slistAppend) &&
           find(library, "curl_slist_free_all", calls.slistFreeAll) && find(library, "curl_url", calls.url) &&
           find(library, "curl_url_set", calls.urlSet) && find(library, "curl_url_get", calls.urlGet) &&
           find(library, "curl_url_cleanup", calls.urlCleanup) && find(library, "curl_free", calls.free);
}

} // namespace

const CurlLibrary* curlLibrary()
{
    LoadedCurl& curl = loaded();
    if (curl.handle == nullptr) {
        // Bound lazily, as a linked library would be: libcurl and its libraries have
        // thousands of calls, the fetch makes a few dozen of them.
        void* const handle = ::dlopen(kCurlSoname, RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr)
            return nullptr;
        CurlLibrary calls{};
        if (!findAll(handle, calls)) {
            ::dlclose(handle);
            return nullptr;
        }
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
