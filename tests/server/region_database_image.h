#pragma once
// Builds small ip2region database files in memory for tests.

#include "region_database.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvale::testing {

/// One range of the index: first and last address (host order) and its record
/// text ("country|area|province|city|isp").
struct RegionRange {
    std::uint32_t first;
    std::uint32_t last;
    std::string record;
};

/// The bytes of a database holding `ranges` (which must be sorted), laid out as the
/// real files are: header, records, then the index.
inline std::string makeRegionDatabaseImage(const std::vector<RegionRange>& ranges)
{
    const auto appendLe32 = [](std::string& out, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            out += static_cast<char>((value >> shift) & 0xff);
    };
    std::string image(8, '\0');
    std::vector<std::uint32_t> pointers;
    std::uint32_t cityId = 1;
    for (const auto& range : ranges) {
        const auto offset = static_cast<std::uint32_t>(image.size());
        appendLe32(image, cityId++);
        image += range.record;
        const auto length = static_cast<std::uint32_t>(4 + range.record.size());
        pointers.push_back((length << 24) | offset);
    }
    const auto firstIndex = static_cast<std::uint32_t>(image.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        appendLe32(image, ranges[i].first);
        appendLe32(image, ranges[i].last);
        appendLe32(image, pointers[i]);
    }
    const auto lastIndex = static_cast<std::uint32_t>(image.size() - 12);
    std::string header;
    appendLe32(header, firstIndex);
    appendLe32(header, lastIndex);
    image.replace(0, 8, header);
    return image;
}

/// Host-order number of a dotted IPv4 address written as four numbers.
constexpr std::uint32_t ipv4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

/// The small database most server tests use: three ranges with a gap before the
/// last, covering the first and the last IPv4 address.
inline std::vector<RegionRange> sampleRanges()
{
    return {
        {ipv4(0, 0, 0, 0), ipv4(1, 0, 0, 255), "澳大利亚|0|0|0|0"},
        {ipv4(1, 2, 3, 0), ipv4(1, 2, 3, 255), "中国|0|广东省|深圳市|电信"},
        {ipv4(8, 8, 8, 0), ipv4(255, 255, 255, 255), "美国|0|0|0|谷歌"},
    };
}

/// The database of sampleRanges(), loaded once; it lives as long as the test
/// program, so servers under test may keep pointing at it.
inline const lookupd::RegionDatabase& sampleDatabase()
{
    static const lookupd::RegionDatabase loaded = [] {
        auto made = lookupd::RegionDatabase::fromImage(makeRegionDatabaseImage(sampleRanges()));
        if (!made)
            throw std::runtime_error("the sample database does not load: " + made.reason());
        return std::move(*made);
    }();
    return loaded;
}

} // namespace morvale::testing
