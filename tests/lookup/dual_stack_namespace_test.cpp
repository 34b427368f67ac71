// A lookup host whose name has an IPv6 address as well as an IPv4 one, as on most
// home and mobile networks today: the window still shows the caller's IPv4
// address, since the fetch asks the host over IPv4, while the request names the
// host as written. The name, both loopbacks and a page server on each live in
// network and mount namespaces the test makes.

#include "host/namespace_sandbox.h"
#include "lookup/commands.h"
#include "lookup/lookup_page.h"
#include "lookup/recipes.h"
#include "lookup/test_hosts.h"
#include "support/http_test_server.h"
#include "support/recording_boxes.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <string>

namespace morvale {
namespace {

using testing::HttpTestServer;
using testing::Loopback;
using testing::RecordingBoxes;
using testing::Sandbox;
using testing::ScriptedResponse;

TEST(DualStackLookupHostTest, TheAddressBoxShowsTheIPv4Address)
{
    MORVALE_SKIP_WITHOUT_NAMESPACES();
    const LookupPage& page = externalAddressPrimaryPage();
    const std::string output = MORVALE_SANDBOX_OUTPUT([&page](const Sandbox& box) {
        box.run("ip link set lo up");
        box.replaceFile("/etc/nsswitch.conf", "hosts: files\n");
        // The IPv6 address first, as resolvers order them where both work.
        box.replaceFile("/etc/hosts", "::1 lookup.dual\n127.0.0.1 lookup.dual\n");

        // A page server on each loopback, on one port, each answering with the
        // address the caller came from, as morvale-lookupd does.
        HttpTestServer v4;
        HttpTestServer v6(v4.port(), Loopback::IPv6);
        ScriptedResponse answer;
        answer.bodyForCaller = [&page](const std::string& caller) {
            return std::string(page.layout(Text(caller), Text("place")).view());
        };
        v4.setDefaultResponse(answer);
        v6.setDefaultResponse(answer);

        const std::string hostPort = "lookup.dual:" + std::to_string(v4.port());
        RecordingBoxes boxes;
        showPageResult(boxes, page,
                       [&] { return lookupExternalAddressPrimary(testing::allHosts(Text(hostPort))); });

        const std::vector<std::string> heads = v4.requests();
        const bool namedAsWritten =
            heads.size() == 1 && heads[0].find("\r\nHost: " + hostPort + "\r\n") != std::string::npos;
        return cp936ToUtf8(boxes.shownIn(page.box)) +
               " | asked over IPv6: " + std::to_string(v6.requestCount()) +
               " | host named as written: " + (namedAsWritten ? "yes" : "no");
    });
    const Text address("127.0.0.1");
    EXPECT_EQ(output, cp936ToUtf8(concatText({page.prefix, address})) +
                          " | asked over IPv6: 0 | host named as written: yes");
}

} // namespace
} // namespace morvale
