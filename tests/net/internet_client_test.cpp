#include "net/curl/curl_library.h"
#include "net/http_read_file.h"
#include "net/internet_client.h"
#include "net/network_services.h"
#include "support/http_test_server.h"
#include "support/loaded_libraries.h"
#include "text/services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// The program loads libcurl at its first fetch, not at start-up; that fetch must
// work like any other. A fresh process (this test program started anew for the
// death test) has fetched nothing yet.
TEST(CurlLibraryTest, TheFirstFetchOfAProcessLoadsLibcurlAndGetsThePage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HttpTestServer server;
    server.setDefaultResponse(ScriptedResponse::ok("page"));
    const std::string url = server.url("/page");
    const auto firstFetch = [&url] {
        // The program's start-up step.
        initNetworkServices();
        if (curlLibraryLoaded() || testing::libraryLoaded("libcurl.so.4")) {
            std::fputs("libcurl was loaded before the first fetch\n", stderr);
            std::_Exit(1);
        }
        const Bytes body = httpReadFile(Text(url));
        const bool loaded = curlLibraryLoaded() && testing::libraryLoaded("libcurl.so.4");
        std::fprintf(stderr, "fetched \"%s\", libcurl %s\n", std::string(body.view()).c_str(),
                     loaded ? "loaded" : "not loaded");
        // The orderly shutdown's release, then a fetch that sets libcurl up again.
        releaseServices();
        std::fprintf(stderr, "after release \"%s\"\n", std::string(httpReadFile(Text(url)).view()).c_str());
        releaseServices();
        std::_Exit(0);
    };
    EXPECT_EXIT(firstFetch(), ::testing::ExitedWithCode(0),
                "fetched \"page\", libcurl loaded\nafter release \"page\"");
}

} // namespace
} // namespace morvale
