// The fetch loads libcurl at its first use, not at start-up; that fetch must work
// like any other, and so must the first after the services were released.

#include "net/curl/curl_library.h"
#include "net/http_read_file.h"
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

// A fresh process (this test program started anew for the death test) has
// fetched nothing yet.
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
