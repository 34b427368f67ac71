#include "pages.h"

#include "text/cp936.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace morvale::bench {
namespace {

/// Pages are built from cells of this many bytes, each ending on a character
/// boundary, so any cell can be swapped for a marker cell without shifting the
/// character stepping of the bytes after it.
constexpr std::size_t kCellBytes = 64;

/// One cell in this many holds a marker on a Repeated page.
constexpr std::size_t kRepeatCells = kRepeatSpacing / kCellBytes;

/// xorshift64: fast, deterministic, good enough to vary the filler.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t m_state;
};

std::string cp936(std::string_view utf8)
{
    return std::string(utf8ToCp936(utf8).view());
}

/// Near misses of both markers and common page fragments. None holds a quote or
/// a full-width colon, so no run of them can form either marker.
const std::vector<std::string>& asciiWords()
{
    static const std::vector<std::string> words = {
        "<td>",          "</td>", "<tr>",   "</tr>",   "</td></tr>", "<td>",      "class=",
        "var ",          "VAR ",  "ip",     "IP",      "address",    "ipaddress", "var ipaddress",
        "var ipaddr = ", "= ",    "<span ", "</span>", "<p>",        "</p>",      "div",
        "<center>",      "\n",    "  ",     "1",       "23",         "192.168.",  "href=",
    };
    return words;
}

const std::vector<std::string>& chineseWords()
{
    static const std::vector<std::string> words = {
        cp936("您来自"), cp936("您的IP是"), cp936("你的IP"), cp936("您来"),
        cp936("地址"),   cp936("北京市"),   cp936("电信"),   cp936("您"),
    };
    return words;
}

/// A random character from the GB 2312 hanzi rows: lead B0-F7, trail A1-FE.
void appendHanzi(std::string& out, Random& random)
{
    out.push_back(static_cast<char>(0xB0 + random.below(0xF7 - 0xB0 + 1)));
    out.push_back(static_cast<char>(0xA1 + random.below(0xFE - 0xA1 + 1)));
}

/// One filler cell: characters up to kCellBytes, padded with spaces.
void appendFillerCell(std::string& out, PageKind kind, Random& random)
{
    std::string cell;
    while (true) {
        std::string piece;
        const std::size_t roll = random.below(32);
        if (kind == PageKind::AsciiHeavy) {
            if (roll == 0)
                appendHanzi(piece, random);
            else if (roll == 1)
                piece = chineseWords()[random.below(chineseWords().size())];
            else if (roll < 16)
                piece = asciiWords()[random.below(asciiWords().size())];
            else
                piece.push_back(static_cast<char>('a' + random.below(26)));
        } else {
            if (roll < 2)
                piece = asciiWords()[random.below(asciiWords().size())];
            else if (roll < 4)
                piece = chineseWords()[random.below(chineseWords().size())];
            else
                appendHanzi(piece, random);
        }
        if (cell.size() + piece.size() > kCellBytes)
            break;
        cell += piece;
    }
    cell.resize(kCellBytes, ' ');
    out += cell;
}

/// The marker padded with spaces to whole cells; returns the cells it took.
std::size_t appendMarkerCells(std::string& out, std::string_view marker)
{
    const std::size_t cells = std::max<std::size_t>(1, (marker.size() + kCellBytes - 1) / kCellBytes);
    std::string padded(marker);
    padded.resize(cells * kCellBytes, ' ');
    out += padded;
    return cells;
}

} // namespace

std::string_view asciiMarker()
{
    static const std::string marker = cp936("var ipaddress = '");
    return marker;
}

std::string_view chineseMarker()
{
    static const std::string marker = cp936("您来自：</td><td>");
    return marker;
}

const char* pageKindName(PageKind kind)
{
    return kind == PageKind::AsciiHeavy ? "ascii" : "chinese";
}

const char* markerPlaceName(MarkerPlace place)
{
    switch (place) {
    case MarkerPlace::NearStart:
        return "start";
    case MarkerPlace::NearEnd:
        return "end";
    case MarkerPlace::Absent:
        return "absent";
    case MarkerPlace::Repeated:
        return "every4KiB";
    }
    return "?";
}

std::string sizeName(std::size_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + "MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + "KiB";
    return std::to_string(bytes) + "B";
}

std::string makePage(PageKind kind, std::size_t size, MarkerPlace place, std::string_view marker)
{
    const std::size_t cells = (size + kCellBytes - 1) / kCellBytes;
    const std::size_t startCell = cells / 64;
    const std::size_t markerCells = (marker.size() + kCellBytes - 1) / kCellBytes;
    const std::size_t endCell = cells - std::max<std::size_t>(1, markerCells) - cells / 64;
    Random random(0x9E3779B97F4A7C15ull ^ (size * 31) ^ static_cast<std::uint64_t>(kind));
    std::string page;
    page.reserve(cells * kCellBytes);
    const std::size_t period = std::min(kRepeatCells, cells);
    for (std::size_t cell = 0; cell < cells;) {
        const bool here = (place == MarkerPlace::NearStart && cell == startCell) ||
                          (place == MarkerPlace::NearEnd && cell == endCell) ||
                          (place == MarkerPlace::Repeated && cell % period == period / 2);
        if (here) {
            cell += appendMarkerCells(page, marker);
        } else {
            appendFillerCell(page, kind, random);
            ++cell;
        }
    }
    page.resize(size);
    return page;
}

std::size_t firstMarkerOffset(std::string_view page, std::string_view marker)
{
    return page.find(marker);
}

} // namespace morvale::bench
