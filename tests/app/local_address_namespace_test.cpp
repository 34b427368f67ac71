// The local address box filled by the composite command with the real local
// queries, in network, UTS and mount namespaces the test makes: which address the
// window shows while a dial-up link is connected.

#include "app/composite_commands.h"
#include "host/namespace_sandbox.h"
#include "host/sandbox_links.h"
#include "support/recording_boxes.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <string>

namespace morvale {
namespace {

using testing::RecordingBoxes;
using testing::Sandbox;

constexpr const char* kHostName = "morvale-test";

/// The stock Debian hosts file: the host's own name resolves to loopback only,
/// so the local address list is gathered from the interfaces.
void answerOwnNameWithLoopback(const Sandbox& box)
{
    box.setHostName(kHostName);
    box.replaceFile("/etc/nsswitch.conf", "hosts: files\n");
    box.replaceFile("/etc/hosts", std::string("127.0.0.1 localhost\n127.0.1.1 ") + kHostName + "\n");
}

TEST(LocalAddressBoxNamespaceTest, ShowsTheLanAddressWhileATunLinkIsConnected)
{
    MORVALE_SKIP_WITHOUT_NAMESPACES();
    const std::string output = MORVALE_SANDBOX_OUTPUT([](const Sandbox& box) {
        answerOwnNameWithLoopback(box);
        // The LAN link is made first, so interface order alone would put the tun
        // link's address second, where the dial-up case looks.
        testing::lanAndConnectedTun(box);

        // The page lookups are not what this test is about; everything local is real.
        LookupsAndQueries queries = realLookupsAndQueries();
        queries.lookupExternalAddressPrimary = [] { return Text(); };
        queries.lookupLocationPrimary = [] { return Text(); };
        RecordingBoxes boxes;
        commandLocalAndExternal(boxes, queries);
        return std::string(queries.isOnline() ? "online " : "offline ") +
               cp936ToUtf8(boxes.shownIn(Box::编辑框2));
    });
    EXPECT_EQ(output, "online 您的内网IP地址是:192.168.1.100");
}

} // namespace
} // namespace morvale
