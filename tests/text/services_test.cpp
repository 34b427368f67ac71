#include "text/services.h"

#include <gtest/gtest.h>

#include <string>

namespace morvale {
namespace {

std::string g_released;

void releaseClient()
{
    g_released += "client;";
}
void releaseSockets()
{
    g_released += "sockets;";
}

TEST(Services, ReleasedOnceInReverseOrderOfRegistration)
{
    g_released.clear();
    registerServiceRelease(&releaseSockets);
    registerServiceRelease(&releaseClient);
    registerServiceRelease(&releaseSockets); // registering twice releases once
    registerServiceRelease(nullptr);
    releaseServices();
    EXPECT_EQ(g_released, "client;sockets;");
    releaseServices();
    EXPECT_EQ(g_released, "client;sockets;");
}

} // namespace
} // namespace morvale
