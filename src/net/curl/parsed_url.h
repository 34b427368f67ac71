#pragma once
// An absolute URL made canonical (dot segments resolved, nothing escaped or
// unescaped) and split into the parts a fetch needs, with a limit on each part.

#include "net/url_limits.h"
#include "text/text.h"

#include "net/curl/curl_library.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace morvale {

/// Frees a libcurl URL handle; only the loaded library makes them.
struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curlLibrary()->urlCleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

/// The parts of one canonical URL. Byte strings, exactly as in the URL.
struct ParsedUrl {
    std::string scheme; ///< Lower case.
    std::string host;
    std::uint16_t port = 0; ///< The explicit port, else the scheme's default (0 if it has none).
    std::string userName;
    std::string password;
    std::string path;   ///< Path with its query and fragment.
    std::string target; ///< What goes into the request line: `path` before its first "#".
    CurlUrl request;    ///< The canonical URL without its fragment, for libcurl.
};

/// Canonicalises and splits `url`. nullopt when it is not an absolute URL (no
/// scheme is ever guessed), holds white space or control bytes, or a part is over
/// its limit, and when libcurl cannot be loaded. Any scheme that splits is accepted; the caller decides which
/// it serves.
std::optional<ParsedUrl> parseUrl(const Text& url);

} // namespace morvale
