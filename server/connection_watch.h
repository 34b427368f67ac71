#pragma once
// Deadlines for request heads: the idle time-out never runs out for a caller that
// trickles a byte now and then, so every open connection also has a deadline by
// which its next request head must have arrived.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_set>

namespace morvale::lookupd {

/// The open connections and the moment each one's next request head is due.
/// Thread-safe: the HTTP library's threads report on connections while a sweeping
/// thread closes the overdue ones.
class ConnectionWatch {
public:
    using Clock = std::chrono::steady_clock;

    /// One watched connection; lives in the connection's own record.
    class Entry {
    private:
        friend class ConnectionWatch;
        int m_socket = -1;
        // Nanoseconds on Clock; 0 while no head is awaited (an answer is going out).
        std::atomic<std::int64_t> m_deadline{0};
        // Whether the head awaited is the connection's first.
        std::atomic<bool> m_first{true};
    };

    /// `headTimeout`: how long after the connection opens, or after an answer went
    /// out, the next request head may take to arrive in full.
    explicit ConnectionWatch(std::chrono::seconds headTimeout) : m_headTimeout(headTimeout) {}

    /// Starts watching a connection just opened on `socket`.
    void opened(Entry& entry, int socket, Clock::time_point now);
    /// The connection's request is being answered: no deadline until the answer
    /// has gone out.
    void answered(Entry& entry);
    /// The answer has gone out; the next head is due a head time-out from `now`.
    void awaitNext(Entry& entry, Clock::time_point now);
    /// Stops watching; called before the socket is closed.
    void closed(Entry& entry);

    /// Shuts down every connection whose head is overdue at `now` (the HTTP library
    /// then closes it), first calling `onClosing` for each with whether part of a
    /// request had arrived. Returns how many were shut down.
    std::size_t closeOverdue(Clock::time_point now, const std::function<void(bool partRequest)>& onClosing);

private:
    std::chrono::seconds m_headTimeout;
    std::mutex m_mutex;
    std::unordered_set<Entry*> m_entries;
};

} // namespace morvale::lookupd
