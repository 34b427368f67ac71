// The nginx deployment examples on loopback, in front of live instances. The
// scaled one is put under bursts of requests with large bodies: shipped as it
// was, a dozen such requests took all four instances out of service, as nginx
// counted each instance that closed the connection under a body it was still
// writing as failed, and ordinary requests got 502 for the next ten seconds.

#include "live_server.h"
#include "nginx_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace morvale::lookupd {
namespace {

using namespace std::chrono_literals;
using testing::bodyOf;
using testing::NginxRunner;
using testing::RawConnection;
using testing::sampleDatabase;
using testing::sendAndRead;
using testing::statusOf;

// The ports the examples name for their instances.
const std::vector<std::string> kScaledPorts = {"8601", "8602", "8603", "8604"};
const std::vector<std::string> kSinglePorts = {"8600"};
// One burst: this many requests with a 1 MiB body, and plain GETs beside them.
constexpr int kBursts = 3;
constexpr int kBodyRequestsPerBurst = 12;
constexpr int kGetsPerBurst = 12;
constexpr std::size_t kBodyBytes = 1024 * 1024;
// Plain GETs after the last burst: an instance taken for failed stays out for
// the example's fail_timeout (10 s), so these would meet it.
constexpr int kGetsAfter = 30;
constexpr auto kPause = 100ms;

// Live instances on free loopback ports with nginx in front, configured by one
// of the examples moved onto those ports.
class NginxExample : public ::testing::Test {
protected:
    void startWith(const char* example, const std::vector<std::string>& examplePorts)
    {
        std::vector<std::string> addresses;
        m_instances.resize(examplePorts.size());
        for (std::size_t i = 0; i < examplePorts.size(); ++i) {
            m_instances[i] = std::make_unique<LookupServer>();
            ServerSettings settings;
            settings.listenAddress = "127.0.0.1";
            settings.port = 0;
            // As the units run them: nginx on this host is the trusted proxy.
            settings.trustedProxies.add(*parseAddressRange("127.0.0.1"));
            settings.threads = 2;
            const auto port = m_instances[i]->start(settings, &sampleDatabase());
            ASSERT_TRUE(port) << port.reason();
            addresses.push_back("127.0.0.1:" + std::to_string(*port));
        }
        m_nginx = std::make_unique<NginxRunner>(example, addresses);
        ASSERT_NE(m_nginx->port(), 0) << m_nginx->error();
    }

    int plainGet(const char* source = nullptr)
    {
        return statusOf(sendAndRead(m_nginx->port(),
                                    "GET /ip2city.asp HTTP/1.1\r\nHost: lookup\r\nConnection: close\r\n\r\n",
                                    source));
    }

    // The page nginx passes on for a caller at `source` that tries to name
    // another address.
    std::string pageForSpoofingCaller(const char* source)
    {
        return sendAndRead(m_nginx->port(),
                           "GET /ip2city.asp HTTP/1.1\r\nHost: lookup\r\nX-Real-IP: 6.6.6.6\r\n"
                           "X-Forwarded-For: 6.6.6.6\r\nConnection: close\r\n\r\n",
                           source);
    }

