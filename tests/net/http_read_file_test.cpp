#include "net/http_read_file.h"
#include "net/internet_client.h"
#include "support/http_test_server.h"
#include "support/socket_calls.h"
#include "support/table_rows.h"
#include "text/services.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::headerLines;
using testing::HttpTestServer;
using testing::requestLine;
using testing::ResponseEnding;
using testing::ScriptedResponse;

constexpr const char* kUserAgentLine = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

class HttpReadFileTest : public ::testing::Test {
protected:
    Bytes fetch(const std::string& target) { return httpReadFile(Text(m_server.url(target))); }

    HttpTestServer m_server;
};

std::string bytesOf(const Bytes& bytes)
{
    return std::string(bytes.view());
}

// A loopback port on which nothing listens: bound, never listened on, so a
// connection is refused for as long as the socket is held.
class ClosedPort {
public:
    ClosedPort() : m_socket(testing::bindLoopback(0, 0, m_port, "reserve a loopback port")) {}
    ~ClosedPort() { testing::closeSocket(m_socket); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    std::uint16_t port() const { return m_port; }

private:
    std::uint16_t m_port = 0;
    testing::Socket m_socket;
};

TEST_F(HttpReadFileTest, SendsTheFixedRequestAndReturnsTheBody)
{
    m_server.setResponse("/ip2city.asp", ScriptedResponse::ok("<html>page</html>"));

    EXPECT_EQ(bytesOf(fetch("/ip2city.asp")), "<html>page</html>");

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requestLine(requests[0]), "GET /ip2city.asp HTTP/1.0");
    // Exactly these header lines: one Accept, no referrer, cookie, encoding or body.
    const std::vector<std::string> expected = {"Host: " + m_server.hostPort(), kUserAgentLine, "Accept: */*"};
    EXPECT_EQ(headerLines(requests[0]), expected);
}

struct TargetCase {
    const char* name;
    std::string urlTail; // behind "http://127.0.0.1:port"
    std::string requestLine;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const TargetCase& row, std::ostream* out)
{
    *out << row.name;
}

class RequestTargetTest : public HttpReadFileTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(RequestTargetTest, SendsTheTargetByteForByte)
{
    const TargetCase& row = GetParam();
    m_server.setDefaultResponse(ScriptedResponse::ok("answer"));

    EXPECT_EQ(bytesOf(fetch(row.urlTail)), "answer");

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requestLine(requests[0]), row.requestLine);
}

const TargetCase kTargetCases[] = {
    {"FragmentNeverSent", "/page?x=1#part", "GET /page?x=1 HTTP/1.0"},
    {"FragmentOnly", "/page#", "GET /page HTTP/1.0"},
    {"QuotesAndAngleBracketsUnescaped", "/templates/ipv6man/?id='ipv6'/></iframe>",
     "GET /templates/ipv6man/?id='ipv6'/></iframe> HTTP/1.0"},
    {"DotSegmentsResolved", "/a/b/../c/./d.asp", "GET /a/c/d.asp HTTP/1.0"},
    {"EscapesKeptAsWritten", "/a%20b?c=%3C", "GET /a%20b?c=%3C HTTP/1.0"},
    {"NoPathAsksForRoot", "", "GET / HTTP/1.0"},
    {"Cp936BytesInQueryRaw", "/ip?q=\xb2\xe2", "GET /ip?q=\xb2\xe2 HTTP/1.0"},
    {"QuotesInPathRaw", "/a'b\"c<d>/e", "GET /a'b\"c<d>/e HTTP/1.0"},
};

INSTANTIATE_TEST_SUITE_P(Rows, RequestTargetTest, ::testing::ValuesIn(kTargetCases), testing::RowName());

TEST_F(HttpReadFileTest, ConnectsToTheExplicitPort)
{
    // The server's port is never 80, so reaching it at all shows the port was used;
    // the Host header carries it too.
    m_server.setResponse("/", ScriptedResponse::ok("here"));
    const std::string url = "http://127.0.0.1:" + std::to_string(m_server.port()) + "/";

    EXPECT_EQ(bytesOf(httpReadFile(Text(url))), "here");
    ASSERT_EQ(m_server.requestCount(), 1u);
    EXPECT_EQ(headerLines(m_server.requests()[0]).at(0), "Host: " + m_server.hostPort());
}

struct NothingSentCase {
    const char* name;
    std::string url; // kPortPlaceholder stands for the test server's port
};

/// What stands for the test server's port in the URLs below.
constexpr std::string_view kPortPlaceholder = "PORT";

void PrintTo(const NothingSentCase& row, std::ostream* out)
{
    *out << row.name;
}

class NothingSentTest : public HttpReadFileTest, public ::testing::WithParamInterface<NothingSentCase> {};

