#pragma once
// How much of a response body one read asks for, from the Content-Length header.
// The size only shapes the reads (and the first reservation of the body buffer);
// it is never compared with the number of bytes that actually arrive.

#include <cstddef>
#include <optional>
#include <string_view>

namespace morvale {

/// Chunk for a response without a usable length: small pages arrive in one or two reads.
constexpr std::size_t kDefaultReadChunk = 10240;
/// Largest chunk, however long the announced body: bounds the up-front allocation.
constexpr std::size_t kMaxReadChunk = 102400;
/// The header text is read into a buffer of this size (with its terminating zero);
/// a longer text counts as a missing header.
constexpr std::size_t kContentLengthBufferBytes = 32;

/// The read chunk for the Content-Length header text `contentLength` (nullopt when
/// the response has none). The text is read like a C decimal integer: leading white
/// space, an optional sign, then digits up to the first non-digit; no digits read
/// as 0. A value of 0 or less gives kDefaultReadChunk; a positive value gives one
/// byte more than itself, at most kMaxReadChunk.
std::size_t readChunkSize(std::optional<std::string_view> contentLength);

} // namespace morvale
