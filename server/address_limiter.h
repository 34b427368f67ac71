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

    /// Whether another connection from `address` may be taken.
    bool admits(const IpAddress& address) const;
    void opened(const IpAddress& address);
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
