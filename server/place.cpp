#include "place.h"

#include "text/cp936.h"

#include <array>
#include <vector>

namespace morvale::lookupd {

namespace {

// The record's field positions: country|area|province|city|isp.
constexpr std::size_t kCountry = 0;
constexpr std::size_t kProvince = 2;
constexpr std::size_t kCity = 3;
constexpr std::size_t kIsp = 4;
// A record with fewer fields than this is malformed.
constexpr std::size_t kFieldCount = 5;

std::vector<std::string_view> splitFields(std::string_view record)
{
    std::vector<std::string_view> fields;
    while (true) {
        const auto bar = record.find('|');
        fields.push_back(record.substr(0, bar));
        if (bar == std::string_view::npos)
            return fields;
        record.remove_prefix(bar + 1);
    }
}

bool isSet(std::string_view field)
{
    return !field.empty() && field != "0";
}

const std::vector<AddressRange>& loopbackRanges()
{
    static const std::vector<AddressRange> ranges = {*parseAddressRange("127.0.0.0/8"),
                                                     *parseAddressRange("::1/128")};
    return ranges;
}

const std::vector<AddressRange>& localNetworkRanges()
{
    static const std::vector<AddressRange> ranges = {
        *parseAddressRange("10.0.0.0/8"),     *parseAddressRange("172.16.0.0/12"),
        *parseAddressRange("192.168.0.0/16"), *parseAddressRange("100.64.0.0/10"),
        *parseAddressRange("169.254.0.0/16"), *parseAddressRange("fc00::/7"),
        *parseAddressRange("fe80::/10")};
    return ranges;
}

// Code page 936's two-byte characters: a lead byte, then a trail byte.
constexpr unsigned char kEuroSign = 0x80;
bool isLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xfe;
}
bool isTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xfe && byte != 0x7f;
}

bool inAny(const std::vector<AddressRange>& ranges, const IpAddress& address)
{
    for (const auto& range : ranges) {
        if (range.contains(address))
            return true;
    }
    return false;
}

} // namespace

Text withoutPageDelimiters(const Text& place)
{
    std::string kept;
    const std::string_view bytes = place.view();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (isLeadByte(byte) && isTrailByte(next)) {
            kept += bytes.substr(i, 2);
            ++i;
            continue;
        }
        // 0x80 is a character of its own (the euro sign); any other byte from 0x80
        // up that does not start a pair is half a character and goes, and the
        // byte after it is judged on its own.
        const bool delimiter = (byte >= 0x80 && byte != kEuroSign) || byte < 0x20 || byte == 0x7f ||
                               byte == '<' || byte == '>' || byte == '\'' || byte == '"' || byte == '&' ||
                               byte == '[' || byte == ']' || byte == '\\';
        if (!delimiter)
            kept += static_cast<char>(byte);
    }
    return Text(kept);
}

std::string formatRegion(std::string_view record)
{
    const auto fields = splitFields(record);
    if (fields.size() < kFieldCount)
        return {};

    std::vector<std::string_view> names;
    for (const std::size_t index : {kCountry, kProvince, kCity}) {
        const std::string_view name = fields[index];
        if (!isSet(name))
            continue;
        bool repeated = false;
        for (const auto kept : names)
            repeated = repeated || kept == name;
        if (repeated)
            continue;
        // "北京" followed by "北京市" says the same place twice.
        if (!names.empty() && name.starts_with(names.back()))
            names.back() = name;
        else
            names.push_back(name);
    }

    std::string place;
    for (const auto name : names)
        place += name;
    const std::string_view isp = fields[kIsp];
    bool ispRepeated = false;
    for (const auto kept : names)
        ispRepeated = ispRepeated || kept == isp;
    if (isSet(isp) && !ispRepeated) {
        if (!place.empty())
            place += ' ';
        place += isp;
    }
    return place;
}

Text placeOf(const IpAddress& address, const RegionDatabase* database)
{
    if (inAny(loopbackRanges(), address))
        return MORVALE_TEXT("本机地址");
    if (inAny(localNetworkRanges(), address))
        return MORVALE_TEXT("局域网");
    if (database != nullptr && !address.isV6) {
        if (const auto record = database->findRegion(address.v4())) {
            const std::string place = formatRegion(*record);
            if (!place.empty()) {
                const Text converted = withoutPageDelimiters(utf8ToCp936(place));
                if (!converted.empty())
                    return converted;
            }
        }
    }
    return MORVALE_TEXT("未知");
}

} // namespace morvale::lookupd