TEST_P(NothingSentTest, ReturnsEmptyWithoutConnecting)
{
    m_server.setDefaultResponse(ScriptedResponse::ok("must not be fetched"));
    std::string url = GetParam().url;
    if (const auto at = url.find(kPortPlaceholder); at != std::string::npos)
        url.replace(at, kPortPlaceholder.size(), std::to_string(m_server.port()));

    EXPECT_TRUE(httpReadFile(Text(url)).empty());
    EXPECT_EQ(m_server.connectionCount(), 0u);
}

const NothingSentCase kNothingSentCases[] = {
    {"NoScheme", "127.0.0.1:PORT/page"},
    {"NoSchemeNoPort", "localhost/page"},
    {"HostOverLimit", "http://" + std::string(257, 'a') + "/"},
    {"PathOverLimit", "http://127.0.0.1:PORT/" + std::string(2048, 'p')},
    {"UserNameOverLimit", "http://" + std::string(129, 'u') + "@127.0.0.1:PORT/"},
    {"PasswordOverLimit", "http://user:" + std::string(129, 'p') + "@127.0.0.1:PORT/"},
    {"FtpScheme", "ftp://127.0.0.1:PORT/file"},
    {"GopherScheme", "gopher://127.0.0.1:PORT/"},
    {"TelnetScheme", "telnet://127.0.0.1:PORT/"},
    {"DictScheme", "dict://127.0.0.1:PORT/d:word"},
    {"UnknownScheme", "web://127.0.0.1:PORT/"},
    {"SpaceInTarget", "http://127.0.0.1:PORT/a b"},
    // Sent unescaped, a line break would smuggle a header line of its own.
    {"LineBreakInTarget", "http://127.0.0.1:PORT/a?b=1\r\nX-Injected: yes"},
};

INSTANTIATE_TEST_SUITE_P(Rows, NothingSentTest, ::testing::ValuesIn(kNothingSentCases), testing::RowName());

std::string base64(std::string_view bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        std::uint32_t group = static_cast<unsigned char>(bytes[at]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(bytes[at + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[at + 2]);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        out += left > 2 ? kDigits[group & 63] : '=';
    }
    return out;
}

TEST_F(HttpReadFileTest, PartsAtTheirLimitsAreSent)
{
    m_server.setDefaultResponse(ScriptedResponse::ok("ok"));
    // The credentials reach a server that asks for them, whether the client sends
    // them at once (libcurl) or only when asked (WinINet).
    ScriptedResponse challenge = ScriptedResponse::ok("who is it");
    challenge.status = 401;
    challenge.reason = "Unauthorized";
    challenge.headers.emplace_back("WWW-Authenticate", "Basic realm=\"morvale\"");
    m_server.setResponse("/", challenge);
    const std::string path = "/" + std::string(2047, 'p');
    const std::string user(128, 'u');
    const std::string password(128, 'w');

    EXPECT_EQ(bytesOf(fetch(path)), "ok");
    EXPECT_EQ(
        bytesOf(httpReadFile(Text("http://" + user + ":" + password + "@" + m_server.hostPort() + "/"))),
        "who is it");

    const auto requests = m_server.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requestLine(requests[0]), "GET " + path + " HTTP/1.0");
    const std::string authorization = "Authorization: Basic " + base64(user + ":" + password);
    bool sent = false;
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const auto lines = headerLines(requests[i]);
        sent = sent || std::find(lines.begin(), lines.end(), authorization) != lines.end();
    }
    EXPECT_TRUE(sent);
}

TEST_F(HttpReadFileTest, FileUrlReadsNothing)
{
    EXPECT_TRUE(httpReadFile(Text("file:///etc/hostname")).empty());
    EXPECT_TRUE(httpReadFile(Text("file:///proc/self/status")).empty());
}

TEST_F(HttpReadFileTest, EmptyUrlMakesNoClient)
{
    releaseServices();
    const unsigned before = InternetClient::process().creationCount();

    EXPECT_TRUE(httpReadFile(Text()).empty());

    EXPECT_FALSE(InternetClient::process().isOpen());
    EXPECT_EQ(InternetClient::process().creationCount(), before);
}

TEST_F(HttpReadFileTest, RefusedConnectionGivesEmptyAndKeepsTheClient)
{
    const ClosedPort closed;
    m_server.setResponse("/", ScriptedResponse::ok("alive"));
    fetch("/");
    const unsigned created = InternetClient::process().creationCount();

    EXPECT_TRUE(httpReadFile(Text("http://127.0.0.1:" + std::to_string(closed.port()) + "/")).empty());

    EXPECT_TRUE(InternetClient::process().isOpen());
    EXPECT_EQ(bytesOf(fetch("/")), "alive");
    EXPECT_EQ(InternetClient::process().creationCount(), created);
}

