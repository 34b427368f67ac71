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

// The kernel keeps the time of a connection's last received data in jiffies, so
// that time may seem up to this much later than it was.
constexpr std::chrono::milliseconds kKernelClockSlack{20};

// Whether part of a request has arrived on a TCP socket since its head began to
// be awaited at `armedAt`. Asked of the kernel only when the deadline has passed,
// so that answering costs no system call.
bool partReceived(int socket, bool first, ConnectionWatch::Clock::time_point armedAt)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return false;
    // A new connection's every byte belongs to its first request.
    if (first)
        return length >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received &&
               info.tcpi_bytes_received > 0;
    const auto lastData = ConnectionWatch::Clock::now() - std::chrono::milliseconds(info.tcpi_last_data_recv);
    return lastData > armedAt + kKernelClockSlack;
}

} // namespace

void ConnectionWatch::opened(Entry& entry, int socket, Clock::time_point now)
{
    entry.m_socket = socket;
    entry.m_first.store(true);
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
    entry.m_first.store(false);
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
        if (onClosing) {
            const Clock::time_point due{
                std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(deadline))};
            onClosing(partReceived(entry->m_socket, entry->m_first.load(), due - m_headTimeout));
        }
        ::shutdown(entry->m_socket, SHUT_RDWR);
        ++closedCount;
    }
    return closedCount;
}

} // namespace morvale::lookupd
