// The loopback server is what every fetch test trusts; these check its wire
// format and its recording with a plain socket client, without the HTTP library.

#include "support/http_test_server.h"
#include "support/raw_http.h"
#include "support/socket_calls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace morvale::testing {
namespace {

// Sends `request` raw and reads until the server closes the connection.
std::string rawExchange(const HttpTestServer& server, const std::string& request)
{
    return sendAndRead(server.port(), request);
}

TEST(HttpTestServerTest, RecordsTheRawHeadAndAnswersWithContentLength)
{
    HttpTestServer server;
    server.setResponse("/a?b", ScriptedResponse::ok("hello"));
    const std::string request = "GET /a?b HTTP/1.0\r\nX-One: 1\r\nX-Two:  two \r\n\r\n";

    EXPECT_EQ(rawExchange(server, request),
              "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], request);
    EXPECT_EQ(requestLine(server.requests()[0]), "GET /a?b HTTP/1.0");
    EXPECT_EQ(headerLines(server.requests()[0]), (std::vector<std::string>{"X-One: 1", "X-Two:  two "}));
}

TEST(HttpTestServerTest, BuildersChangeOnePartOfTheAnswerEach)
{
    HttpTestServer server;
    const ScriptedResponse base = ScriptedResponse::ok("whole body");
    server.setResponse("/status", base.withStatus(404, "Not Found").withHeader("X-Why", "gone"));
    server.setResponse("/length", base.withContentLength("3"));
    server.setResponse("/none", base.withoutContentLength());
    server.setResponse("/chunked", base.chunkedBy(4));
    server.setResponse("/cut", base.endingAs(ResponseEnding::CloseMidBody, 5));

    const std::string tail = "Connection: close\r\n\r\n";
    EXPECT_EQ(rawExchange(server, "GET /status HTTP/1.0\r\n\r\n"),
              "HTTP/1.1 404 Not Found\r\nX-Why: gone\r\nContent-Length: 10\r\n" + tail + "whole body");
    EXPECT_EQ(rawExchange(server, "GET /length HTTP/1.0\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n" + tail + "whole body");
    EXPECT_EQ(rawExchange(server, "GET /none HTTP/1.0\r\n\r\n"), "HTTP/1.1 200 OK\r\n" + tail + "whole body");
    EXPECT_EQ(rawExchange(server, "GET /chunked HTTP/1.0\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n" + tail +
                  "4\r\nwhol\r\n4\r\ne bo\r\n2\r\ndy\r\n0\r\n\r\n");
    EXPECT_EQ(rawExchange(server, "GET /cut HTTP/1.0\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n" + tail + "whole");
    // The builders copy: the answer they started from is unchanged.
    EXPECT_EQ(base.status, 200);
    EXPECT_TRUE(base.contentLength);
    EXPECT_FALSE(base.chunked);
    EXPECT_TRUE(base.headers.empty());
    EXPECT_EQ(base.ending, ResponseEnding::Complete);
}

TEST(HttpTestServerTest, ListensOnAPortItIsGiven)
{
    std::uint16_t port = 0;
    {
        HttpTestServer picked;
        port = picked.port();
    }
    // Taken again at once, as the end-to-end page server does on its fixed port.
    HttpTestServer server(port);
    server.setResponse("/", ScriptedResponse::ok("here"));
    EXPECT_EQ(server.port(), port);
    EXPECT_EQ(server.hostPort(), "127.0.0.1:" + std::to_string(port));
    EXPECT_NE(rawExchange(server, "GET / HTTP/1.0\r\n\r\n").find("\r\n\r\nhere"), std::string::npos);
    // A second server cannot have the same port.
    EXPECT_THROW(HttpTestServer{port}, std::runtime_error);
}

TEST(HttpTestServerTest, FramesChunkedBodiesAndCutsThemOnTheWire)
{
    HttpTestServer server;
    ScriptedResponse chunked = ScriptedResponse::ok("abcdefg");
    chunked.chunked = true;
    chunked.chunkBytes = 3;
    server.setResponse("/whole", chunked);
    chunked.ending = ResponseEnding::CloseMidBody;
    chunked.cutAfter = 10;
    server.setResponse("/cut", chunked);

    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(rawExchange(server, "GET /whole HTTP/1.1\r\n\r\n"),
              head + "3\r\nabc\r\n3\r\ndef\r\n1\r\ng\r\n0\r\n\r\n");
    EXPECT_EQ(rawExchange(server, "GET /cut HTTP/1.1\r\n\r\n"), head + "3\r\nabc\r\n3\r");
}

TEST(HttpTestServerTest, UnscriptedTargetsGetTheDefault)
{
    HttpTestServer server;
    constexpr std::string_view kNotFound = "HTTP/1.1 404 Not Found";
    EXPECT_EQ(rawExchange(server, "GET /nothing HTTP/1.0\r\n\r\n").substr(0, kNotFound.size()), kNotFound);

    ScriptedResponse fallback = ScriptedResponse::redirect("http://127.0.0.1:1/x", 301);
    fallback.contentLength = false;
    server.setDefaultResponse(fallback);
    EXPECT_EQ(rawExchange(server, "GET /other HTTP/1.0\r\n\r\n"),
              "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/x\r\nConnection: close\r\n\r\nmoved");
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(server.connectionCount(), 2u);
}

TEST(HttpTestServerTest, ADelayedAnswerIsWholeAndComesNoSoonerThanItsDelay)
{
    HttpTestServer server;
    constexpr std::chrono::milliseconds kDelay(150);
    server.setResponse("/slow", ScriptedResponse::ok("late").after(kDelay));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rawExchange(server, "GET /slow HTTP/1.0\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nlate");
    EXPECT_GE(std::chrono::steady_clock::now() - start, kDelay);
}

TEST(HttpTestServerTest, StopEndsConnectionsThatWouldWaitForever)
{
    HttpTestServer server;
    ScriptedResponse silent;
    silent.ending = ResponseEnding::Silent;
    server.setResponse("/silent", silent);
    ScriptedResponse stall = ScriptedResponse::ok("0123456789");
    stall.ending = ResponseEnding::Stall;
    stall.cutAfter = 4;
    server.setResponse("/stall", stall);

    // Clients that connect and never read on: only stop() can end their threads.
    RawConnection silentClient(server.port());
    RawConnection stallClient(server.port());
    ASSERT_TRUE(silentClient.send("GET /silent HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(stallClient.send("GET /stall HTTP/1.0\r\n\r\n"));
    while (server.requestCount() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    server.stop(); // returns only when every connection thread has been joined
    const std::string answers[2] = {silentClient.readAll(), stallClient.readAll()};
    EXPECT_TRUE(silentClient.closedWithin(0)) << "the server closed the connection";
    EXPECT_TRUE(stallClient.closedWithin(0)) << "the server closed the connection";
    EXPECT_EQ(answers[0], "");
    EXPECT_EQ(answers[1], "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n0123");
    server.stop();
}

} // namespace
} // namespace morvale::testing
