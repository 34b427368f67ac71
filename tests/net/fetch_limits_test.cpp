// How far and how long one fetch may go, on every platform from the same rows:
// slow hosts whose answer arrives within the time limit give the whole page,
// hosts that never finish give what arrived by the limit and no later, and
// redirects are followed up to their limit and no further.

#include "net/http_read_file.h"
#include "support/http_test_server.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace morvale {
namespace {

using namespace std::chrono_literals;
using testing::HttpTestServer;
using testing::requestLine;
using testing::ResponseEnding;
using testing::ScriptedResponse;

using Seconds = std::chrono::duration<double>;

// The fetch's limit as users are promised it, written out so that a changed
// limit fails here: no fetch outlasts ten seconds by more than the slack.
constexpr Seconds kLimit{10.0};
constexpr Seconds kSlack{1.5};
// A row that ends at the limit ends no earlier than this.
constexpr Seconds kAtTheLimit = kLimit - 0.5s;

std::string pattern(std::size_t size)
{
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

struct TimedHost {
    const char* name;
    ScriptedResponse response; ///< its body is what the host has to send
    std::size_t minKept;       ///< the fetch keeps a prefix of the body at least this long...
    std::size_t maxKept;       ///< ...and at most this long
    Seconds earliest;          ///< the fetch returns no sooner...
    Seconds latest;            ///< ...and no later than this

    friend void PrintTo(const TimedHost& row, std::ostream* out) { *out << row.name; }
};

class TimedHostTest : public ::testing::TestWithParam<TimedHost> {
protected:
    HttpTestServer m_server;
};

TEST_P(TimedHostTest, KeepsWhatArrivesInTimeAndEndsByTheLimit)
{
    const TimedHost& row = GetParam();
    m_server.setResponse("/page", row.response);

    const auto start = std::chrono::steady_clock::now();
    const Bytes body = httpReadFile(Text(m_server.url("/page")));
    const Seconds elapsed = std::chrono::steady_clock::now() - start;

    const std::string sent = row.response.body;
    EXPECT_GE(body.size(), row.minKept);
    EXPECT_LE(body.size(), row.maxKept);
    EXPECT_EQ(std::string(body.view()), sent.substr(0, body.size()));
    EXPECT_GE(elapsed.count(), row.earliest.count());
    EXPECT_LE(elapsed.count(), row.latest.count());
}

const std::string kPage = pattern(1200);
// Eight pieces of 150 bytes, 0.9 s apart: the last arrives at 7.2 s.
const std::string kEightPieces = pattern(8 * 150);
// Far more than can arrive at a byte a second.
const std::string kEndlessDrip = pattern(120);

const TimedHost kTimedHosts[] = {
    {"HeadAtFiveAndAHalfSeconds", ScriptedResponse::ok(kPage).after(5500ms), kPage.size(), kPage.size(), 5.5s,
     8.5s},
    {"EightPiecesOverSevenSeconds", ScriptedResponse::ok(kEightPieces).drippedBy(150, 900ms),
     kEightPieces.size(), kEightPieces.size(), 7.2s, 9.0s},
    // A byte at 1 s, 2 s, ...: nine or ten of them are in by the limit.
    {"DripsAByteASecondForEver", ScriptedResponse::ok(kEndlessDrip).drippedBy(1, 1000ms), 9, 10, kAtTheLimit,
     kLimit + kSlack},
    {"StallsAfterTheHeadAndSomeBody", ScriptedResponse::ok(kPage).endingAs(ResponseEnding::Stall, 100), 100,
     100, kAtTheLimit, kLimit + kSlack},
    {"NeverAnswers", ScriptedResponse::ok(kPage).endingAs(ResponseEnding::Silent), 0, 0, kAtTheLimit,
     kLimit + kSlack},
    // A body that has all it announced is whole at once, though the host keeps the
    // connection open behind it.
    {"AnnouncedBodyThenKeptOpen", ScriptedResponse::ok(kPage).endingAs(ResponseEnding::Stall, kPage.size()),
     kPage.size(), kPage.size(), 0s, 2s},
    {"AnnouncedEmptyBodyThenKeptOpen", ScriptedResponse::ok("").endingAs(ResponseEnding::Stall), 0, 0, 0s,
     2s},
    // A Location beside a status that is no redirect sends the fetch nowhere.
    {"AnnouncedEmptyBodyWithALocationThenKeptOpen",
     ScriptedResponse::ok("")
         .withStatus(201, "Created")
         .withHeader("Location", "/made")
         .endingAs(ResponseEnding::Stall),
     0, 0, 0s, 2s},
};

INSTANTIATE_TEST_SUITE_P(Rows, TimedHostTest, ::testing::ValuesIn(kTimedHosts), testing::RowName());

class RedirectLimitTest : public ::testing::Test {
protected:
    // "/hop0" sends to "/hop1" and so on; "/hopN" for N = hops sends to "/final".
    void chainOf(int hops)
    {
        for (int hop = 0; hop < hops; ++hop)
            m_server.setResponse("/hop" + std::to_string(hop),
                                 ScriptedResponse::redirect("/hop" + std::to_string(hop + 1)));
        m_server.setResponse("/hop" + std::to_string(hops), ScriptedResponse::redirect("/final"));
        m_server.setResponse("/final", ScriptedResponse::ok("arrived"));
    }

    HttpTestServer m_server;
};

// Ten redirects are followed; the page behind them arrives.
TEST_F(RedirectLimitTest, TenRedirectsAreFollowed)
{
    chainOf(9);
    EXPECT_EQ(httpReadFile(Text(m_server.url("/hop0"))).view(), "arrived");
    EXPECT_EQ(m_server.requestCount(), 11u);
}

// An eleventh is not: the fetch gives no page, and asks no more than the limit allows.
TEST_F(RedirectLimitTest, TheEleventhRedirectEndsTheFetchEmpty)
{
    chainOf(10);
    EXPECT_TRUE(httpReadFile(Text(m_server.url("/hop0"))).empty());
    EXPECT_EQ(m_server.requestCount(), 11u);
}

TEST_F(RedirectLimitTest, ARedirectToItselfEndsAfterTheLimit)
{
    m_server.setResponse("/loop", ScriptedResponse::redirect("/loop"));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(httpReadFile(Text(m_server.url("/loop"))).empty());
    const Seconds elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(m_server.requestCount(), 11u); // the request and ten redirects
    EXPECT_LE(elapsed.count(), kLimit.count());
}

TEST_F(RedirectLimitTest, EveryHopIsTheSameRequest)
{
    HttpTestServer other;
    other.setResponse("/final", ScriptedResponse::ok("arrived"));
    m_server.setResponse("/start", ScriptedResponse::redirect(other.url("/final"), 307));

    EXPECT_EQ(httpReadFile(Text(m_server.url("/start"))).view(), "arrived");

    ASSERT_EQ(other.requestCount(), 1u);
    EXPECT_EQ(requestLine(other.requests()[0]), "GET /final HTTP/1.0");
    const std::string head = other.requests()[0];
    EXPECT_NE(head.find("\r\nHost: " + other.hostPort() + "\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nAccept: */*\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("Referer"), std::string::npos) << head;
}

TEST_F(RedirectLimitTest, RedirectsToOtherSchemesAreNotFollowed)
{
    HttpTestServer other;
    m_server.setResponse("/ftp", ScriptedResponse::redirect("ftp://" + other.hostPort() + "/file"));
    m_server.setResponse("/file", ScriptedResponse::redirect("file:///etc/hostname"));

    EXPECT_TRUE(httpReadFile(Text(m_server.url("/ftp"))).empty());
    EXPECT_TRUE(httpReadFile(Text(m_server.url("/file"))).empty());
    EXPECT_EQ(other.connectionCount(), 0u);
}

// A redirect status without a place to go is the page itself.
TEST_F(RedirectLimitTest, ARedirectStatusWithoutLocationIsThePage)
{
    m_server.setResponse("/moved", ScriptedResponse::ok("no place given").withStatus(302, "Found"));
    EXPECT_EQ(httpReadFile(Text(m_server.url("/moved"))).view(), "no place given");
}

// Where a redirect's Location leads. The redirecting page is "/dir/page"; every
// other page of the host answers with its own request target.
struct LocationCase {
    const char* name;
    std::string location;
    std::string body;     ///< what the fetch gives back
    std::size_t requests; ///< how many requests reach the host
    friend void PrintTo(const LocationCase& row, std::ostream* out) { *out << row.name; }
};

class RedirectLocationTest : public ::testing::TestWithParam<LocationCase> {
protected:
    HttpTestServer m_server;
};

TEST_P(RedirectLocationTest, LeadsWhereTheReferenceSays)
{
    const LocationCase& row = GetParam();
    ScriptedResponse echo;
    echo.bodyForCaller = [this](const std::string&) { return requestLine(m_server.requests().back()); };
    m_server.setDefaultResponse(echo);
    m_server.setResponse("/dir/page?old", ScriptedResponse::redirect(row.location));

    EXPECT_EQ(httpReadFile(Text(m_server.url("/dir/page?old#top"))).view(), row.body);
    EXPECT_EQ(m_server.requestCount(), row.requests);
}

const LocationCase kLocationCases[] = {
    {"RelativePath", "next", "GET /dir/next HTTP/1.0", 2},
    {"AbsolutePath", "/next", "GET /next HTTP/1.0", 2},
    {"DotSegments", "../a/./next", "GET /a/next HTTP/1.0", 2},
    {"OnlyAQuery", "?new=1", "GET /dir/page?new=1 HTTP/1.0", 2},
    {"FragmentNotSent", "/next?q#part", "GET /next?q HTTP/1.0", 2},
    // An empty place is no place: the redirect answer is the page.
    {"Empty", "", "moved", 1},
    {"Blank", "  ", "moved", 1},
    // A control byte would be dropped on the way, asking for a page nobody named.
    {"TabInside", "/ne\txt", "", 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, RedirectLocationTest, ::testing::ValuesIn(kLocationCases), testing::RowName());

TEST_F(RedirectLimitTest, AnotherHostNamedWithoutSchemeIsAsked)
{
    HttpTestServer other;
    other.setResponse("/final", ScriptedResponse::ok("arrived"));
    m_server.setResponse("/start", ScriptedResponse::redirect("//" + other.hostPort() + "/final"));

    EXPECT_EQ(httpReadFile(Text(m_server.url("/start"))).view(), "arrived");
    EXPECT_EQ(other.requestCount(), 1u);
}

} // namespace
} // namespace morvale
