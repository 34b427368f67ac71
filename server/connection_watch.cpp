#include "connection_watch.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>

namespace morvale::lookupd {

namespace {

std::int64_t ticks(ConnectionWatch::Clock::time_point moment)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
}

// Bytes the kernel has received on a TCP socket so far; 0 when it cannot say.
std::uint64_t bytesReceived(int socket)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return 0;
    return info.tcpi_bytes_received;
}

} // namespace

void ConnectionWatch::opened(Entry& entry, int socket, Clock::time_point now)
{
    entry.m_socket = socket;
    // Everything a new connection receives belongs to its first request.
    entry.m_bytesAtArm.store(0);
    entry.m_deadline.store(ticks(now + m_headTimeout));
    std::lock_guard lock(m_mutex);
    m_entries.insert(&entry);
}

void ConnectionWatch::answered(Entry& entry)
{
    entry.m_deadline.store(0);
}

void ConnectionWatch::awaitNext(Entry& entry, Clock::time_point now)
{
    entry.m_bytesAtArm.store(bytesReceived(entry.m_socket));
    entry.m_deadline.store(ticks(now + m_headTimeout));
}

void ConnectionWatch::closed(Entry& entry)
{
    std::lock_guard lock(m_mutex);
    m_entries.erase(&entry);
}

std::size_t ConnectionWatch::closeOverdue(Clock::time_point now,
                                          const std::function<void(bool partRequest)>& onClosing)
{
    const std::int64_t nowTicks = ticks(now);
    std::size_t closedCount = 0;
    // The lock keeps every entry's socket open: the library reports a close to
    // closed() before it closes the socket, so no socket here can have been
    // reused by another connection.
    std::lock_guard lock(m_mutex);
    for (Entry* entry : m_entries) {
        std::int64_t deadline = entry->m_deadline.load();
        if (deadline == 0 || deadline > nowTicks)
            continue;
        // The connection's thread may have just seen the head complete.
        if (!entry->m_deadline.compare_exchange_strong(deadline, 0))
            continue;
        // Told before the shutdown: the library may report the close at once.
        if (onClosing)
            onClosing(bytesReceived(entry->m_socket) > entry->m_bytesAtArm.load());
        ::shutdown(entry->m_socket, SHUT_RDWR);
        ++closedCount;
    }
    return closedCount;
}

} // namespace morvale::lookupd
