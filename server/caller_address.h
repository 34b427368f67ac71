#pragma once
// Which address a request comes from, given the peer and its forwarding headers.

#include "ip_address.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvale::lookupd {

/// The ranges of reverse proxies whose forwarding headers are believed.
class TrustedProxies {
public:
    void add(const AddressRange& range) { m_ranges.push_back(range); }
    bool trusts(const IpAddress& address) const;
    bool empty() const { return m_ranges.empty(); }

private:
    std::vector<AddressRange> m_ranges;
};

/// The forwarding fields of one request as they arrived.
struct ForwardingFields {
    /// Every X-Forwarded-For value, joined by commas in arrival order.
    std::string forwardedFor;
    /// Every X-Real-IP value, in arrival order (a proxy sets exactly one).
    std::vector<std::string> realIps;
};

/// The address of one forwarded entry: a plain address, "IPv4:port", "[IPv6]" or
/// "[IPv6]:port" (surrounding blanks allowed). An IPv6 zone index ("fe80::1%eth0")
/// is dropped, as an address is placed without it. nullopt for anything else
/// ("unknown", obfuscated names, bad ports).
std::optional<IpAddress> parseForwardedAddress(std::string_view entry);

/// The caller's address. Headers count only when `peer` is a trusted proxy. Then a
/// valid, untrusted X-Real-IP is the caller, but only when exactly one X-Real-IP
/// field came: with two, one may be the caller's own, so neither counts. Otherwise
/// X-Forwarded-For is walked from the right past trusted hops and the first
/// untrusted address is the caller. When every named hop is trusted, the leftmost
/// one is; when nothing usable is named, the peer is. Entries that are not
/// addresses (see parseForwardedAddress) are skipped.
IpAddress callerAddress(const IpAddress& peer, const TrustedProxies& proxies, const ForwardingFields& fields);

} // namespace morvale::lookupd
