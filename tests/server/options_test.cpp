/*
 * Tests parseOptions and usageText from the outside. They cover the defaults, every option in both
 * the separate-value and = forms, repeated --real-ip-header values, warnings for wide
 * --trust-proxy ranges, and --help and --version overriding other arguments. They also check that
 * bad values are rejected with a one-line reason naming what was wrong. Three table-driven suites
 * print each row by its name through PrintTo and RowName. The help text itself is scanned, so the
 * options it lists and the options the parser accepts are checked against each other.
 */
#include "options.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvale::lookupd {
namespace {

using Action = Options::Action;

TEST(ParseOptions, DefaultsServeOnTheClientsDefaultHost)
{
    const auto options = parseOptions({});
    ASSERT_TRUE(options) << options.reason();
    ASSERT_EQ(options->action, Action::Serve);
    EXPECT_EQ(options->settings.listenAddress, "127.0.0.1");
    EXPECT_EQ(options->settings.port, 8600);
    EXPECT_TRUE(options->settings.databasePath.empty());
    EXPECT_TRUE(options->settings.trustedProxies.empty());
    EXPECT_EQ(options->settings.timeoutSeconds, 10u);
    EXPECT_EQ(options->settings.headTimeoutSeconds, 10u);
}

TEST(ParseOptions, ReadsEveryOption)
{
    // Mixes the separate-value and = forms. [::1]:0 checks that the brackets are stripped from an
    // IPv6 listen address and that port 0 is accepted.
    const auto options = parseOptions(
        {"--listen", "[::1]:0", "--ip2region=/data/ip2region.db", "--trust-proxy", "127.0.0.1",
         "--trust-proxy=10.0.0.0/8", "--timeout", "3", "--head-timeout=2", "--max-connections", "100",
         "--max-per-address=0", "--threads", "4", "--real-ip-header", "x-real-ip", "--ipv6-prefix=56"});
    ASSERT_TRUE(options) << options.reason();
    ASSERT_EQ(options->action, Action::Serve);
    EXPECT_EQ(options->settings.listenAddress, "::1");
    EXPECT_EQ(options->settings.port, 0);
    EXPECT_EQ(options->settings.databasePath, "/data/ip2region.db");
    EXPECT_TRUE(options->settings.trustedProxies.trusts(*parseIpAddress("127.0.0.1")));
    EXPECT_TRUE(options->settings.trustedProxies.trusts(*parseIpAddress("10.200.0.1")));
    EXPECT_FALSE(options->settings.trustedProxies.trusts(*parseIpAddress("127.0.0.2")));
    EXPECT_EQ(options->settings.timeoutSeconds, 3u);
    EXPECT_EQ(options->settings.headTimeoutSeconds, 2u);
    EXPECT_EQ(options->settings.connectionLimit, 100u);
    EXPECT_EQ(options->settings.perAddressLimit, 0u);
    EXPECT_EQ(options->settings.threads, 4u);
    EXPECT_EQ(options->settings.forwardedHeader, ForwardedHeader::RealIp);
    EXPECT_EQ(options->settings.ipv6LimitPrefix, 56u);
    // No range here is wide enough to warn, /8 included.
    EXPECT_TRUE(options->warnings.empty());
}

TEST(ParseOptions, BelievesXForwardedForAndLimitsIpv6PerSlash64ByDefault)
{
    const auto options = parseOptions({});
    ASSERT_TRUE(options) << options.reason();
    EXPECT_EQ(options->settings.forwardedHeader, ForwardedHeader::ForwardedFor);
    EXPECT_EQ(options->settings.ipv6LimitPrefix, 64u);
    // Three values, the last in lower case: the result is ForwardedFor, so the last value decides
    // and the header name is matched regardless of case.
    EXPECT_EQ(parseOptions({"--real-ip-header=X-Forwarded-For", "--real-ip-header", "X-Real-IP",
                            "--real-ip-header", "x-forwarded-for"})
                  ->settings.forwardedHeader,
              ForwardedHeader::ForwardedFor);
}

struct TrustCase {
    const char* name;
    const char* range;
    bool warned;

