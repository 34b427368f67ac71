#pragma once
// An absolute URL made canonical by WinINet (dot segments resolved, nothing
// escaped or unescaped) and split by it into the parts a fetch needs, each part
// within the buffer WinINet fills for it.

#include "net/url_limits.h"
#include "text/text.h"

#include <windows.h>
#include <wininet.h>

#include <cstddef>
#include <optional>
#include <string>

namespace morvale {

/// The canonical URL's first buffer: the longest URL WinINet itself handles. A
/// longer canonical form gets a buffer of the size WinINet asks for, once.
constexpr std::size_t kCanonicalUrlBufferBytes = 2084;

/// The parts of one canonical URL. Byte strings, exactly as in the URL.
struct ParsedUrl {
    INTERNET_SCHEME scheme = INTERNET_SCHEME_UNKNOWN;
    std::string host;
    INTERNET_PORT port = 0; ///< The explicit port, else the scheme's default.
    std::string userName;
    std::string password;
    std::string path;      ///< Path with its query and fragment.
    std::string target;    ///< What goes into the request line: `path` before its first "#".
    std::string canonical; ///< The whole canonical URL, against which redirects are resolved.

    /// True for the schemes a fetch serves, plain and secure HTTP.
    bool isWeb() const { return scheme == INTERNET_SCHEME_HTTP || scheme == INTERNET_SCHEME_HTTPS; }
};

/// The canonical form of `url` (InternetCanonicalizeUrlA with ICU_NO_ENCODE), or
/// nullopt when WinINet cannot make one.
std::optional<std::string> canonicalizeUrl(const Text& url);

/// Splits a canonical URL with InternetCrackUrlA. nullopt when it does not split,
/// has no host or no usable port, a part is over its limit, or it holds white
/// space or control bytes, which would break the request line open when sent
/// unescaped.
std::optional<ParsedUrl> crackUrl(const std::string& canonical);

/// canonicalizeUrl, then crackUrl; nullopt as well when `url` itself holds white
/// space or control bytes. Any scheme that splits is accepted; the caller decides
/// which it serves.
std::optional<ParsedUrl> parseUrl(const Text& url);

} // namespace morvale
