#include "region_database.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace morvale::lookupd {

namespace {

// Size of one index block: first address, last address, data pointer.
constexpr std::uint32_t kIndexBlockBytes = 12;
// The header holds the offsets of the first and the last index block.
constexpr std::uint32_t kHeaderBytes = 8;
// A record starts with a 4-byte city id before its text.
constexpr std::uint32_t kCityIdBytes = 4;
// The format addresses data with 24-bit offsets, so no database exceeds this much
// data before its index; the index itself may end a little later.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 31;

std::uint32_t readLe32(const std::string& image, std::uint64_t offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(image.data()) + offset;
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

} // namespace

Outcome<RegionDatabase> RegionDatabase::fromImage(std::string image)
{
    if (image.size() < kHeaderBytes + kIndexBlockBytes)
        return Failure{"too short to be an ip2region database"};
    const std::uint32_t first = readLe32(image, 0);
    const std::uint32_t last = readLe32(image, 4);
    if (first < kHeaderBytes || last < first || (last - first) % kIndexBlockBytes != 0 ||
        std::uint64_t{last} + kIndexBlockBytes > image.size())
        return Failure{"index offsets do not fit the file; not an ip2region database"};
    RegionDatabase database;
    database.m_image = std::move(image);
    database.m_firstIndex = first;
    database.m_blockCount = (last - first) / kIndexBlockBytes + 1;
    return database;
}

Outcome<RegionDatabase> RegionDatabase::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Failure{path + ": " + std::strerror(errno)};
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxImageBytes)
        return Failure{path + ": cannot read (not a regular file or too large)"};
    file.seekg(0, std::ios::beg);
    std::string image(static_cast<std::size_t>(size), '\0');
    if (!file.read(image.data(), size))
        return Failure{path + ": read failed"};
    auto database = fromImage(std::move(image));
    if (!database)
        return Failure{path + ": " + database.reason()};
    return database;
}

std::optional<std::string_view> RegionDatabase::findRegion(std::uint32_t address) const
{
    std::uint32_t low = 0;
    std::uint32_t high = m_blockCount; // one past the last candidate
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const std::uint64_t block = m_firstIndex + std::uint64_t{middle} * kIndexBlockBytes;
        const std::uint32_t startAddress = readLe32(m_image, block);
        const std::uint32_t endAddress = readLe32(m_image, block + 4);
        if (address < startAddress) {
            high = middle;
        } else if (address > endAddress) {
            low = middle + 1;
        } else {
            const std::uint32_t pointer = readLe32(m_image, block + 8);
            const std::uint32_t length = pointer >> 24;
            const std::uint32_t offset = pointer & 0x00ffffff;
            if (length < kCityIdBytes || std::uint64_t{offset} + length > m_image.size())
                return std::nullopt;
            return std::string_view(m_image).substr(offset + kCityIdBytes, length - kCityIdBytes);
        }
    }
    return std::nullopt;
}

} // namespace morvale::lookupd