    friend void PrintTo(const TrustCase& row, std::ostream* out) { *out << row.name; }
};

class ParseOptionsTrust : public ::testing::TestWithParam<TrustCase> {};

TEST_P(ParseOptionsTrust, WarnsOfVeryWideRanges)
{
    const auto options = parseOptions({"--trust-proxy", GetParam().range, "--trust-proxy", "127.0.0.1"});
    ASSERT_TRUE(options) << options.reason();
    // Exactly one warning for a wide range. It must quote the range and fit on one line.
    ASSERT_EQ(options->warnings.size(), GetParam().warned ? 1u : 0u);
    if (GetParam().warned) {
        EXPECT_NE(options->warnings[0].find(GetParam().range), std::string::npos) << options->warnings[0];
        EXPECT_EQ(options->warnings[0].find('\n'), std::string::npos);
    }
}

// The warning starts between /8 and /7 for IPv4 and between /32 and /31 for IPv6. A /0 is not
// warned of but refused, as ParseOptionsRejects shows.
INSTANTIATE_TEST_SUITE_P(Table, ParseOptionsTrust,
                         ::testing::Values(TrustCase{"Ipv4Slash8", "10.0.0.0/8", false},
                                           TrustCase{"Ipv4Slash7", "10.0.0.0/7", true},
                                           TrustCase{"Ipv4Slash1", "128.0.0.0/1", true},
                                           TrustCase{"Ipv6Slash32", "2001:db8::/32", false},
                                           TrustCase{"Ipv6Slash31", "2001:db8::/31", true},
                                           TrustCase{"Ipv6Slash1", "8000::/1", true}),
                         testing::RowName());

// The position of --help does not matter: after a valid --listen it still yields Help.
TEST(ParseOptions, HelpAndVersionWinWherever)
{
    EXPECT_EQ(parseOptions({"--listen", "1.2.3.4:5", "--help"})->action, Action::Help);
    EXPECT_EQ(parseOptions({"--version"})->action, Action::Version);
}

TEST(ParseOptions, AcceptsEveryOptionTheHelpListsAndNoOther)
{
    // The parser and --help read one table; an option one of them misses would
    // show up here as unknown or undocumented.
    const std::string help = usageText();
    std::vector<std::string> listed;
    // Each listed option starts with two spaces and "--", and its name runs to the next space or
    // newline. For example, "  --timeout SECONDS" yields "--timeout".
    for (auto at = help.find("  --"); at != std::string::npos; at = help.find("  --", at + 1)) {
        const auto end = help.find_first_of(" \n", at + 2);
        listed.push_back(help.substr(at + 2, end - at - 2));
    }
    EXPECT_EQ(listed.size(), 12u) << help;
    for (const auto& name : listed) {
        // Every name gets the value 1, which the parser may reject as a value. Only a reason
        // saying the option is unknown fails the check.
        const auto options = parseOptions({name, "1"});
        EXPECT_EQ(options.reason().find("unknown option"), std::string::npos)
            << name << ": " << options.reason();
    }
    // Shows that the check above would notice an unknown name, since --port is not an option.
    EXPECT_NE(parseOptions({"--port", "1"}).reason().find("unknown option"), std::string::npos);
}

TEST(UsageText, ShowsEachNumbersRangeAndDefault)
{
    const std::string help = usageText();
    // The descriptions wrap; read them as one line each.
    std::string unwrapped = help;
    // A wrapped description continues after a newline and 27 spaces. Replacing each such break
    // with one space joins the description back into a line, so phrases split by the wrap can be
    // found.
    const std::string continuation = "\n" + std::string(27, ' ');
    for (auto at = unwrapped.find(continuation); at != std::string::npos;
         at = unwrapped.find(continuation, at))
        unwrapped.replace(at, continuation.size(), " ");
    for (const char* shown : {"--timeout SECONDS", "--head-timeout SECONDS", "(1 to 3600; default 10)",
                              "(0 to 1048576; default 64)", "worker threads (1 to 256; default one per core)",
                              "(default 127.0.0.1:8600)"}) {
        EXPECT_NE(unwrapped.find(shown), std::string::npos) << shown << " missing from:\n" << help;
    }
    std::size_t lineStart = 0;
    while (lineStart < help.size()) {
        const auto lineEnd = help.find('\n', lineStart);
        // Each help line must be at most 79 characters, not counting its newline.
        EXPECT_LE(lineEnd - lineStart, 79u) << help.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
    }
}

struct EdgeCase {
    const char* name;
    std::vector<std::string> arguments;
    // Pointer to the unsigned ServerSettings member this row checks, so one test body can read
    // different fields; value is what that field must hold.
    unsigned ServerSettings::*setting;
    unsigned value;

