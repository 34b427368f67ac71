#include "net/http_read_file.h"
#include "net/internet_client.h"
#include "net/network_services.h"
#include "support/http_test_server.h"
#include "text/services.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace morvale
