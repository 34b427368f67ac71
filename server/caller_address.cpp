#include "caller_address.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace morvale::lookupd {

namespace {

// A TCP port has at most five digits (65535).
constexpr std::size_t kMaxPortDigits = 5;

bool isPort(std::string_view digits)
{
    unsigned port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    return !digits.empty() && digits.size() <= kMaxPortDigits && error == std::errc() &&
           end == digits.data() + digits.size() && port <= UINT16_MAX;
}

// An IPv6 address, with a zone index ("%eth0") dropped when one follows it.
std::optional<IpAddress> parseIpv6WithZone(std::string_view text)
{
    const auto percent = text.find('%');
    if (percent != std::string_view::npos) {
        if (percent + 1 == text.size())
            return std::nullopt; // a zone mark without a zone
        text = text.substr(0, percent);
    }
    if (text.find(':') == std::string_view::npos)
        return std::nullopt; // brackets and zones belong to IPv6 only
    return parseIpAddress(text);
}

} // namespace

bool TrustedProxies::trusts(const IpAddress& address) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [&](const AddressRange& range) { return range.contains(address); });
}

std::optional<IpAddress> parseForwardedAddress(std::string_view entry)
{
    const auto first = entry.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    entry = entry.substr(first, entry.find_last_not_of(" \t") + 1 - first);
    if (entry.starts_with('[')) {
        const auto close = entry.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view after = entry.substr(close + 1);
        if (!after.empty() && !(after.starts_with(':') && isPort(after.substr(1))))
            return std::nullopt;
        return parseIpv6WithZone(entry.substr(1, close - 1));
    }
    const auto colon = entry.find(':');
    if (colon != std::string_view::npos && entry.find(':', colon + 1) == std::string_view::npos) {
        // One colon: IPv4 and a port.
        const auto address = parseIpAddress(entry.substr(0, colon));
        if (!address || address->isV6 || !isPort(entry.substr(colon + 1)))
            return std::nullopt;
        return address;
    }
    if (colon != std::string_view::npos)
        return parseIpv6WithZone(entry);
    return parseIpAddress(entry);
}

IpAddress callerAddress(const IpAddress& peer, const TrustedProxies& proxies, ForwardedHeader header,
                        const ForwardingFields& fields)
{
    // A header from anyone but our own proxy is whatever the caller chose to write.
    if (!proxies.trusts(peer))
        return peer;

    if (header == ForwardedHeader::RealIp) {
        if (fields.realIps.size() != 1)
            return peer;
        return parseForwardedAddress(fields.realIps.front()).value_or(peer);
    }

    IpAddress vouched = peer;
    std::string_view rest = fields.forwardedFor;
    while (!rest.empty()) {
        const auto comma = rest.rfind(',');
        const std::string_view entry = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        const auto hop = parseForwardedAddress(entry);
        // A proxy's own entry that is no address ("unix:", "unknown") breaks the
        // chain: what lies to its left was written by someone nobody vouches for.
        if (!hop)
            return vouched;
        vouched = *hop;
        if (!proxies.trusts(vouched))
            return vouched;
    }
    return vouched;
}

} // namespace morvale::lookupd
