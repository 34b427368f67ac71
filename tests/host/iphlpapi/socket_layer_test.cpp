// Winsock is started once, on the first query, and released with the process services.

#include "host/host_name.h"
#include "host/iphlpapi/socket_layer.h"
#include "text/services.h"

#include <gtest/gtest.h>

#include <winsock2.h>

namespace morvale {
namespace {

/// Whether Winsock is started in this process: a socket can be made only then.
bool socketLayerStarted()
{
    const SOCKET probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe == INVALID_SOCKET) {
        EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
        return false;
    }
    closesocket(probe);
    return true;
}

TEST(SocketLayerTest, StartsOnceAndIsReleasedWithTheProcessServices)
{
    releaseServices(); // whatever ran before in this process
    ASSERT_FALSE(socketLayerStarted());

    EXPECT_TRUE(ensureSocketLayer());
    EXPECT_TRUE(ensureSocketLayer());
    EXPECT_TRUE(socketLayerStarted());

    // One release ends it: the second call did not start it again.
    releaseServices();
    EXPECT_FALSE(socketLayerStarted());
}

TEST(SocketLayerTest, TheHostNameQueryStartsItAgainAfterARelease)
{
    releaseServices();
    EXPECT_FALSE(getHostName().empty());
    EXPECT_TRUE(socketLayerStarted());
    releaseServices();
    EXPECT_FALSE(socketLayerStarted());
}

} // namespace
} // namespace morvale