    std::vector<std::unique_ptr<LookupServer>> m_instances;
    std::unique_ptr<NginxRunner> m_nginx;
};

class ScaledExample : public NginxExample {
protected:
    void SetUp() override { startWith(LOOKUPD_SCALED_EXAMPLE, kScaledPorts); }
};

class SingleExample : public NginxExample {
protected:
    void SetUp() override { startWith(LOOKUPD_SINGLE_EXAMPLE, kSinglePorts); }
};

// Statuses seen, by kind of request, from several threads.
class Tally {
public:
    void add(const std::string& kind, int status)
    {
        std::lock_guard lock(m_mutex);
        ++m_counts[kind][status];
    }
    std::map<int, int> of(const std::string& kind)
    {
        std::lock_guard lock(m_mutex);
        return m_counts[kind];
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::map<int, int>> m_counts;
};

std::string describe(const std::map<int, int>& statuses)
{
    std::string text;
    for (const auto& [status, count] : statuses)
        text += " " + std::to_string(count) + " x " + std::to_string(status);
    return text;
}

TEST_F(ScaledExample, KeepsServingThroughBurstsOfLargeBodies)
{
    ASSERT_EQ(plainGet(), 200);
    Tally tally;
    const std::string body(kBodyBytes, 'p');
    for (int burst = 0; burst < kBursts; ++burst) {
        std::vector<std::thread> senders;
        for (int i = 0; i < kBodyRequestsPerBurst; ++i) {
            // Bodies on a refused method and on GET, whole or chunked.
            const std::string head =
                i % 3 == 0   ? "POST /ip2city.asp HTTP/1.1\r\nHost: lookup\r\nContent-Length: "
                : i % 3 == 1 ? "GET / HTTP/1.1\r\nHost: lookup\r\nContent-Length: "
                             : "PUT /ip/index.asp HTTP/1.1\r\nHost: lookup\r\nContent-Length: ";
            senders.emplace_back([&, head, i] {
                RawConnection connection(m_nginx->port());
                // nginx may stop reading once it has answered; the answer still counts.
                connection.send(head + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                tally.add(i % 3 == 1 ? "get with body" : "other method", statusOf(connection.readAll()));
            });
        }
        for (int i = 0; i < kGetsPerBurst; ++i)
            senders.emplace_back([&] { tally.add("plain get", plainGet()); });
        for (auto& sender : senders)
            sender.join();
        std::this_thread::sleep_for(kPause);
    }
    for (int i = 0; i < kGetsAfter; ++i)
        tally.add("plain get after", plainGet());

    EXPECT_EQ(tally.of("plain get"), (std::map<int, int>{{200, kBursts * kGetsPerBurst}}))
        << "plain GETs during the bursts:" << describe(tally.of("plain get"));
    EXPECT_EQ(tally.of("plain get after"), (std::map<int, int>{{200, kGetsAfter}}))
        << "plain GETs after the bursts:" << describe(tally.of("plain get after"));
    for (const auto& [status, count] : tally.of("other method"))
        EXPECT_EQ(status, 405) << count << " requests with another method got " << status;
    for (const auto& [status, count] : tally.of("get with body"))
        EXPECT_EQ(status, 413) << count << " GETs with a body got " << status;
}

TEST_F(ScaledExample, InstancesRefusingOnPurposeStayInService)
{
    // Headers too large for an instance (431) and unknown paths (404) are answers,
    // not failures: ordinary requests between them never meet a 502.
    const std::string largeHeaders = [] {
        std::string fields;
        for (int i = 0; i < 3; ++i)
            fields += "X-Large-" + std::to_string(i) + ": " + std::string(7000, 'h') + "\r\n";
        return fields;
    }();
    for (int round = 0; round < 10; ++round) {
        EXPECT_EQ(
            statusOf(sendAndRead(m_nginx->port(), "GET / HTTP/1.1\r\nHost: lookup\r\nConnection: close\r\n" +
                                                      largeHeaders + "\r\n")),
            431);
        EXPECT_EQ(statusOf(sendAndRead(m_nginx->port(), "GET /admin HTTP/1.0\r\n\r\n")), 404);
        EXPECT_EQ(plainGet(), 200) << "round " << round;
    }
}

TEST_F(ScaledExample, PassesTheCallersAddress)
{
    const std::string response = pageForSpoofingCaller("127.0.0.2");
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_NE(bodyOf(response).find("[127.0.0.2]"), std::string::npos) << bodyOf(response);
}

TEST_F(SingleExample, PassesTheCallersAddress)
{
    const std::string response = pageForSpoofingCaller("127.0.0.3");
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_NE(bodyOf(response).find("[127.0.0.3]"), std::string::npos) << bodyOf(response);
}

TEST_F(SingleExample, RefusesBodiesItself)
{
    RawConnection post(m_nginx->port());
    post.send("POST / HTTP/1.1\r\nHost: lookup\r\nConnection: close\r\nContent-Length: 1048576\r\n\r\n" +
              std::string(1024 * 1024, 'p'));
    const std::string refused = post.readAll();
    EXPECT_EQ(statusOf(refused), 405);
    EXPECT_EQ(testing::headerOf(refused, "Allow"), "GET, HEAD");
    EXPECT_EQ(statusOf(sendAndRead(m_nginx->port(), "GET / HTTP/1.1\r\nHost: lookup\r\nConnection: close\r\n"
                                                    "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n")),
              413);
    EXPECT_EQ(plainGet(), 200);
}

} // namespace
} // namespace morvale::lookupd
