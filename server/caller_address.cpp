#include "caller_address.h"

#include <algorithm>
#include <optional>

namespace morvale::lookupd {

bool TrustedProxies::trusts(const IpAddress& address) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [&](const AddressRange& range) { return range.contains(address); });
}

IpAddress callerAddress(const IpAddress& peer, const TrustedProxies& proxies, std::string_view forwardedFor,
                        std::string_view realIp)
{
    // A header from anyone but our own proxy is whatever the caller chose to write.
    if (!proxies.trusts(peer))
        return peer;

    const auto real = parseIpAddress(realIp);
    if (real && !proxies.trusts(*real))
        return *real;

    std::optional<IpAddress> leftmostTrusted = real;
    std::string_view rest = forwardedFor;
    while (!rest.empty()) {
        const auto comma = rest.rfind(',');
        const std::string_view entry = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        const auto hop = parseIpAddress(entry);
        if (!hop)
            continue;
        if (!proxies.trusts(*hop))
            return *hop;
        leftmostTrusted = hop;
    }
    return leftmostTrusted ? *leftmostTrusted : peer;
}

} // namespace morvale::lookupd
