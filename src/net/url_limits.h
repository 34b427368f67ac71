#pragma once
// How long each part of a URL may be for the fetch to ask for it. Longer parts are
// refused before anything is sent, whichever library sends it.

#include <cstddef>

namespace morvale {

/// Longest host name a URL may carry.
constexpr std::size_t kMaxHostBytes = 256;
/// Longest path, counted with its query and fragment.
constexpr std::size_t kMaxPathBytes = 2048;
/// Longest user name, and longest password, a URL may carry.
constexpr std::size_t kMaxUserNameBytes = 128;
constexpr std::size_t kMaxPasswordBytes = 128;

} // namespace morvale