    friend void PrintTo(const EdgeCase& row, std::ostream* out) { *out << row.name; }
};

class ParseOptionsAcceptsEdges : public ::testing::TestWithParam<EdgeCase> {};

// The last value inside each bound that ParseOptionsRejects tests from outside.
TEST_P(ParseOptionsAcceptsEdges, KeepsTheValue)
{
    const auto options = parseOptions(GetParam().arguments);
    ASSERT_TRUE(options) << options.reason();
    // .* applies the row's member pointer to the parsed settings.
    EXPECT_EQ(options->settings.*GetParam().setting, GetParam().value);
    EXPECT_TRUE(options->warnings.empty());
}

// Each accepted value sits next to a rejected row: prefix 32 beside 31, prefix 128 beside 129,
// timeout 1 beside 0, head timeout 3600 beside 3601, threads 1 beside 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseOptionsAcceptsEdges,
    ::testing::Values(
        EdgeCase{"Ipv6Prefix32", {"--ipv6-prefix", "32"}, &ServerSettings::ipv6LimitPrefix, 32},
        EdgeCase{"Ipv6Prefix128", {"--ipv6-prefix=128"}, &ServerSettings::ipv6LimitPrefix, 128},
        EdgeCase{"TimeoutOne", {"--timeout", "1"}, &ServerSettings::timeoutSeconds, 1},
        EdgeCase{"HeadTimeoutAnHour", {"--head-timeout", "3600"}, &ServerSettings::headTimeoutSeconds, 3600},
        EdgeCase{"ThreadsOne", {"--threads", "1"}, &ServerSettings::threads, 1}),
    testing::RowName());

struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    // A substring the reason must contain, usually the offending argument or option name.
    const char* errorMentions;

    friend void PrintTo(const BadCase& row, std::ostream* out) { *out << row.name; }
};

class ParseOptionsRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(ParseOptionsRejects, WithAOneLineReason)
{
    const auto options = parseOptions(GetParam().arguments);
    ASSERT_FALSE(options);
    EXPECT_NE(options.reason().find(GetParam().errorMentions), std::string::npos) << options.reason();
    // The reason holds no newline, so it prints as one line.
    EXPECT_EQ(options.reason().find('\n'), std::string::npos);
}

// Listen addresses need a numeric host, an explicit port no higher than 65535, and brackets around
// IPv6. Any /0 trust range is refused whatever its network part. Timeouts refuse 0, negatives and
// 99999999999, which is also beyond an unsigned 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseOptionsRejects,
    ::testing::Values(
        BadCase{"UnknownOption", {"--port", "80"}, "--port"},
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
        BadCase{"TrustEveryIpv4Address", {"--trust-proxy", "0.0.0.0/0"}, "/0 lets every caller"},
        BadCase{"TrustEveryIpv6Address", {"--trust-proxy=::/0"}, "::/0"},
        BadCase{"TrustPrefixZeroOfAnyNetwork", {"--trust-proxy", "10.0.0.0/0"}, "10.0.0.0/0"},
        BadCase{"RealIpHeaderOther", {"--real-ip-header", "Forwarded"}, "X-Forwarded-For or X-Real-IP"},
        BadCase{"Ipv6PrefixBelow32", {"--ipv6-prefix", "31"}, "32 to 128"},
        BadCase{"Ipv6PrefixOver128", {"--ipv6-prefix", "129"}, "--ipv6-prefix"},
        BadCase{"TimeoutZero", {"--timeout", "0"}, "--timeout"},
        BadCase{"TimeoutNegative", {"--timeout", "-5"}, "--timeout"},
        BadCase{"TimeoutHuge", {"--timeout", "99999999999"}, "--timeout"},
        BadCase{"HeadTimeoutZero", {"--head-timeout=0"}, "--head-timeout"},
        BadCase{"HeadTimeoutOverAnHour", {"--head-timeout", "3601"}, "3601"},
        BadCase{"ThreadsZero", {"--threads", "0"}, "--threads"},
        BadCase{"EmptyDatabaseName", {"--ip2region="}, "--ip2region"}),
    testing::RowName());

} // namespace
} // namespace morvale::lookupd
