#include "ip_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace morvale::lookupd {

namespace {

// Longest text inet_pton accepts for IPv6 ("ffff:...:255.255.255.255").
constexpr std::size_t kMaxAddressText = INET6_ADDRSTRLEN;

bool isV4Mapped(const std::uint8_t* bytes)
{
    static constexpr std::uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(bytes, kMappedPrefix, sizeof kMappedPrefix) == 0;
}

IpAddress fromV6Bytes(const std::uint8_t* bytes)
{
    IpAddress address;
    if (isV4Mapped(bytes)) {
        std::memcpy(address.bytes.data(), bytes + 12, 4);
        return address;
    }
    address.isV6 = true;
    std::memcpy(address.bytes.data(), bytes, 16);
    return address;
}

std::string_view trimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::uint32_t IpAddress::v4() const
{
    if (isV6)
        return 0;
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::optional<IpAddress> parseIpAddress(std::string_view text)
{
    text = trimBlanks(text);
    if (text.empty() || text.size() >= kMaxAddressText || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    char buffer[kMaxAddressText];
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';

    IpAddress address;
    if (inet_pton(AF_INET, buffer, address.bytes.data()) == 1)
        return address;
    std::uint8_t v6[16];
    if (inet_pton(AF_INET6, buffer, v6) == 1)
        return fromV6Bytes(v6);
    return std::nullopt;
}

std::optional<IpAddress> addressOfSockaddr(const sockaddr* address)
{
    if (address == nullptr)
        return std::nullopt;
    if (address->sa_family == AF_INET) {
        sockaddr_in v4;
        std::memcpy(&v4, address, sizeof v4);
        IpAddress result;
        std::memcpy(result.bytes.data(), &v4.sin_addr, 4);
        return result;
    }
    if (address->sa_family == AF_INET6) {
        sockaddr_in6 v6;
        std::memcpy(&v6, address, sizeof v6);
        return fromV6Bytes(v6.sin6_addr.s6_addr);
    }
    return std::nullopt;
}

std::string formatIpAddress(const IpAddress& address)
{
    char buffer[INET6_ADDRSTRLEN] = {};
    inet_ntop(address.isV6 ? AF_INET6 : AF_INET, address.bytes.data(), buffer, sizeof buffer);
    return buffer;
}

std::string formatHostPort(std::string_view host, std::uint16_t port)
{
    const bool v6 = host.find(':') != std::string_view::npos;
    return (v6 ? "[" + std::string(host) + "]" : std::string(host)) + ":" + std::to_string(port);
}

IpAddress networkOf(const IpAddress& address, int prefixLength)
{
    const int length = address.isV6 ? 128 : 32;
    IpAddress network = address;
    for (int bit = std::max(prefixLength, 0); bit < length; ++bit)
        network.bytes[bit / 8] &= static_cast<std::uint8_t>(~(0x80u >> (bit % 8)));
    return network;
}

bool AddressRange::contains(const IpAddress& address) const
{
    if (address.isV6 != network.isV6)
        return false;
    const int fullBytes = prefixLength / 8;
    if (!std::equal(network.bytes.begin(), network.bytes.begin() + fullBytes, address.bytes.begin()))
        return false;
    const int restBits = prefixLength % 8;
    if (restBits == 0)
        return true;
    const auto mask = static_cast<std::uint8_t>(0xff << (8 - restBits));
    return (network.bytes[fullBytes] & mask) == (address.bytes[fullBytes] & mask);
}

std::optional<AddressRange> parseAddressRange(std::string_view text)
{
    text = trimBlanks(text);
    const auto slash = text.find('/');
    const auto address = parseIpAddress(text.substr(0, slash));
    if (!address)
        return std::nullopt;
    const int maxPrefix = address->isV6 ? 128 : 32;
    AddressRange range{*address, maxPrefix};
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        int prefix = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || prefix < 0 ||
            prefix > maxPrefix)
            return std::nullopt;
        range.prefixLength = prefix;
    }
    // Clear host bits so that containment compares networks only.
    range.network = networkOf(range.network, range.prefixLength);
    return range;
}

} // namespace morvale::lookupd
