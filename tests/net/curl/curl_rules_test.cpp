// What the libcurl build decides for itself where WinINet follows its own rules:
// dot segments in the query and the proxy taken from the environment. The
// Windows build leaves these to WinINet, so these tests are Linux's.

#include "net/http_read_file.h"
#include "support/http_test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace morvale {
namespace {

using testing::HttpTestServer;
using testing::requestLine;
using testing::ScriptedResponse;

class CurlRulesTest : public ::testing::Test {
protected:
    Bytes fetch(const std::string& target) { return httpReadFile(Text(m_server.url(target))); }

    HttpTestServer m_server;
};

std::string bytesOf(const Bytes& bytes)
{
    return std::string(bytes.view());
}

TEST_F(CurlRulesTest, DotSegmentsInQueryKept)
{
    // WinINet resolves these as well, in the canonical URL and again in the request.
    m_server.setDefaultResponse(ScriptedResponse::ok("answer"));

    EXPECT_EQ(bytesOf(fetch("/a?u=/x/../y")), "answer");

    ASSERT_EQ(m_server.requestCount(), 1u);
    EXPECT_EQ(requestLine(m_server.requests()[0]), "GET /a?u=/x/../y HTTP/1.0");
}

TEST_F(CurlRulesTest, FollowsTheProxyEnvironment)
{
    // The proxy is the loopback server, so the name below is never looked up.
    ::setenv("http_proxy", m_server.url("").c_str(), 1);
    m_server.setDefaultResponse(ScriptedResponse::ok("via proxy"));

    const Bytes body = httpReadFile(Text("http://lookup.invalid/ip2city.asp"));
    ::unsetenv("http_proxy");

    EXPECT_EQ(bytesOf(body), "via proxy");
    ASSERT_EQ(m_server.requestCount(), 1u);
    EXPECT_EQ(requestLine(m_server.requests()[0]), "GET http://lookup.invalid/ip2city.asp HTTP/1.0");
}

} // namespace
} // namespace morvale
