#pragma once
// Where a response body ends by its Content-Length header, and how much of it a
// fetch keeps. Whether the header counts at all (a body sent in chunks ends with
// its last chunk instead) is for the caller to say.

#include <cstddef>
#include <optional>
#include <string_view>

namespace morvale {

/// The body length announced by the Content-Length text `contentLength` (nullopt
/// when the response has none): digits and nothing else, no blanks and no sign.
/// Any other text announces nothing, and the body runs until the server closes.
/// A length above kMaxBodyBytes comes back as some value above it: counting stops
/// there, so that no digit string can overflow.
std::optional<std::size_t> announcedBodyLength(std::optional<std::string_view> contentLength);

/// How many body bytes a fetch keeps: the announced length where there is one,
/// and never more than kMaxBodyBytes.
std::size_t keptBodyBytes(std::optional<std::size_t> announced);

} // namespace morvale
