#pragma once
// Counts open connections per caller address so that one address cannot take all.

#include "ip_address.h"

#include <map>
#include <mutex>

namespace morvale::lookupd {

/// Thread-safe count of open connections per address.
class AddressLimiter {
public:
    /// `limit` 0 admits every connection.
    explicit AddressLimiter(unsigned limit) : m_limit(limit) {}

    /// Whether another connection from `address` may be taken (a quick look; the
    /// answer may be stale by the time the connection is counted).
    bool admits(const IpAddress& address) const;
    /// Counts a new connection from `address` when it is within the limit; false
    /// (and nothing counted) when it is not.
    bool tryOpen(const IpAddress& address);
    /// Forgets one connection that tryOpen() counted.
    void closed(const IpAddress& address);

private:
    struct Less {
        bool operator()(const IpAddress& a, const IpAddress& b) const
        {
            return a.isV6 != b.isV6 ? a.isV6 < b.isV6 : a.bytes < b.bytes;
        }
    };

    unsigned m_limit;
    mutable std::mutex m_mutex;
    std::map<IpAddress, unsigned, Less> m_open;
};

} // namespace morvale::lookupd
