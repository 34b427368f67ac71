#include "net/http_read_file.h"
#include "net/internet_client.h"
#include "net/network_services.h"
#include "support/child_process.h"
#include "support/http_test_server.h"
#include "text/services.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::HttpTestServer;
using testing::ScriptedResponse;

// Every test starts with no client open and the real way of making one.
class InternetClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        releaseServices();
        m_server.setDefaultResponse(ScriptedResponse::ok("page"));
    }
    void TearDown() override { InternetClient::process().setFactory(nullptr); }

    Bytes fetch() { return httpReadFile(Text(m_server.url("/page"))); }
    static unsigned creations() { return InternetClient::process().creationCount(); }

    HttpTestServer m_server;
};

TEST_F(InternetClientTest, OneClientServesManyFetches)
{
    const unsigned before = creations();
    EXPECT_FALSE(InternetClient::process().isOpen());

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fetch().view(), "page");

    EXPECT_TRUE(InternetClient::process().isOpen());
    EXPECT_EQ(creations(), before + 1);
    // Each fetch has its own connection, closed when the fetch ends.
    EXPECT_EQ(m_server.connectionCount(), 3u);
}

TEST_F(InternetClientTest, FailedCreationLeavesNoClientAndTheNextFetchTriesAgain)
{
    const unsigned before = creations();
    InternetClient::process().setFactory([]() -> InternetClient::Handle { return nullptr; });

    EXPECT_TRUE(fetch().empty());
    EXPECT_FALSE(InternetClient::process().isOpen());
    EXPECT_EQ(m_server.connectionCount(), 0u);

    InternetClient::process().setFactory(nullptr);
    EXPECT_EQ(fetch().view(), "page");
    EXPECT_TRUE(InternetClient::process().isOpen());
    EXPECT_EQ(creations(), before + 1);
}

TEST_F(InternetClientTest, ReleasingServicesClosesTheClient)
{
    initNetworkServices();
    EXPECT_EQ(fetch().view(), "page");
    const unsigned before = creations();

    releaseServices();

    EXPECT_FALSE(InternetClient::process().isOpen());
    // After the library was shut down a later fetch starts everything afresh.
    EXPECT_EQ(fetch().view(), "page");
    EXPECT_EQ(creations(), before + 1);
}

// Runs `body` in a child process inside a fresh network namespace, where nothing
// but a downed loopback device exists, and returns the child's exit status.
int inEmptyNetworkNamespace(int (*body)())
{
    testing::ChildProcess child([body] { return ::unshare(CLONE_NEWNET) != 0 ? 100 : body(); });
    const testing::ChildEnd end = child.wait();
    return end.exited ? end.exitStatus : -1;
}

TEST(HttpReadFileNamespaceTest, UnresolvableNameGivesEmpty)
{
    // No name server can be reached from the empty namespace, so the look-up fails
    // without a packet leaving this machine.
    const int status = inEmptyNetworkNamespace(
        []() -> int { return httpReadFile(Text("http://lookup.invalid/ip2city.asp")).empty() ? 0 : 1; });
    ASSERT_NE(status, 100) << "creating a network namespace needs root";
    EXPECT_EQ(status, 0);
}

TEST(HttpReadFileTimeLimitTest, UnansweredConnectEndsAtTheConnectLimit)
{
    // A listener whose queue is full and never accepted from: the kernel drops the
    // client's SYN, so the connection attempt neither succeeds nor is refused.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }

    EXPECT_TRUE(
        httpReadFile(Text("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/")).empty());

    for (const int fd : fillers)
        ::close(fd);
    ::close(listener);
}

} // namespace
} // namespace morvale
