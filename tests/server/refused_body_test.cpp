// A refused request's small body is read before the refusal goes out. A proxy
// writes a whole request before it reads the answer; a connection closed under it
// looks like a failed instance, and a few such requests took a whole scaled
// deployment out of service.

#include "live_server.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace morvale::lookupd {
namespace {

using testing::LiveServer;
using testing::RawConnection;
using testing::statusOf;

// The body the service reads and throws away at most (its kMaxDiscardedBodyBytes).
constexpr std::size_t kDiscardLimit = 64 * 1024;

std::string withBody(const std::string& head, std::size_t bytes)
{
    return head + "Content-Length: " + std::to_string(bytes) + "\r\n\r\n" + std::string(bytes, 'b');
}

std::string chunked(const std::string& head, std::size_t chunks, std::size_t chunkBytes)
{
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", chunkBytes);
    std::string request = head + "Transfer-Encoding: chunked\r\n\r\n";
    for (std::size_t i = 0; i < chunks; ++i)
        request += size + std::string(chunkBytes, 'c') + "\r\n";
    return request + "0\r\n\r\n";
}

struct BodyCase {
    const char* name;
    std::string request;
    int status;

    friend void PrintTo(const BodyCase& row, std::ostream* out) { *out << row.name; }
};

class RefusedBody : public LiveServer, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(RefusedBody, IsReadAndTheConnectionServesOn)
{
    start();
    const auto& c = GetParam();
    RawConnection connection(m_port);
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send(c.request));
    EXPECT_EQ(statusOf(connection.readResponse()), c.status);
    // The whole body was taken, so the connection is ready for the next request.
    ASSERT_TRUE(connection.send("GET /ip2city.asp HTTP/1.1\r\nHost: lookup\r\n\r\n"));
    EXPECT_EQ(statusOf(connection.readResponse()), 200)
        << "the connection did not serve on after the refusal";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedBody,
    ::testing::Values(
        BodyCase{"Post", withBody("POST /ip2city.asp HTTP/1.1\r\nHost: lookup\r\n", 16 * 1024), 405},
        BodyCase{"PostAtTheLimit", withBody("POST / HTTP/1.1\r\nHost: lookup\r\n", kDiscardLimit), 405},
        BodyCase{"PutOfOneByte", withBody("PUT / HTTP/1.1\r\nHost: lookup\r\n", 1), 405},
        BodyCase{"GetWithBody", withBody("GET / HTTP/1.1\r\nHost: lookup\r\n", 5000), 413},
        BodyCase{"ChunkedPost", chunked("POST / HTTP/1.1\r\nHost: lookup\r\n", 4, 4096), 405},
        BodyCase{"WithoutHost", withBody("POST / HTTP/1.1\r\n", 10), 400}),
    testing::RowName());

TEST_F(LiveServer, RefusesABodyOverTheLimitWithoutWaitingForIt)
{
    start();
    RawConnection connection(m_port);
    ASSERT_TRUE(connection.send("POST / HTTP/1.1\r\nHost: lookup\r\nContent-Length: " +
                                std::to_string(kDiscardLimit + 1) + "\r\n\r\n"));
    // No body byte was sent: the refusal comes at once, and the connection ends.
    EXPECT_EQ(statusOf(connection.readResponse()), 405);
    EXPECT_TRUE(connection.closedWithin(5));
    expectStillServing();
}

TEST_F(LiveServer, EndsAChunkedBodyThatGrowsPastTheLimit)
{
    start();
    RawConnection connection(m_port);
    // The sender may meet the closed connection; what matters is the end.
    connection.send(chunked("POST / HTTP/1.1\r\nHost: lookup\r\n", 40, 4096));
    EXPECT_TRUE(connection.closedWithin(5));
    expectStillServing();
}

TEST_F(LiveServer, RefusesAtOnceACallerWaitingForAGoAhead)
{
    start();
    RawConnection connection(m_port);
    ASSERT_TRUE(connection.send(
        "POST / HTTP/1.1\r\nHost: lookup\r\nExpect: 100-continue\r\nContent-Length: 100\r\n\r\n"));
    // The refusal, not "100 Continue": the body need never be sent.
    EXPECT_EQ(statusOf(connection.readResponse()), 405);
}

} // namespace
} // namespace morvale::lookupd
