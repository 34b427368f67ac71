// A live lookupd on loopback, driven with raw sockets.

#include "live_server.h"

#include "support/socket_calls.h"
#include "support/table_rows.h"
#include "support/test_text.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <memory>
#include <vector>

namespace morvale::lookupd {
namespace {

using testing::bodyOf;
using testing::bytesOf;
using testing::cp936;
using testing::headerOf;
using testing::LiveServer;
using testing::RawConnection;
using testing::sendAndRead;
using testing::statusOf;

// Idle connections held open at once in the flood test.
constexpr int kIdleConnections = 2000;
// Source addresses they come from, so the per-address limit is not what stops them.
constexpr int kIdleSources = 100;

// Makes sure this process may hold `wanted` descriptors (both ends of every
// loopback connection live in it).
bool allowDescriptors(rlim_t wanted)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= wanted)
        return true;
    if (limit.rlim_max < wanted)
        limit.rlim_max = wanted; // needs root, which the test suite runs as
    limit.rlim_cur = wanted;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

TEST_F(LiveServer, ServesEachPageInCodePage936)
{
    start();
    for (const char* target :
         {"/ip2city.asp", "/templates/ipv6man/?id='ipv6'/></iframe>", "/", "/ip/index.asp"}) {
        const std::string response = get(target);
        EXPECT_EQ(statusOf(response), 200) << target;
        EXPECT_EQ(headerOf(response, "Content-Type"), "text/html; charset=GBK") << target;
        EXPECT_EQ(headerOf(response, "Cache-Control"), "no-store") << target;
        const std::string body = bodyOf(response);
        EXPECT_EQ(headerOf(response, "Content-Length"), std::to_string(body.size())) << target;
        EXPECT_NE(body.find("127.0.0.1"), std::string::npos) << target;
        EXPECT_NE(body.find(cp936("本机地址").view()), std::string::npos) << target;
    }
}

TEST_F(LiveServer, HeadSendsTheHeadOnly)
{
    start();
    const std::string response = sendAndRead(m_port, "HEAD / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_EQ(headerOf(response, "Content-Type"), "text/html; charset=GBK");
    EXPECT_EQ(bodyOf(response), "");
}

TEST_F(LiveServer, AnswersPipelinedRequestsInOrder)
{
    // Several requests in one write, a refused one among them: each gets its own
    // answer, in order, and the HEAD's has no body.
    start();
    const std::string response =
        sendAndRead(m_port, "GET /ip2city.asp HTTP/1.1\r\nHost: lookup\r\n\r\n"
                            "GET /missing HTTP/1.1\r\nHost: lookup\r\n\r\n"
                            "GET /ip/index.asp HTTP/1.1\r\nHost: lookup\r\n\r\n"
                            "HEAD / HTTP/1.1\r\nHost: lookup\r\nConnection: close\r\n\r\n");
    std::vector<int> statuses;
    for (auto at = response.find("HTTP/1.1 "); at != std::string::npos;
         at = response.find("HTTP/1.1 ", at + 1))
        statuses.push_back(statusOf(response.substr(at)));
    EXPECT_EQ(statuses, (std::vector<int>{200, 404, 200, 200})) << response;
    EXPECT_NE(response.find("><center>"), std::string::npos);
    EXPECT_LT(response.find("><center>"), response.find("<span class=\"i\">"));
    const auto lastHead = response.rfind("HTTP/1.1 ");
    EXPECT_EQ(bodyOf(response.substr(lastHead)), "") << "the HEAD answer has a body";
}

struct AbsoluteFormCase {
    const char* name;
    const char* target;
    const char* pageMark; // text only the page of the target's path holds

    friend void PrintTo(const AbsoluteFormCase& row, std::ostream* out) { *out << row.name; }
};

class LiveServerAbsoluteForm : public LiveServer, public ::testing::WithParamInterface<AbsoluteFormCase> {};

TEST_P(LiveServerAbsoluteForm, AnswersForThePath)
{
    // Proxies may send the whole URL as the request target.
    start();
    const auto& c = GetParam();
    const std::string response = sendAndRead(
        m_port, std::string("GET ") + c.target + " HTTP/1.1\r\nHost: lookup\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(response), 200) << response;
    EXPECT_NE(bodyOf(response).find(c.pageMark), std::string::npos) << bodyOf(response);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveServerAbsoluteForm,
    ::testing::Values(AbsoluteFormCase{"Plain", "http://lookup/ip2city.asp", "><center>"},
                      AbsoluteFormCase{"WithPort", "http://lookup:8600/ip/index.asp",
                                       "<span class=\"i\">127.0.0.1"},
                      AbsoluteFormCase{"SchemeInCapitalsWithQuery",
                                       "HTTPS://lookup/templates/ipv6man/?id='ipv6'/></iframe>",
                                       "var ipaddress = '127.0.0.1'"},
                      AbsoluteFormCase{"NoPathMeansTheRoot", "http://lookup", "</td><td>127.0.0.1</td>"}),
    testing::RowName());

TEST_F(LiveServer, KeepsAnHttp11ConnectionForSeveralRequests)
{
    start();
    RawConnection connection(m_port);
    ASSERT_TRUE(connection.connected());
    for (const char* target : {"/", "/ip/index.asp", "/missing", "/ip2city.asp"}) {
        ASSERT_TRUE(connection.send(std::string("GET ") + target + " HTTP/1.1\r\nHost: lookup\r\n\r\n"));
        const std::string response = connection.readResponse();
        EXPECT_EQ(statusOf(response), std::string(target) == "/missing" ? 404 : 200) << target;
        EXPECT_EQ(headerOf(response, "Connection"), "") << "connection closed after " << target;
    }
}

struct RefusalCase {
    const char* name;
    std::string request;
    int status; // 0: either an error answer (4xx, 5xx) or a plain close, never a page

    friend void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }
};

class LiveServerRefuses : public LiveServer, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LiveServerRefuses, AndKeepsServing)
{
    start();
    const auto& c = GetParam();
    const std::string response = sendAndRead(m_port, c.request);
    if (c.status != 0) {
        EXPECT_EQ(statusOf(response), c.status) << response.substr(0, 200);
    } else {
        const int status = statusOf(response);
        EXPECT_TRUE(response.empty() || (status >= 400 && status < 600)) << response.substr(0, 200);
    }
    EXPECT_EQ(bodyOf(response).find("127.0.0.1"), std::string::npos) << "a page was served";
    if (c.status == 405) {
        EXPECT_EQ(headerOf(response, "Allow"), "GET, HEAD");
    }
    expectStillServing();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveServerRefuses,
    ::testing::Values(
        RefusalCase{"UnknownPath", "GET /admin HTTP/1.0\r\n\r\n", 404},
        RefusalCase{"PathWithQueryOnOtherPage", "GET /ip2cityXasp?x=1 HTTP/1.0\r\n\r\n", 404},
        RefusalCase{"Post", "POST / HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", 405},
        RefusalCase{"Put", "PUT /ip2city.asp HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
        RefusalCase{"Delete", "DELETE / HTTP/1.0\r\n\r\n", 405},
        RefusalCase{"Http11WithoutHost", "GET /ip2city.asp HTTP/1.1\r\nConnection: close\r\n\r\n", 400},
        RefusalCase{"Http11WithoutHostInAbsoluteForm",
                    "GET http://lookup/ip2city.asp HTTP/1.1\r\nConnection: close\r\n\r\n", 400},
        RefusalCase{"AbsoluteFormOfAnotherPath", "GET http://lookup/admin HTTP/1.0\r\n\r\n", 404},
        RefusalCase{"AbsoluteFormOfAnotherScheme", "GET ftp://lookup/ip2city.asp HTTP/1.0\r\n\r\n", 404},
        RefusalCase{"GetWithBody",
                    "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello", 413},
        RefusalCase{"GetWithChunkedBody",
                    "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nTransfer-Encoding: "
                    "chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
                    413},
        RefusalCase{"HeadersJustOverTheLimit",
                    "GET / HTTP/1.0\r\nX-Pad: " + std::string(9 * 1024, 'a') + "\r\n\r\n", 431},
        RefusalCase{"ManySmallHeadersOverTheLimit",
                    [] {
                        std::string request = "GET / HTTP/1.0\r\n";
                        for (int i = 0; i < 300; ++i)
                            request += "X-H" + std::to_string(i) + ": " + std::string(30, 'v') + "\r\n";
                        return request + "\r\n";
                    }(),
                    431},
        RefusalCase{"OneMebibyteHeaderLine",
                    "GET / HTTP/1.0\r\nX-Huge: " + std::string(1024 * 1024, 'h') + "\r\n\r\n", 0},
        RefusalCase{"OneMebibyteRequestLine", "GET /" + std::string(1024 * 1024, 'p') + " HTTP/1.0\r\n\r\n",
                    0},
        RefusalCase{"GarbageBytes",
                    std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\xff\xfe\r\n\r\n", 17), 0},
        RefusalCase{"NotHttp", "HELLO\r\n\r\n", 0},
        RefusalCase{"BareNewlinesAndJunkVersion", "GET / HTTP/9.9\n\n", 0}),
    testing::RowName());

struct FramingCase {
    const char* name;
    std::string head; // the request head's fields after Host, and the bytes after the head
    int status;
    bool closes;

    friend void PrintTo(const FramingCase& row, std::ostream* out) { *out << row.name; }
};

class LiveServerFraming : public LiveServer, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(LiveServerFraming, AnswersOnceAndClosesWhereTheBodysEndIsInDoubt)
{
    // A proxy that reads the framing another way would take what follows the
    // first request for a request of its own; nothing after it may be answered.
    start();
    const auto& c = GetParam();
    RawConnection connection(m_port);
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send("GET /ip/index.asp HTTP/1.1\r\nHost: lookup\r\n" + c.head +
                                "GET /ip2city.asp HTTP/1.1\r\nHost: lookup\r\n\r\n"));
    const std::string first = connection.readResponse();
    EXPECT_EQ(statusOf(first), c.status) << first;
    if (c.closes) {
        EXPECT_EQ(headerOf(first, "Connection"), "close");
        const std::string rest = connection.readAll();
        EXPECT_EQ(rest.find("HTTP/1.1"), std::string::npos) << "answered after the first request: " << rest;
    }
    expectStillServing();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveServerFraming,
    ::testing::Values(
        FramingCase{"TwoLengths", "Content-Length: 0\r\nContent-Length: 5\r\n\r\nhello", 400, true},
        FramingCase{"TwoEqualLengths", "Content-Length: 5\r\nContent-Length: 5\r\n\r\nhello", 400, true},
        FramingCase{"LengthAndChunked", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
                    400, true},
        FramingCase{"ChunkedAndLength", "Transfer-Encoding: chunked\r\nContent-Length: 0\r\n\r\n0\r\n\r\n",
                    400, true},
        FramingCase{"Gzip", "Transfer-Encoding: gzip\r\n\r\n", 400, true},
        FramingCase{"GzipThenChunked", "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 400, true},
        FramingCase{"ChunkedTwice",
                    "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400, true},
        // Just inside: one length, or one plain chunked coding, is a body that
        // is refused and read, and the connection serves on.
        FramingCase{"OneLength", "Content-Length: 5\r\n\r\nhello", 413, false},
        FramingCase{"OneChunkedInCapitals", "Transfer-Encoding: Chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 413,
                    false},
        FramingCase{"ChunkedWithBlankAfter", "Transfer-Encoding: chunked \r\n\r\n0\r\n\r\n", 400, true},
        FramingCase{"ZeroLength", "Content-Length: 0\r\n\r\n", 200, false}),
    testing::RowName());

TEST_F(LiveServer, NulInTheRequestTargetEndsThePath)
{
    // The path ends at the NUL; whatever follows it cannot pick another page.
    start();
    const std::string response = sendAndRead(m_port, std::string("GET /\0ip2city.asp HTTP/1.0\r\n\r\n", 31));
    const int status = statusOf(response);
    EXPECT_TRUE(response.empty() || status == 200 || status >= 400) << response;
    EXPECT_EQ(bodyOf(response).find("><center>"), std::string::npos) << "the address page was served";
    expectStillServing();
}

TEST_F(LiveServer, ClosesARequestThatNeverFinishesAtTheTimeOut)
{
    ServerSettings settings;
    settings.timeoutSeconds = 1;
    start(settings);
    RawConnection slow(m_port);
    ASSERT_TRUE(slow.connected());
    ASSERT_TRUE(slow.send("GET / HTTP/1.1\r\nHost: lookup\r\nX-Slow: "));
    // Generous bound: the point is that it closes at all, not how fast.
    EXPECT_TRUE(slow.closedWithin(15));
    expectStillServing();
}

TEST_F(LiveServer, AnswersWhileThousandsOfIdleConnectionsWait)
{
    ASSERT_TRUE(allowDescriptors(2 * kIdleConnections + 512)) << "cannot raise the descriptor limit";
    // Long enough that none of them times out while the rest are being opened on a
    // busy machine.
    ServerSettings settings;
    settings.timeoutSeconds = 120;
    start(settings);
    std::vector<std::unique_ptr<RawConnection>> idle;
    idle.reserve(kIdleConnections);
    for (int i = 0; i < kIdleConnections; ++i) {
        const std::string source = "127.0.1." + std::to_string(1 + i % kIdleSources);
        idle.push_back(std::make_unique<RawConnection>(m_port, source.c_str()));
        ASSERT_TRUE(idle.back()->connected()) << "connection " << i;
        // Half start a request and stall, half send nothing at all.
        if (i % 2 == 0) {
            ASSERT_TRUE(idle.back()->send("GET / HTTP/1.1\r\nHost: lookup\r\n"));
        }
    }
    expectStillServing();
    // The server really holds them: a stalled request finishes when its end arrives.
    for (const int which : {0, kIdleConnections - 2}) {
        ASSERT_TRUE(idle[which]->send("\r\n"));
        const std::string response = idle[which]->readResponse();
        EXPECT_EQ(statusOf(response), 200) << "idle connection " << which;
        EXPECT_NE(bodyOf(response).find("127.0.1."), std::string::npos);
    }
}

TEST_F(LiveServer, LimitsConnectionsPerAddressButNotForTrustedProxies)
{
    ServerSettings settings;
    settings.perAddressLimit = 4;
    settings.trustedProxies.add(*parseAddressRange("127.0.0.7"));
    start(settings);

    // Each held connection finishes one request, so the server has surely taken
    // and counted it; HTTP/1.1 then keeps it open.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(m_port, "127.0.0.5"));
        ASSERT_TRUE(held.back()->send("GET / HTTP/1.1\r\nHost: lookup\r\n\r\n"));
        ASSERT_EQ(statusOf(held.back()->readResponse()), 200) << "held connection " << i;
    }
    RawConnection extra(m_port, "127.0.0.5");
    ASSERT_TRUE(extra.connected());
    EXPECT_TRUE(extra.closedWithin(10)) << "a fifth connection from one address was kept";

    const std::string other = get("/", "", "127.0.0.6");
    EXPECT_EQ(statusOf(other), 200);
    EXPECT_NE(bodyOf(other).find("127.0.0.6"), std::string::npos);

    std::vector<std::unique_ptr<RawConnection>> proxied;
    for (int i = 0; i < 8; ++i) {
        proxied.push_back(std::make_unique<RawConnection>(m_port, "127.0.0.7"));
        ASSERT_TRUE(proxied.back()->send("GET / HTTP/1.1\r\nHost: lookup\r\nX-Forwarded-For: 1.2.3.4\r\n"));
    }
    for (auto& connection : proxied) {
        ASSERT_TRUE(connection->send("\r\n"));
        const std::string response = connection->readResponse();
        EXPECT_EQ(statusOf(response), 200);
        EXPECT_NE(bodyOf(response).find("1.2.3.4"), std::string::npos);
    }

    // Closing the held ones frees their slots.
    held.clear();
    bool admitted = false;
    for (int attempt = 0; attempt < 100 && !admitted; ++attempt) {
        admitted = statusOf(get("/", "", "127.0.0.5")) == 200;
        if (!admitted)
            ::usleep(50 * 1000); // the server notices the closes on its own threads
    }
    EXPECT_TRUE(admitted);
}

struct ForwardCase {
    const char* name;
    ForwardedHeader header;
    const char* source;
    std::string headers;
    const char* address;
    const char* place; // UTF-8

    friend void PrintTo(const ForwardCase& row, std::ostream* out) { *out << row.name; }
};

class LiveServerForwarding : public LiveServer, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(LiveServerForwarding, ShowsTheCaller)
{
    const auto& c = GetParam();
    ServerSettings settings;
    settings.trustedProxies.add(*parseAddressRange("127.0.0.1"));
    settings.forwardedHeader = c.header;
    start(settings);
    const std::string body = bodyOf(get("/ip/index.asp", c.headers, c.source));
    const std::string expected = bytesOf(cp936("<span class=\"i\">")) + c.address + "</span>";
    EXPECT_NE(body.find(expected), std::string::npos) << body;
    EXPECT_NE(body.find(cp936(c.place).view()), std::string::npos) << body;
}

constexpr auto XFF = ForwardedHeader::ForwardedFor;
constexpr auto XRI = ForwardedHeader::RealIp;

INSTANTIATE_TEST_SUITE_P(
    Table, LiveServerForwarding,
    ::testing::Values(
        ForwardCase{"TrustedForwardedFor", XFF, "127.0.0.1", "X-Forwarded-For: 6.6.6.6, 8.8.8.8\r\n",
                    "8.8.8.8", "美国 谷歌"},
        ForwardCase{"SeveralForwardedForFields", XFF, "127.0.0.1",
                    "X-Forwarded-For: 1.2.3.4\r\nx-forwarded-for: 8.8.8.4, 127.0.0.1\r\n", "8.8.8.4",
                    "美国 谷歌"},
        // A front that appends to X-Forwarded-For and passes X-Real-IP through.
        ForwardCase{"CallersOwnRealIpIgnored", XFF, "127.0.0.1",
                    "X-Real-IP: 8.8.8.8\r\nX-Forwarded-For: 1.1.1.1, 1.2.3.4\r\n", "1.2.3.4",
                    "中国广东省深圳市 电信"},
        // A front on a unix socket appends "unix:" after the caller's own entry.
        ForwardCase{"UnixSocketEntryEndsTheWalk", XFF, "127.0.0.1", "X-Forwarded-For: 8.8.8.8, unix:\r\n",
                    "127.0.0.1", "本机地址"},
        ForwardCase{"JunkHeadersFromTrustedPeer", XFF, "127.0.0.1",
                    "X-Real-IP: <script>\r\nX-Forwarded-For: unknown\r\n", "127.0.0.1", "本机地址"},
        ForwardCase{"UntrustedPeerSpoofs", XFF, "127.0.0.2",
                    "X-Real-IP: 1.2.3.4\r\nX-Forwarded-For: 1.2.3.4\r\n", "127.0.0.2", "本机地址"},
        ForwardCase{"ForwardedForWithPort", XFF, "127.0.0.1", "X-Forwarded-For: 6.6.6.6, 1.2.3.4:5678\r\n",
                    "1.2.3.4", "中国广东省深圳市 电信"},
        ForwardCase{"TrustedRealIp", XRI, "127.0.0.1", "X-Real-IP: 1.2.3.4\r\nX-Forwarded-For: 8.8.8.8\r\n",
                    "1.2.3.4", "中国广东省深圳市 电信"},
        ForwardCase{"UntrustedPeerSpoofsRealIp", XRI, "127.0.0.2", "X-Real-IP: 1.2.3.4\r\n", "127.0.0.2",
                    "本机地址"},
        ForwardCase{"TwoRealIpFieldsAreIgnored", XRI, "127.0.0.1",
                    "X-Real-IP: 8.8.8.8\r\nx-real-ip: 6.6.6.6\r\nX-Forwarded-For: 1.2.3.4\r\n", "127.0.0.1",
                    "本机地址"}),
    testing::RowName());

// One socket of the server's side as the kernel accounts for it.
struct KernelSocket {
    bool listening = false;
    // Receive and send queues' memory and the memory set aside for them.
    long pinnedBytes = 0;
};

// The sockets whose local port is `port`, read with ss from the kernel's socket
// diagnostics (iproute2).
std::vector<KernelSocket> socketsOnPort(std::uint16_t port)
{
    const std::string command = "ss -tmnH state all '( sport = :" + std::to_string(port) + " )'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::vector<KernelSocket> sockets;
    if (!pipe)
        return sockets;
    std::string all;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        all.append(buffer, got);
    // Each socket is a line of its own, then its "skmem:(r..,rb..,t..,tb..,f..,w..,...)".
    for (auto at = all.find("skmem:("); at != std::string::npos; at = all.find("skmem:(", at + 1)) {
        KernelSocket socket;
        const auto lineStart = all.rfind('\n', all.rfind('\n', at) - 1);
        socket.listening = all.compare(lineStart == std::string::npos ? 0 : lineStart + 1, 6, "LISTEN") == 0;
        const std::string fields = all.substr(at + 7, all.find(')', at) - at - 7);
        for (const char* name : {"r", "t", "f", "w"}) {
            const auto field = ("," + fields).find("," + std::string(name));
            if (field != std::string::npos)
                socket.pinnedBytes += std::atol(fields.c_str() + field + std::strlen(name));
        }
        sockets.push_back(socket);
    }
    return sockets;
}

TEST_F(LiveServer, BoundsTheKernelMemoryOfCallersThatPipelineAndNeverRead)
{
    // Each connection sends thousands of pipelined requests and reads nothing.
    // The answers used to pile up in growing send buffers (about 590 KB a
    // connection), and after the idle close the sockets lived on as orphans
    // holding them. Now each connection's buffers are small and the close of a
    // connection with answers still unsent is abortive.
    constexpr int kConnections = 20;
    constexpr int kRequests = 2000;
    // Four times each buffer as set (16 KiB, doubled by the kernel): receive and
    // send queues with the kernel's own bookkeeping on top.
    constexpr long kPinnedBytesBound = 128 * 1024;
    ServerSettings settings;
    settings.timeoutSeconds = 2;
    start(settings);

    std::string requests;
    for (int i = 0; i < kRequests; ++i)
        requests += "GET /ip2city.asp HTTP/1.1\r\nHost: lookup\r\n\r\n";
    // Closed however the test ends, so that a failed assertion leaks none.
    class Callers {
    public:
        ~Callers() { closeAll(); }
        void add(testing::Socket socket) { m_sockets.push_back(socket); }
        void closeAll()
        {
            for (const testing::Socket socket : m_sockets)
                testing::closeSocket(socket);
            m_sockets.clear();
        }

    private:
        std::vector<testing::Socket> m_sockets;
    } callers;
    for (int i = 0; i < kConnections; ++i) {
        const testing::Socket socket = testing::connectLoopback(m_port);
        ASSERT_NE(socket, testing::kNoSocket) << testing::lastSocketError();
        callers.add(socket);
        // As much as the kernel takes without waiting; the rest never comes.
        ASSERT_GT(testing::sendSome(socket, requests.data(), requests.size()), 0)
            << testing::lastSocketError();
    }

    // The most any one connection pins, once the answers have stopped moving.
    long most = 0;
    long lastTotal = -1;
    for (int poll = 0; poll < 50; ++poll) {
        ::usleep(100 * 1000);
        long total = 0;
        for (const auto& socket : socketsOnPort(m_port)) {
            if (!socket.listening) {
                total += socket.pinnedBytes;
                most = std::max(most, socket.pinnedBytes);
            }
        }
        if (total == lastTotal && total > 0)
            break;
        lastTotal = total;
    }
    EXPECT_GT(most, 0) << "ss showed no connection";
    EXPECT_LE(most, kPinnedBytesBound);

    // The idle time-out closes them, and the kernel lets go of them at once.
    std::size_t left = 0;
    for (int poll = 0; poll < 100; ++poll) {
        ::usleep(100 * 1000);
        const auto sockets = socketsOnPort(m_port);
        left =
            std::count_if(sockets.begin(), sockets.end(), [](const KernelSocket& s) { return !s.listening; });
        if (left == 0)
            break;
    }
    EXPECT_EQ(left, 0u) << "server sockets still held after the close";
    callers.closeAll();
    expectStillServing();
}

TEST_F(LiveServer, StopsAndFreesItsPort)
{
    start();
    const std::uint16_t port = m_port;
    m_server.stop();
    EXPECT_EQ(m_server.port(), 0);
    RawConnection refused(port);
    EXPECT_FALSE(refused.connected());

    ServerSettings again;
    again.listenAddress = "127.0.0.1";
    again.port = port;
    const auto restarted = m_server.start(again, nullptr);
    ASSERT_TRUE(restarted) << restarted.reason();
    const std::string response = sendAndRead(port, "GET / HTTP/1.0\r\n\r\n");
    EXPECT_NE(bodyOf(response).find(cp936("本机地址").view()), std::string::npos);
}

TEST(LookupServer, ReportsAnAddressItCannotUse)
{
    LookupServer first;
    ServerSettings settings;
    settings.port = 0;
    const auto port = first.start(settings, nullptr);
    ASSERT_TRUE(port) << port.reason();

    LookupServer second;
    settings.port = *port;
    const auto inUse = second.start(settings, nullptr);
    EXPECT_FALSE(inUse);
    EXPECT_NE(inUse.reason().find(std::to_string(settings.port)), std::string::npos) << inUse.reason();

    settings.listenAddress = "lookup.example";
    const auto notNumeric = second.start(settings, nullptr);
    EXPECT_FALSE(notNumeric);
    EXPECT_NE(notNumeric.reason().find("lookup.example"), std::string::npos) << notNumeric.reason();
}

} // namespace
} // namespace morvale::lookupd
