#include "options.h"

#include <gtest/gtest.h>

namespace morvale::lookupd {
namespace {

using Action = Options::Action;

TEST(ParseOptions, DefaultsServeOnTheClientsDefaultHost)
{
    const Options options = parseOptions({});
    ASSERT_EQ(options.action, Action::Serve);
    EXPECT_EQ(options.settings.listenAddress, "127.0.0.1");
    EXPECT_EQ(options.settings.port, 8600);
    EXPECT_TRUE(options.settings.databasePath.empty());
    EXPECT_TRUE(options.settings.trustedProxies.empty());
    EXPECT_EQ(options.settings.timeoutSeconds, 10u);
}

TEST(ParseOptions, ReadsEveryOption)
{
    const Options options =
        parseOptions({"--listen", "[::1]:0", "--ip2region=/data/ip2region.db", "--trust-proxy", "127.0.0.1",
                      "--trust-proxy=10.0.0.0/8", "--timeout", "3", "--max-connections", "100",
                      "--max-per-address=0", "--threads", "4"});
    ASSERT_EQ(options.action, Action::Serve) << options.error;
    EXPECT_EQ(options.settings.listenAddress, "::1");
    EXPECT_EQ(options.settings.port, 0);
    EXPECT_EQ(options.settings.databasePath, "/data/ip2region.db");
    EXPECT_TRUE(options.settings.trustedProxies.trusts(*parseIpAddress("127.0.0.1")));
    EXPECT_TRUE(options.settings.trustedProxies.trusts(*parseIpAddress("10.200.0.1")));
    EXPECT_FALSE(options.settings.trustedProxies.trusts(*parseIpAddress("127.0.0.2")));
    EXPECT_EQ(options.settings.timeoutSeconds, 3u);
    EXPECT_EQ(options.settings.connectionLimit, 100u);
    EXPECT_EQ(options.settings.perAddressLimit, 0u);
    EXPECT_EQ(options.settings.threads, 4u);
}

TEST(ParseOptions, HelpAndVersionWinWherever)
{
    EXPECT_EQ(parseOptions({"--listen", "1.2.3.4:5", "--help"}).action, Action::Help);
    EXPECT_EQ(parseOptions({"--version"}).action, Action::Version);
}

struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* errorMentions;
};

class ParseOptionsRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(ParseOptionsRejects, WithAOneLineReason)
{
    const Options options = parseOptions(GetParam().arguments);
    ASSERT_EQ(options.action, Action::Error);
    EXPECT_NE(options.error.find(GetParam().errorMentions), std::string::npos) << options.error;
    EXPECT_EQ(options.error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseOptionsRejects,
    ::testing::Values(BadCase{"UnknownOption", {"--port", "80"}, "--port"},
                      BadCase{"PositionalArgument", {"extra"}, "extra"},
                      BadCase{"MissingValue", {"--listen"}, "needs a value"},
                      BadCase{"ListenWithoutPort", {"--listen", "127.0.0.1"}, "127.0.0.1"},
                      BadCase{"ListenHostName", {"--listen", "localhost:8600"}, "localhost"},
                      BadCase{"ListenPortTooLarge", {"--listen", "127.0.0.1:65536"}, "65536"},
                      BadCase{"ListenPortNotNumber", {"--listen", "127.0.0.1:http"}, "http"},
                      BadCase{"ListenIpv6Unbracketed", {"--listen", "::1:8600"}, "::1:8600"},
                      BadCase{"ListenEmptyHost", {"--listen", ":8600"}, ":8600"},
                      BadCase{"TrustJunk", {"--trust-proxy", "proxy.example"}, "proxy.example"},
                      BadCase{"TrustBadPrefix", {"--trust-proxy", "10.0.0.0/40"}, "10.0.0.0/40"},
                      BadCase{"TimeoutZero", {"--timeout", "0"}, "--timeout"},
                      BadCase{"TimeoutNegative", {"--timeout", "-5"}, "--timeout"},
                      BadCase{"TimeoutHuge", {"--timeout", "99999999999"}, "--timeout"},
                      BadCase{"ThreadsZero", {"--threads", "0"}, "--threads"},
                      BadCase{"EmptyDatabaseName", {"--ip2region="}, "--ip2region"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace morvale::lookupd
