// A request head must arrive in full within the head time-out of the connection's
// start (or of the previous answer). A caller that trickles a byte now and then
// never lets the idle time-out run out; without the deadline, a few thousand such
// connections hold every slot of an exposed instance.

#include "live_server.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <string>

namespace morvale::lookupd {
namespace {

using namespace std::chrono_literals;
using testing::LiveServer;
using testing::RawConnection;
using testing::statusOf;

// Short deadlines keep the tests fast; the idle time-out stays far longer, so
// only the deadline can end a trickling connection within the test.
constexpr unsigned kHeadSeconds = 1;
constexpr unsigned kIdleSeconds = 30;
// The trickle: one byte this often, for at most this long.
constexpr auto kTrickleStep = 200ms;
constexpr int kMaxTrickleSteps = 40;

ServerSettings shortDeadline()
{
    ServerSettings settings;
    settings.headTimeoutSeconds = kHeadSeconds;
    settings.timeoutSeconds = kIdleSeconds;
    return settings;
}

struct TrickleCase {
    const char* name;
    // Sent at once; then the trickle follows, a byte at a time, never ending.
    const char* start;
    char trickled;

    friend void PrintTo(const TrickleCase& row, std::ostream* out) { *out << row.name; }
};

class LiveServerTrickled : public LiveServer, public ::testing::WithParamInterface<TrickleCase> {};

TEST_P(LiveServerTrickled, IsClosedAtTheHeadDeadline)
{
    start(shortDeadline());
    const auto& c = GetParam();
    RawConnection slow(m_port);
    ASSERT_TRUE(slow.send(c.start));
    int steps = 0;
    bool closed = false;
    while (!closed && steps < kMaxTrickleSteps) {
        ++steps;
        closed = !slow.send(std::string(1, c.trickled)) || slow.closedWithin(kTrickleStep);
    }
    EXPECT_TRUE(closed) << "still open after " << steps << " bytes trickled over "
                        << (steps * kTrickleStep).count() << " ms";
    // Not before the deadline either: the first half second is always allowed.
    EXPECT_GT(steps * kTrickleStep, 500ms);
    expectStillServing();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveServerTrickled,
    ::testing::Values(TrickleCase{"HeaderLine", "GET / HTTP/1.1\r\nHost: lookup\r\nX-Slow: ", 'x'},
                      TrickleCase{"RequestLine", "GET /", 'a'},
                      TrickleCase{"RefusedBody",
                                  "POST / HTTP/1.1\r\nHost: lookup\r\nContent-Length: 1000\r\n\r\n", 'b'}),
    testing::RowName());

TEST_F(LiveServer, ClosesAConnectionThatNeverSendsAHead)
{
    start(shortDeadline());
    RawConnection silent(m_port);
    ASSERT_TRUE(silent.connected());
    EXPECT_TRUE(silent.closedWithin(10)) << "the idle time-out is " << kIdleSeconds << " s";
}

TEST_F(LiveServer, GivesEachRequestOnAKeptConnectionItsOwnDeadline)
{
    // Four requests spread over more than the head time-out, each sent well within
    // it of the previous answer: a steady client keeps its connection.
    start(shortDeadline());
    RawConnection steady(m_port);
    for (int request = 0; request < 4; ++request) {
        ASSERT_TRUE(steady.send("GET /ip2city.asp HTTP/1.1\r\nHost: lookup\r\n\r\n"))
            << "request " << request;
        EXPECT_EQ(statusOf(steady.readResponse()), 200) << "request " << request;
        EXPECT_FALSE(steady.closedWithin(400ms)) << "closed after request " << request;
    }
}

} // namespace
} // namespace morvale::lookupd
