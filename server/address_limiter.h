#pragma once
// Counts open connections per caller address so that one address cannot take all.

#include "ip_address.h"

#include <map>
#include <mutex>

namespace morvale::lookupd {

/// Thread-safe count of open connections per address. IPv6 addresses are counted
/// per network of a prefix length (a /64 by default), as one subscriber holds a
/// whole network and may connect from any address in it.
class AddressLimiter {
public:
    /// `limit` 0 admits every connection; `ipv6Prefix` from 0 to 128.
    explicit AddressLimiter(unsigned limit, unsigned ipv6Prefix = 128)
        : m_limit(limit), m_ipv6Prefix(ipv6Prefix)
    {
    }

    /// Whether another connection from `address` may be taken (a quick look; the
    /// answer may be stale by the time the connection is counted).
    bool admits(const IpAddress& address) const;
    /// Counts a new connection from `address` when it is within the limit; false
    /// (and nothing counted) when it is not.
    bool tryOpen(const IpAddress& address);
    /// Forgets one connection that tryOpen() counted.
    void closed(const IpAddress& address);

private:
    /// What `address` is counted under: itself, or its IPv6 network.
    IpAddress keyOf(const IpAddress& address) const;

    struct Less {
        bool operator()(const IpAddress& a, const IpAddress& b) const
        {
            return a.isV6 != b.isV6 ? a.isV6 < b.isV6 : a.bytes < b.bytes;
        }
    };

    unsigned m_limit;
    unsigned m_ipv6Prefix;
    mutable std::mutex m_mutex;
    std::map<IpAddress, unsigned, Less> m_open;
};

} // namespace morvale::lookupd
