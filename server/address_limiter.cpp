#include "address_limiter.h"

#include <algorithm>

namespace morvale::lookupd {

IpAddress AddressLimiter::keyOf(const IpAddress& address) const
{
    return address.isV6 ? networkOf(address, static_cast<int>(std::min(m_ipv6Prefix, 128u))) : address;
}

bool AddressLimiter::admits(const IpAddress& address) const
{
    if (m_limit == 0)
        return true;
    std::lock_guard lock(m_mutex);
    const auto found = m_open.find(keyOf(address));
    return found == m_open.end() || found->second < m_limit;
}

bool AddressLimiter::tryOpen(const IpAddress& address)
{
    if (m_limit == 0)
        return true;
    std::lock_guard lock(m_mutex);
    unsigned& open = m_open[keyOf(address)];
    if (open >= m_limit)
        return false;
    ++open;
    return true;
}

void AddressLimiter::closed(const IpAddress& address)
{
    if (m_limit == 0)
        return;
    std::lock_guard lock(m_mutex);
    const auto found = m_open.find(keyOf(address));
    if (found == m_open.end())
        return;
    // Drop the entry with the last connection, so the map only holds open callers.
    if (--found->second == 0)
        m_open.erase(found);
}

} // namespace morvale::lookupd
