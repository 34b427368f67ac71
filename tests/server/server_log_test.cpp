#include "server_log.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdarg>
#include <string>
#include <vector>

namespace morvale::lookupd {
namespace {

using namespace std::chrono_literals;
using Clock = ServerLog::Clock;

struct MessageCase {
    const char* name;
    const char* format; // as the HTTP library writes it
    std::optional<ConnectionEnd> end;

    friend void PrintTo(const MessageCase& row, std::ostream* out) { *out << row.name; }
};

class ConnectionEndOf : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ConnectionEndOf, SortsLibraryMessages)
{
    EXPECT_EQ(connectionEndOf(GetParam().format), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionEndOf,
    ::testing::Values(
        MessageCase{"IncompleteRequest", "Connection was closed by remote side with incomplete request.\n",
                    ConnectionEnd::ClosedMidRequest},
        MessageCase{"ReadError", "Connection socket is closed when reading request due to the error: %s\n",
                    ConnectionEnd::ClosedMidRequest},
        MessageCase{"SendFailed", "Failed to send the response headers for the request for `%s'. Error: %s\n",
                    ConnectionEnd::AnswerUndelivered},
        MessageCase{"BadRequest",
                    "Error processing request (HTTP response code is %u ('%s')). Closing connection.\n",
                    ConnectionEnd::RequestRefused},
        MessageCase{"PoolFull", "Not enough memory in pool to allocate header record!\n",
                    ConnectionEnd::RequestRefused},
        MessageCase{"HandlerDropped", "Application reported internal error, closing connection.\n",
                    ConnectionEnd::DroppedByService},
        MessageCase{"ConnectionLimit", "Server reached connection limit. Closing inbound connection.\n",
                    ConnectionEnd::ConnectionLimit},
        MessageCase{"BindFailed", "Failed to bind to port %u: %s\n", std::nullopt},
        MessageCase{"AcceptFailed", "Error accepting connection: %s\n", std::nullopt},
        MessageCase{
            "ResourceLimit",
            "Hit process or system resource limit at %u connections, temporarily suspending accept().",
            std::nullopt}),
    testing::RowName());

// A log whose lines are kept, on a clock the test moves.
class LogFixture : public ::testing::Test {
protected:
    void message(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        m_log.libraryMessage(format, arguments);
        va_end(arguments);
    }

    const Clock::time_point m_start = Clock::now();
    std::vector<std::string> m_lines;
    ServerLog m_log{[this](std::string_view line) { m_lines.emplace_back(line); }, m_start};
};

TEST_F(LogFixture, ErrorsForAnOperatorGetALineEach)
{
    message("Failed to bind to port %u: %s\n", 80u, "Address already in use");
    message("Error accepting connection: %s\n", "Too many open files");
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[0], "Failed to bind to port 80: Address already in use");
    EXPECT_EQ(m_lines[1], "Error accepting connection: Too many open files");
}

TEST_F(LogFixture, ConnectionsEndingEarlyAreCountedIntoOneLineAMinute)
{
    for (int i = 0; i < 8284; ++i)
        message("Connection was closed by remote side with incomplete request.\n");
    for (int i = 0; i < 3; ++i)
        m_log.count(ConnectionEnd::PerAddressLimit);
    EXPECT_TRUE(m_lines.empty());

    m_log.summarizeIfDue(m_start + 59s);
    EXPECT_TRUE(m_lines.empty()) << "a summary before the minute was up";
    m_log.summarizeIfDue(m_start + 60s);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], "connections in the last 60 s: 8284 closed by the caller before the request was "
                          "complete, 3 refused at the per-address limit");

    // The next minute starts with the summary, and counts afresh.
    m_log.count(ConnectionEnd::HeadDeadline);
    m_log.summarizeIfDue(m_start + 90s);
    EXPECT_EQ(m_lines.size(), 1u);
    m_log.summarizeIfDue(m_start + 121s);
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[1], "connections in the last 61 s: 1 closed at the request-head deadline");
}

TEST_F(LogFixture, NothingCountedWritesNoSummary)
{
    m_log.summarizeIfDue(m_start + 600s);
    m_log.summarizeNow(m_start + 601s);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(LogFixture, MessagesWrittenWholeIntoAFormatAreSortedByTheirText)
{
    // The library writes some of its connection messages as "%s".
    message("%s\n", "Application reported internal error, closing connection.");
    message("%s\n", "Closing connection (out of memory).");
    message("%s\n", "Some error an operator must see.");
    message("%s\n", "Another error an operator must see.");
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[0], "Some error an operator must see.");
    EXPECT_EQ(m_lines[1], "Another error an operator must see.");
    m_log.summarizeNow(m_start + 2s);
    ASSERT_EQ(m_lines.size(), 3u);
    EXPECT_EQ(m_lines[2],
              "connections in the last 2 s: 1 malformed or oversized requests refused, 1 dropped by the "
              "service");
}

TEST_F(LogFixture, TheSameErrorAgainWithinAMinuteIsOnlyCounted)
{
    for (int i = 0; i < 5; ++i)
        message("Error accepting connection: %s\n", "Too many open files");
    ASSERT_EQ(m_lines.size(), 1u);
    m_log.summarizeIfDue(m_start + 60s);
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[1], "in the last 60 s: 4 repeats of errors shown above");
    // A new minute shows it again.
    message("Error accepting connection: %s\n", "Too many open files");
    EXPECT_EQ(m_lines.size(), 3u);
}

TEST_F(LogFixture, OwnClosesAreNotCountedAgainAsTheCallers)
{
    m_log.count(ConnectionEnd::HeadDeadline);
    m_log.expectLibraryReportOfOwnClose();
    m_log.count(ConnectionEnd::HeadDeadline);
    m_log.expectLibraryReportOfOwnClose();
    // The library's reports of those two closes, and one close by a caller.
    for (int i = 0; i < 3; ++i)
        message("Connection was closed by remote side with incomplete request.\n");
    m_log.summarizeNow(m_start + 1s);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0],
              "connections in the last 1 s: 2 closed at the request-head deadline, 1 closed by the "
              "caller before the request was complete");
}

} // namespace
} // namespace morvale::lookupd
