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
    const std::vector<AddressRange>& ranges() const { return m_ranges; }

private:
    std::vector<AddressRange> m_ranges;
};

/// The one forwarding header whose word is taken; the other is ignored, so a
/// caller cannot slip its own past a front that only sets or appends the first.
enum class ForwardedHeader {
    ForwardedFor, ///< X-Forwarded-For, read from the right
    RealIp,       ///< X-Real-IP, as one front sets it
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

/// The caller's address. Headers count only when `peer` is a trusted proxy, and
/// then only the one named by `header`:
/// - X-Real-IP: its address, when exactly one such field came and it holds one
///   (with two, one may be the caller's own that a front passed on).
/// - X-Forwarded-For: walked from the right; each trusted hop vouches for the
///   entry to its left. The first address not of a trusted proxy is the caller;
///   at an entry that is not an address (see parseForwardedAddress) the walk
///   stops and the last address vouched for is the caller, as nothing further
///   left can be believed. When every hop is trusted, the leftmost one is.
/// Otherwise the peer is the caller.
IpAddress callerAddress(const IpAddress& peer, const TrustedProxies& proxies, ForwardedHeader header,
                        const ForwardingFields& fields);

} // namespace morvale::lookupd
