// The lookup hosts are asked over IPv4 even where their name has an IPv6 address
// too: WinINet is given the name's IPv4 address to connect to, and the request
// still names the host as written. Wine's WinINet resolves names to IPv4 alone,
// so the fetch's own choice is seen here through the seam over InternetConnectA.

#include "net/fetch_policy.h"
#include "net/http_read_file.h"
#include "net/internet_client.h"
#include "net/wininet/exchange_calls.h"
#include "net/wininet/ipv4_server.h"
#include "support/http_test_server.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::HttpTestServer;
using testing::Loopback;
using testing::ScriptedResponse;

std::vector<std::string> g_servers;

HINTERNET WINAPI recordedConnect(HINTERNET client, LPCSTR server, INTERNET_PORT port, LPCSTR userName,
                                 LPCSTR password, DWORD service, DWORD flags, DWORD_PTR context)
{
    g_servers.emplace_back(server);
    return InternetConnectA(client, server, port, userName, password, service, flags, context);
}

class DualStackHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_servers.clear();
        setExchangeCalls({&recordedConnect, nullptr, nullptr});
    }
    void TearDown() override { setExchangeCalls({nullptr, nullptr, nullptr}); }
};

TEST_F(DualStackHostTest, ConnectsToTheIPv4AddressAndNamesTheHost)
{
    // Both loopbacks on one port, each answering with the address the caller came from.
    HttpTestServer v4;
    HttpTestServer v6(v4.port(), Loopback::IPv6);
    ScriptedResponse caller;
    caller.bodyForCaller = [](const std::string& address) { return address; };
    v4.setDefaultResponse(caller);
    v6.setDefaultResponse(caller);
    const std::string hostPort = "localhost:" + std::to_string(v4.port());

    const Bytes body = httpReadFile(Text("http://" + hostPort + "/ip2city.asp"));

    EXPECT_EQ(body.view(), "127.0.0.1");
    EXPECT_EQ(g_servers, std::vector<std::string>{"127.0.0.1"});
    ASSERT_EQ(v4.requestCount(), 1u);
    EXPECT_EQ(v6.requestCount(), 0u);
    // The request is the one WinINet writes when it connects by name.
    EXPECT_EQ(v4.requests()[0], "GET /ip2city.asp HTTP/1.0\r\nHost: " + hostPort +
                                    "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"
                                    "\r\nAccept: */*\r\n\r\n");
}

TEST_F(DualStackHostTest, EachRedirectHopIsAskedOverIPv4)
{
    HttpTestServer server;
    server.setResponse(
        "/start", ScriptedResponse::redirect("http://localhost:" + std::to_string(server.port()) + "/final"));
    server.setResponse("/final", ScriptedResponse::ok("arrived"));

    EXPECT_EQ(httpReadFile(Text(server.url("/start"))).view(), "arrived");
    EXPECT_EQ(g_servers, (std::vector<std::string>{"127.0.0.1", "127.0.0.1"}));
    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_NE(server.requests()[1].find("\r\nHost: localhost:" + std::to_string(server.port()) + "\r\n"),
              std::string::npos);
}

// A client whose requests go through a proxy, as a machine's configured one
// makes it: the proxy reaches the host, so the fetch names the host to WinINet
// and the proxy is asked for the URL as written. (Wine's WinINet takes up no
// proxy configured after the client was made, so the client is made with it.)
std::string g_proxy;

InternetClient::Handle clientThroughProxy()
{
    return InternetOpenA(fetch::kUserAgent, INTERNET_OPEN_TYPE_PROXY, g_proxy.c_str(), nullptr, 0);
}

TEST_F(DualStackHostTest, ThroughAProxyTheHostIsNamedAsWritten)
{
    // The proxy is the loopback server, so the name below is never looked up.
    HttpTestServer proxy;
    proxy.setDefaultResponse(ScriptedResponse::ok("via proxy"));
    g_proxy = proxy.hostPort();
    InternetClient::process().release();
    InternetClient::process().setFactory(&clientThroughProxy);

    const Bytes body = httpReadFile(Text("http://lookup.invalid:8600/ip2city.asp"));
    InternetClient::process().release();
    InternetClient::process().setFactory(nullptr);

    EXPECT_EQ(body.view(), "via proxy");
    EXPECT_EQ(g_servers, std::vector<std::string>{"lookup.invalid"});
    ASSERT_EQ(proxy.requestCount(), 1u);
    EXPECT_EQ(proxy.requests()[0],
              "GET http://lookup.invalid:8600/ip2city.asp HTTP/1.0\r\nHost: lookup.invalid:8600"
              "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"
              "\r\nAccept: */*\r\n\r\n");
}

struct AddressCase {
    const char* name;
    std::string host;
    std::optional<std::string> address;
    friend void PrintTo(const AddressCase& row, std::ostream* out) { *out << row.name; }
};

class Ipv4AddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Ipv4AddressTest, GivesTheFirstIPv4Address)
{
    EXPECT_EQ(ipv4AddressOf(GetParam().host), GetParam().address);
}

const AddressCase kAddressCases[] = {
    {"Name", "localhost", "127.0.0.1"},   {"IPv4Literal", "127.0.0.2", "127.0.0.2"},
    {"IPv6Literal", "::1", std::nullopt}, {"UnknownName", "no-such-host.invalid", std::nullopt},
    {"Empty", "", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Rows, Ipv4AddressTest, ::testing::ValuesIn(kAddressCases), testing::RowName());

struct HostFieldCase {
    const char* name;
    const char* url;
    const char* field;
    friend void PrintTo(const HostFieldCase& row, std::ostream* out) { *out << row.name; }
};

class HostFieldTest : public ::testing::TestWithParam<HostFieldCase> {};

TEST_P(HostFieldTest, NamesThePortOnlyWhereItIsNotTheDefault)
{
    const std::optional<ParsedUrl> url = parseUrl(Text(GetParam().url));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(hostFieldOf(*url), GetParam().field);
}

const HostFieldCase kHostFieldCases[] = {
    {"HttpDefault", "http://lookup.example/ip2city.asp", "lookup.example"},
    {"HttpExplicitDefault", "http://lookup.example:80/", "lookup.example"},
    {"HttpOtherPort", "http://lookup.example:8600/", "lookup.example:8600"},
    {"HttpsDefault", "https://lookup.example/", "lookup.example"},
    {"HttpsOnPort80", "https://lookup.example:80/", "lookup.example:80"},
};

INSTANTIATE_TEST_SUITE_P(Rows, HostFieldTest, ::testing::ValuesIn(kHostFieldCases), testing::RowName());

} // namespace
} // namespace morvale