struct BodyCase {
    const char* name;
    ScriptedResponse response;
    std::string expected;
};

void PrintTo(const BodyCase& row, std::ostream* out)
{
    *out << row.name;
}

std::string pattern(std::size_t size)
{
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        text += static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

class ResponseBodyTest : public HttpReadFileTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(ResponseBodyTest, ReturnsTheBodyThatArrived)
{
    m_server.setResponse("/page", GetParam().response);
    EXPECT_EQ(bytesOf(fetch("/page")), GetParam().expected);
}

ScriptedResponse ok(std::string body)
{
    return ScriptedResponse::ok(std::move(body));
}

const BodyCase kBodyCases[] = {
    {"NotFoundBody", ok("<html>missing</html>").withStatus(404, "Not Found"), "<html>missing</html>"},
    {"ServerErrorBody", ok("<html>broken</html>").withStatus(500, "Internal Server Error"),
     "<html>broken</html>"},
    {"ZeroContentLength", ok(""), ""},
    {"ZeroBytesKept", ok(std::string("ab\0cd\0\0e", 8)), std::string("ab\0cd\0\0e", 8)},
    {"NoContentLength", ok(pattern(30000)).withoutContentLength(), pattern(30000)},
    {"LongerThanLargestChunk", ok(pattern(300000)), pattern(300000)},
    {"Chunked", ok(pattern(25000)).chunkedBy(1000), pattern(25000)},
    {"ContentLengthTooLongToRead", ok("body").withContentLength(std::string(40, '0') + "4"), "body"},
    {"KeptOpenAfterAnnouncedLength", ok("0123456789").endingAs(ResponseEnding::Stall, 10), "0123456789"},
    {"ChunkedWinsOverLength", ok("0123456789").chunkedBy(4).withHeader("Content-Length", "2"), "0123456789"},
    {"ContentLengthNotANumber", ok("whole body").withContentLength("abc"), "whole body"},
    {"NegativeContentLength", ok("whole body").withContentLength("-5"), "whole body"},
    {"ContentLengthEndsTheBody", ok("whole body").withContentLength("3"), "who"},
    {"BrokenMidBodyWithLength", ok("0123456789abcdef").endingAs(ResponseEnding::CloseMidBody, 10),
     "0123456789"},
    // Three whole chunks of "4\r\n", 4 bytes and "\r\n" arrive.
    {"BrokenMidChunkedBody",
     ok("0123456789abcdef").chunkedBy(4).endingAs(ResponseEnding::CloseMidBody, 3 * 9), "0123456789ab"},
    {"BrokenBeforeBody", ok("never").endingAs(ResponseEnding::CloseMidBody, 0), ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, ResponseBodyTest, ::testing::ValuesIn(kBodyCases), testing::RowName());

TEST_F(HttpReadFileTest, FollowsRedirects)
{
    HttpTestServer other;
    other.setResponse("/final", ScriptedResponse::ok("arrived"));
    m_server.setResponse("/start", ScriptedResponse::redirect("/middle", 301));
    m_server.setResponse("/middle", ScriptedResponse::redirect(other.url("/final"), 307));

    EXPECT_EQ(bytesOf(fetch("/start")), "arrived");

    ASSERT_EQ(other.requestCount(), 1u);
    EXPECT_EQ(requestLine(other.requests()[0]), "GET /final HTTP/1.0");
    // The next hop is told nothing about where the client came from.
    EXPECT_EQ(other.requests()[0].find("Referer"), std::string::npos);
}

// The cap as users are promised it, written out so that another cap fails here.
constexpr std::size_t kSixteenMiB = 16 * 1024 * 1024;

TEST_F(HttpReadFileTest, BodyStopsAtTheCap)
{
    constexpr std::string_view kPattern = "0123456789abcdef";
    ScriptedResponse endless = ScriptedResponse::ok(std::string(kPattern));
    endless.ending = ResponseEnding::Endless;
    m_server.setResponse("/endless", endless);

    const Bytes body = fetch("/endless");

    ASSERT_EQ(body.size(), kSixteenMiB);
    EXPECT_EQ(body.view().substr(0, kPattern.size()), kPattern);
    EXPECT_EQ(body.view().substr(kSixteenMiB - kPattern.size()), kPattern);
}

TEST_F(HttpReadFileTest, BodyOfExactlyTheCapIsKeptWhole)
{
    // Without a length the body ends where the connection does: nothing tells the
    // fetch to stop but the cap, which this body just fits.
    const std::string whole = pattern(kSixteenMiB);
    m_server.setResponse("/whole", ScriptedResponse::ok(whole).withoutContentLength());

    const Bytes body = fetch("/whole");

    ASSERT_EQ(body.size(), kSixteenMiB);
    EXPECT_TRUE(body.view() == whole);
}

} // namespace
} // namespace morvale
