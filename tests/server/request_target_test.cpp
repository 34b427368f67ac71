#include "request_target.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvale::lookupd {
namespace {

struct TargetCase {
    const char* name;
    const char* target;
    const char* path;

    friend void PrintTo(const TargetCase& row, std::ostream* out) { *out << row.name; }
};

class PathOfTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PathOfTarget, FindsThePath)
{
    EXPECT_EQ(pathOfTarget(GetParam().target), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathOfTarget,
    ::testing::Values(
        TargetCase{"OriginForm", "/ip2city.asp", "/ip2city.asp"}, TargetCase{"Root", "/", "/"},
        TargetCase{"OriginFormNamingAUrl", "/http://x/ip2city.asp", "/http://x/ip2city.asp"},
        TargetCase{"AbsoluteForm", "http://lookup.example.org/ip/index.asp", "/ip/index.asp"},
        TargetCase{"AbsoluteFormWithPort", "http://127.0.0.1:8600/ip2city.asp", "/ip2city.asp"},
        TargetCase{"AbsoluteFormIpv6Host", "http://[::1]:8600/templates/ipv6man/", "/templates/ipv6man/"},
        TargetCase{"Https", "https://lookup/", "/"},
        TargetCase{"SchemeInCapitals", "HTTP://lookup/ip2city.asp", "/ip2city.asp"},
        TargetCase{"NoPathIsTheRoot", "http://lookup", "/"},
        TargetCase{"EmptyAuthority", "http:///ip2city.asp", "/ip2city.asp"},
        TargetCase{"OtherScheme", "ftp://lookup/ip2city.asp", "ftp://lookup/ip2city.asp"},
        TargetCase{"SchemeLookalike", "httpx://lookup/ip2city.asp", "httpx://lookup/ip2city.asp"},
        TargetCase{"Asterisk", "*", "*"}, TargetCase{"Empty", "", ""}),
    testing::RowName());

} // namespace
} // namespace morvale::lookupd
