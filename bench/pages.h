#pragma once
// Synthetic pages for the benchmarks: deterministic, HTML-like, with a marker
// placed on a character boundary near the start, near the end, or nowhere.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvale::bench {

/// Which bytes dominate the page.
enum class PageKind { AsciiHeavy, ChineseHeavy };

/// Where the marker stands in the page.
enum class MarkerPlace { NearStart, NearEnd, Absent, Repeated };

/// Code page 936 bytes of the markers the benchmarks search for.
std::string_view asciiMarker();
std::string_view chineseMarker();

const char* pageKindName(PageKind kind);
const char* markerPlaceName(MarkerPlace place);
/// "1KiB", "64MiB", ...
std::string sizeName(std::size_t bytes);

/// A page of exactly `size` bytes with no NUL byte. The filler never holds
/// `marker` in any letter case, but holds many near misses of it. For NearStart
/// and NearEnd the marker stands once, 1/64 of the page from that end; for
/// Repeated it stands once in every kRepeatSpacing bytes. A marker may be a
/// whole page fragment longer than a line of filler.
std::string makePage(PageKind kind, std::size_t size, MarkerPlace place, std::string_view marker);

/// Byte offset of the first marker in `page`, or npos; used to count the bytes a
/// search has to cover.
std::size_t firstMarkerOffset(std::string_view page, std::string_view marker);

/// Spacing of the markers on a Repeated page.
inline constexpr std::size_t kRepeatSpacing = 4096;

} // namespace morvale::bench
