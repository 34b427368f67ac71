#pragma once
// The ip2region database (the format of the ip2region 1.x ".db" file), held in
// memory and searched by binary search over its index.
//
// Layout, all numbers little-endian: bytes 0-3 the offset of the first index block,
// 4-7 the offset of the last. Index blocks are 12 bytes each, sorted by address:
// first address, last address (inclusive), then a data pointer whose low 24 bits
// are an offset and whose high 8 bits a length. The data at that offset is a 4-byte
// city id followed by UTF-8 text "country|area|province|city|isp" ("0" for none).

#include "outcome.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvale::lookupd {

/// A loaded region database; immutable, so threads may search it at once.
class RegionDatabase {
public:
    /// Checks the header and index bounds of `image`; a failure with the reason
    /// when it is not a database of this format.
    static Outcome<RegionDatabase> fromImage(std::string image);

    /// Reads and checks the file at `path`; a failure with a one-line reason.
    static Outcome<RegionDatabase> load(const std::string& path);

    /// The UTF-8 region record of the range holding `address` (host order), or
    /// nullopt when no range holds it or its record lies outside the file.
    std::optional<std::string_view> findRegion(std::uint32_t address) const;

    /// Number of ranges in the index.
    std::uint32_t rangeCount() const { return m_blockCount; }

private:
    RegionDatabase() = default;

    std::string m_image;
    std::uint32_t m_firstIndex = 0;
    std::uint32_t m_blockCount = 0;
};

} // namespace morvale::lookupd
