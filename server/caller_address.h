#pragma once
// Which address a request comes from, given the peer and its forwarding headers.

#include "ip_address.h"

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

/// The caller's address. Headers count only when `peer` is a trusted proxy. Then a
/// valid, untrusted `realIp` (X-Real-IP, which the nearest proxy sets as one value)
/// is the caller; otherwise `forwardedFor` (every X-Forwarded-For value, joined by
/// commas in arrival order) is walked from the right past trusted hops and the first
/// untrusted address is the caller. When every named hop is trusted, the leftmost
/// one is; when nothing usable is named, the peer is. Entries that are not addresses
/// are skipped.
IpAddress callerAddress(const IpAddress& peer, const TrustedProxies& proxies, std::string_view forwardedFor,
                        std::string_view realIp);

} // namespace morvale::lookupd
