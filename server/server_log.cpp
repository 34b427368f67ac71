#include "server_log.h"

#include <cstdio>
#include <vector>

namespace morvale::lookupd {

namespace {

// Longest library message kept; the library's lines are short.
constexpr std::size_t kMaxMessageBytes = 512;

// The beginnings of the HTTP library's messages about a single connection, and
// what each says happened to it.
struct LibraryMessage {
    std::string_view start;
    ConnectionEnd end;
};
constexpr LibraryMessage kLibraryMessages[] = {
    {"Connection was closed by remote side with incomplete request", ConnectionEnd::ClosedMidRequest},
    {"Socket has been disconnected when reading request", ConnectionEnd::ClosedMidRequest},
    {"Connection socket is closed when reading request", ConnectionEnd::ClosedMidRequest},
    {"Failed to send", ConnectionEnd::AnswerUndelivered},
    {"Error processing request", ConnectionEnd::RequestRefused},
    {"Not enough memory in pool", ConnectionEnd::RequestRefused},
    {"Closing connection (out of memory)", ConnectionEnd::RequestRefused},
    {"Too large value of 'Content-Length'", ConnectionEnd::RequestRefused},
    {"Failed to parse `Content-Length'", ConnectionEnd::RequestRefused},
    {"Received HTTP/1.1 request without `Host'", ConnectionEnd::RequestRefused},
    {"Application reported internal error", ConnectionEnd::DroppedByService},
    {"Server reached connection limit", ConnectionEnd::ConnectionLimit},
};

// How the summary names each kind, in the enum's order.
constexpr std::string_view kEndNames[] = {
    "closed at the request-head deadline",
    "closed by the caller before the request was complete",
    "gone before the answer was sent",
    "malformed or oversized requests refused",
    "dropped by the service",
    "refused at the per-address limit",
    "refused at the connection limit",
};

std::string withoutTrailingNewline(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

std::optional<ConnectionEnd> connectionEndOf(std::string_view libraryMessage)
{
    for (const auto& message : kLibraryMessages) {
        if (libraryMessage.starts_with(message.start))
            return message.end;
    }
    return std::nullopt;
}

void ServerLog::libraryMessage(const char* format, va_list arguments)
{
    if (format == nullptr)
        return;
    // The library writes some messages whole into a "%s", so the text is what
    // tells them apart, not the format.
    char buffer[kMaxMessageBytes];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    const std::string line = withoutTrailingNewline(buffer);
    if (const auto end = connectionEndOf(line)) {
        if (*end == ConnectionEnd::ClosedMidRequest) {
            // Skip the library's report of a close the service made itself.
            std::uint64_t pending = m_ownClosesToIgnore.load();
            while (pending > 0) {
                if (m_ownClosesToIgnore.compare_exchange_weak(pending, pending - 1))
                    return;
            }
        }
        count(*end);
        return;
    }
    // Repeats are told apart by their format, so that a varying detail (a port,
    // an error text) does not make each one new; a bare "%s" has only its text.
    const std::string_view formatText(format);
    const std::string key = formatText.starts_with("%s") ? line : std::string(formatText);
    {
        std::lock_guard lock(m_mutex);
        if (!m_shownThisPeriod.insert(key).second) {
            ++m_repeats;
            return;
        }
    }
    m_sink(line);
}

void ServerLog::count(ConnectionEnd why)
{
    ++m_counts[static_cast<std::size_t>(why)];
}

void ServerLog::expectLibraryReportOfOwnClose()
{
    ++m_ownClosesToIgnore;
}

void ServerLog::summarizeIfDue(Clock::time_point now)
{
    {
        std::lock_guard lock(m_mutex);
        if (now - m_lastSummary < kSummaryPeriod)
            return;
    }
    summarizeNow(now);
}

void ServerLog::summarizeNow(Clock::time_point now)
{
    std::vector<std::string> parts;
    for (std::size_t kind = 0; kind < kEndKinds; ++kind) {
        const std::uint64_t counted = m_counts[kind].exchange(0);
        if (counted != 0)
            parts.push_back(std::to_string(counted) + " " + std::string(kEndNames[kind]));
    }
    std::string line;
    {
        std::lock_guard lock(m_mutex);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - m_lastSummary).count();
        const std::uint64_t repeats = m_repeats;
        m_lastSummary = now;
        m_shownThisPeriod.clear();
        m_repeats = 0;
        if (parts.empty() && repeats == 0)
            return;
        const std::string period = "in the last " + std::to_string(seconds) + " s";
        if (!parts.empty()) {
            line = "connections " + period + ":";
            for (std::size_t i = 0; i < parts.size(); ++i)
                line += (i == 0 ? " " : ", ") + parts[i];
            if (repeats != 0)
                line += "; " + std::to_string(repeats) + " repeats of errors shown above";
        } else {
            line = period + ": " + std::to_string(repeats) + " repeats of errors shown above";
        }
    }
    m_sink(line);
}

} // namespace morvale::lookupd
