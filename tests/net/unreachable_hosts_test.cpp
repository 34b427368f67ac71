// Fetches from hosts that cannot be reached, made so by the kernel: a name in an
// empty network namespace, a listener that never takes the connection. Linux's
// own: Wine's WinINet does not honour the connect time-out (there such an attempt
// ends only by the fetch's deadline), and its name look-ups would leave the
// namespace through Wine's server.

#include "net/http_read_file.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace morvale {
namespace {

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

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(
        httpReadFile(Text("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/")).empty());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The connect limit is five seconds, written out so that another limit fails here.
    EXPECT_GE(elapsed.count(), 4.5);
    EXPECT_LE(elapsed.count(), 6.5);

    for (const int fd : fillers)
        ::close(fd);
    ::close(listener);
}

} // namespace
} // namespace morvale
