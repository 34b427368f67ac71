#pragma once
// What the service writes to standard error. Errors that need an operator get a
// line each; connections that end early or are refused (an attack makes
// thousands) are only counted, and the counts go out as one summary line at most
// once a period.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace morvale::lookupd {

/// Why a connection ended before its request was answered, or was never taken.
enum class ConnectionEnd {
    HeadDeadline,      ///< closed: its request head did not arrive in time
    ClosedMidRequest,  ///< the caller closed or reset it before its request was complete
    AnswerUndelivered, ///< the caller was gone before the answer could be sent
    RequestRefused,    ///< the HTTP library refused a malformed or oversized request
    DroppedByService,  ///< the service dropped it (an unannounced body, a peer that is not IP)
    PerAddressLimit,   ///< refused: its address already held the limit of connections
    ConnectionLimit,   ///< refused: the service already held the limit of connections
};

/// The kind of connection end an HTTP library message reports; nullopt for
/// messages that are not about one connection.
std::optional<ConnectionEnd> connectionEndOf(std::string_view libraryMessage);

/// The service's error log. Thread-safe.
class ServerLog {
public:
    using Clock = std::chrono::steady_clock;
    /// Receives each finished line, without the program's prefix or a newline.
    using Sink = std::function<void(std::string_view line)>;

    /// A summary goes out at most this often, so an attack cannot flood the journal.
    static constexpr std::chrono::seconds kSummaryPeriod{60};

    ServerLog(Sink sink, Clock::time_point now) : m_sink(std::move(sink)), m_lastSummary(now) {}

    /// One message of the HTTP library (a printf format and its arguments). Those
    /// about a single connection are counted; any other is written at once, except
    /// that the same message again within a period is only counted.
    void libraryMessage(const char* format, va_list arguments);
    /// Counts one connection that the service itself closed early or refused.
    void count(ConnectionEnd why);
    /// The service closed a connection in the middle of a request (at the head
    /// deadline); the library reports that as a caller's close, which must not be
    /// counted a second time.
    void expectLibraryReportOfOwnClose();

    /// Writes the summary if anything was counted and the last summary (or the
    /// start) is at least kSummaryPeriod before `now`.
    void summarizeIfDue(Clock::time_point now);
    /// Writes the summary now if anything was counted (when the service stops).
    void summarizeNow(Clock::time_point now);

private:
    static constexpr std::size_t kEndKinds = static_cast<std::size_t>(ConnectionEnd::ConnectionLimit) + 1;

    Sink m_sink;
    std::array<std::atomic<std::uint64_t>, kEndKinds> m_counts{};
    std::atomic<std::uint64_t> m_ownClosesToIgnore{0};
    std::mutex m_mutex; // guards the members below
    Clock::time_point m_lastSummary;
    std::set<std::string> m_shownThisPeriod;
    std::uint64_t m_repeats = 0;
};

} // namespace morvale::lookupd
