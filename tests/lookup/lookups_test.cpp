// The four lookups end to end against the loopback server: each asks its own host
// for its exact target, byte for byte, and cuts what comes back; a failed download
// gives the empty text.

#include "lookup/recipes.h"
#include "page_files.h"
#include "support/http_test_server.h"
#include "support/table_rows.h"
#include "test_hosts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::allHosts;
using testing::bytesOf;
using testing::closedLoopbackHost;
using testing::cp936;
using testing::HttpTestServer;
using testing::readPageFile;
using testing::ScriptedResponse;

struct LookupCase {
    std::string name;
    Text (*lookup)(const LookupHosts&);
    Text LookupHosts::*host; ///< the one host this recipe must ask
    std::string target;      ///< its request target, as on the request line
    std::string page;        ///< fixture file the server answers with
    std::string expected;    ///< code page 936 bytes

    friend void PrintTo(const LookupCase& row, std::ostream* out) { *out << row.name; }
};

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, AsksItsOwnHostForItsTargetAndCutsThePage)
{
    const LookupCase& row = GetParam();
    HttpTestServer server;
    server.setResponse(row.target, ScriptedResponse::ok(readPageFile(row.page)));
    // Every other host refuses, so the right value can only come from asking this one.
    LookupHosts hosts = allHosts(closedLoopbackHost());
    hosts.*row.host = Text(server.hostPort());

    EXPECT_EQ(bytesOf(row.lookup(hosts)), row.expected);

    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string line = testing::requestLine(requests[0]);
    EXPECT_EQ(line.substr(0, line.rfind(' ')), "GET " + row.target);
    const std::vector<std::string> headers = testing::headerLines(requests[0]);
    EXPECT_NE(std::find(headers.begin(), headers.end(), "Host: " + server.hostPort()), headers.end())
        << "the request names another host";
}

TEST_P(Lookup, FailedDownloadGivesTheEmptyText)
{
    EXPECT_EQ(bytesOf(GetParam().lookup(allHosts(closedLoopbackHost()))), "");
}

TEST_P(Lookup, ErrorStatusPageIsCutAsAnyOther)
{
    // The body counts whatever the status; a 404 page without markers cuts to nothing.
    const LookupCase& row = GetParam();
    HttpTestServer server;
    server.setResponse(
        row.target,
        ScriptedResponse::ok("<html><body>Not Found</body></html>\n").withStatus(404, "Not Found"));
    EXPECT_EQ(bytesOf(row.lookup(allHosts(Text(server.hostPort())))), "");
    EXPECT_EQ(server.requestCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, Lookup,
    ::testing::ValuesIn(std::vector<LookupCase>{
        {"external_address_primary", lookupExternalAddressPrimary, &LookupHosts::addressPrimary,
         "/ip2city.asp", "address_primary_expected.html", "203.0.113.7"},
        {"external_address_backup", lookupExternalAddressBackup, &LookupHosts::addressBackup,
         "/templates/ipv6man/?id='ipv6'/></iframe>", "address_backup_expected.html", "198.51.100.23"},
        {"location_primary", lookupLocationPrimary, &LookupHosts::locationPrimary, "/",
         "location_primary_expected.html", bytesOf(cp936("广东省深圳市 电信"))},
        {"location_backup", lookupLocationBackup, &LookupHosts::locationBackup, "/ip/index.asp",
         "location_backup_expected.html", bytesOf(cp936("北京市 联通"))},
    }),
    testing::RowName());

TEST(LookupDownload, BodyBrokenOffMidwayIsCutAsFarAsItCame)
{
    const std::string page = readPageFile("address_backup_expected.html");
    HttpTestServer server;
    // The address and its closing quote arrive, the rest of the page does not.
    server.setResponse(
        "/templates/ipv6man/?id='ipv6'/></iframe>",
        ScriptedResponse::ok(page).endingAs(testing::ResponseEnding::CloseMidBody, page.find("';") + 2));
    EXPECT_EQ(bytesOf(lookupExternalAddressBackup(allHosts(Text(server.hostPort())))), "198.51.100.23");
}

TEST(LookupDownload, NulByteInTheBodyEndsThePage)
{
    HttpTestServer server;
    server.setResponse("/ip2city.asp",
                       ScriptedResponse::ok(readPageFile("address_primary_nul_before_marker.html")));
    EXPECT_EQ(bytesOf(lookupExternalAddressPrimary(allHosts(Text(server.hostPort())))), "ab");
}

} // namespace
} // namespace morvale
