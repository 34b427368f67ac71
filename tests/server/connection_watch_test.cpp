#include "connection_watch.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace morvale::lookupd {
namespace {

using namespace std::chrono_literals;
using Clock = ConnectionWatch::Clock;

constexpr std::chrono::seconds kHeadTimeout{10};

// Both ends of one loopback TCP connection: the watch works on real sockets,
// since it asks the kernel how much a connection has received.
class TcpPair {
public:
    TcpPair()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
        server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(listener);
    }
    ~TcpPair()
    {
        ::close(client);
        ::close(server);
    }

    /// Whether the client has seen the server's end shut (end of stream).
    bool clientSeesEnd() const
    {
        pollfd entry{client, POLLIN, 0};
        char byte;
        return ::poll(&entry, 1, 1000) == 1 && ::recv(client, &byte, 1, MSG_DONTWAIT) == 0;
    }

    int client = -1;
    int server = -1;
};

class Watch : public ::testing::Test {
protected:
    std::size_t closeOverdue(Clock::time_point at)
    {
        return m_watch.closeOverdue(at, [this](bool partRequest) { m_parts.push_back(partRequest); });
    }

    ConnectionWatch m_watch{kHeadTimeout};
    const Clock::time_point m_start = Clock::now();
    std::vector<bool> m_parts;
};

TEST_F(Watch, ClosesAConnectionWhoseHeadIsOverdue)
{
    TcpPair pair;
    ConnectionWatch::Entry entry;
    m_watch.opened(entry, pair.server, m_start);
    EXPECT_EQ(closeOverdue(m_start + kHeadTimeout - 1ms), 0u);
    EXPECT_EQ(closeOverdue(m_start + kHeadTimeout), 1u);
    EXPECT_TRUE(pair.clientSeesEnd());
    ASSERT_EQ(m_parts.size(), 1u);
    EXPECT_FALSE(m_parts[0]) << "nothing was sent";
    // Once is enough.
    EXPECT_EQ(closeOverdue(m_start + kHeadTimeout + 1s), 0u);
    m_watch.closed(entry);
}

TEST_F(Watch, TellsWhetherPartOfARequestHadArrived)
{
    TcpPair pair;
    ConnectionWatch::Entry entry;
    m_watch.opened(entry, pair.server, m_start);
    ASSERT_EQ(::send(pair.client, "GET / HT", 8, 0), 8);
    ::usleep(50 * 1000); // the bytes cross loopback
    EXPECT_EQ(closeOverdue(m_start + kHeadTimeout), 1u);
    ASSERT_EQ(m_parts.size(), 1u);
    EXPECT_TRUE(m_parts[0]);
    m_watch.closed(entry);
}

TEST_F(Watch, LeavesAnAnsweredConnectionAloneUntilItAwaitsTheNextHead)
{
    TcpPair pair;
    ConnectionWatch::Entry entry;
    m_watch.opened(entry, pair.server, m_start);
    ASSERT_EQ(::send(pair.client, "GET / HTTP/1.0\r\n\r\n", 18, 0), 18);
    ::usleep(50 * 1000);
    m_watch.answered(entry);
    EXPECT_EQ(closeOverdue(m_start + 5 * kHeadTimeout), 0u) << "an answer going out has no head deadline";

    const Clock::time_point answeredAt = m_start + 5 * kHeadTimeout;
    m_watch.awaitNext(entry, answeredAt);
    EXPECT_EQ(closeOverdue(answeredAt + kHeadTimeout - 1ms), 0u);
    EXPECT_EQ(closeOverdue(answeredAt + kHeadTimeout), 1u);
    ASSERT_EQ(m_parts.size(), 1u);
    EXPECT_FALSE(m_parts[0]) << "the bytes of the answered request are not part of the next";
    m_watch.closed(entry);
}

TEST_F(Watch, TellsWhetherPartOfTheNextRequestHadArrivedOnAKeptConnection)
{
    TcpPair pair;
    ConnectionWatch::Entry entry;
    m_watch.opened(entry, pair.server, m_start);
    ASSERT_EQ(::send(pair.client, "GET / HTTP/1.1\r\n\r\n", 18, 0), 18);
    m_watch.answered(entry);
    ::usleep(100 * 1000);
    const Clock::time_point answeredAt = Clock::now();
    m_watch.awaitNext(entry, answeredAt);
    ::usleep(100 * 1000);
    ASSERT_EQ(::send(pair.client, "GET /ip", 7, 0), 7);
    ::usleep(50 * 1000);
    EXPECT_EQ(closeOverdue(answeredAt + kHeadTimeout), 1u);
    ASSERT_EQ(m_parts.size(), 1u);
    EXPECT_TRUE(m_parts[0]);
    m_watch.closed(entry);
}

TEST_F(Watch, ForgetsAClosedConnection)
{
    TcpPair pair;
    ConnectionWatch::Entry entry;
    m_watch.opened(entry, pair.server, m_start);
    m_watch.closed(entry);
    EXPECT_EQ(closeOverdue(m_start + 2 * kHeadTimeout), 0u);
    pollfd entryPoll{pair.client, POLLIN, 0};
    EXPECT_EQ(::poll(&entryPoll, 1, 100), 0) << "a connection no longer watched was shut";
}

} // namespace
} // namespace morvale::lookupd
