// The client's four lookups, over HTTP, against a live lookupd.

#include "lookup_server.h"
#include "region_database_image.h"

#include "lookup/recipes.h"
#include "lookup/test_hosts.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace morvale::lookupd {
namespace {

using testing::sampleDatabase;

struct Seen {
    std::string addressPrimary, addressBackup, locationPrimary, locationBackup;
};

Seen lookUpAll(const LookupHosts& hosts)
{
    return Seen{std::string(lookupExternalAddressPrimary(hosts).view()),
                std::string(lookupExternalAddressBackup(hosts).view()),
                cp936ToUtf8(lookupLocationPrimary(hosts)), cp936ToUtf8(lookupLocationBackup(hosts))};
}

TEST(RoundTrip, TheClientSeesItsLoopbackAddressAndPlace)
{
    LookupServer server;
    ServerSettings settings;
    settings.port = 0;
    const auto port = server.start(settings, &sampleDatabase());
    ASSERT_TRUE(port) << port.reason();

    const Seen seen = lookUpAll(testing::allHosts(Text("127.0.0.1:" + std::to_string(*port))));
    EXPECT_EQ(seen.addressPrimary, "127.0.0.1");
    EXPECT_EQ(seen.addressBackup, "127.0.0.1");
    EXPECT_EQ(seen.locationPrimary, "本机地址");
    EXPECT_EQ(seen.locationBackup, "本机地址");
}

TEST(RoundTrip, AnUnusedPortGivesTheClientNothing)
{
    LookupServer server;
    ServerSettings settings;
    settings.port = 0;
    const auto port = server.start(settings, &sampleDatabase());
    ASSERT_TRUE(port) << port.reason();
    server.stop();

    const Seen seen = lookUpAll(testing::allHosts(Text("127.0.0.1:" + std::to_string(*port))));
    EXPECT_EQ(seen.addressPrimary, "");
    EXPECT_EQ(seen.locationPrimary, "");
}

// Gives the loopback interface of the current network namespace the extra address
// `address`/24 under the label `label` and brings it up.
bool addLoopbackAddress(const char* label, const char* address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, label, IFNAMSIZ - 1);
    auto* in = reinterpret_cast<sockaddr_in*>(&request.ifr_addr);
    in->sin_family = AF_INET;
    inet_pton(AF_INET, address, &in->sin_addr);
    bool done = ::ioctl(fd, SIOCSIFADDR, &request) == 0;
    inet_pton(AF_INET, "255.255.255.0", &in->sin_addr);
    done = done && ::ioctl(fd, SIOCSIFNETMASK, &request) == 0;
    ifreq flags{};
    std::strncpy(flags.ifr_name, "lo", IFNAMSIZ - 1);
    done = done && ::ioctl(fd, SIOCGIFFLAGS, &flags) == 0;
    flags.ifr_flags |= IFF_UP;
    done = done && ::ioctl(fd, SIOCSIFFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// Runs in a child process of its own: a fresh network namespace where public
// addresses live on loopback, so the server sees the client come from them.
[[noreturn]] void publicCallersInANamespace()
{
    if (::unshare(CLONE_NEWNET) != 0) {
        std::perror("unshare(CLONE_NEWNET) (the test needs root)");
        std::_Exit(2);
    }
    const struct {
        const char* address;
        const char* place;
    } callers[] = {{"1.2.3.4", "中国广东省深圳市 电信"}, {"203.0.113.254", "美国 谷歌"}};
    int label = 0;
    for (const auto& caller : callers) {
        if (!addLoopbackAddress(("lo:" + std::to_string(++label)).c_str(), caller.address)) {
            std::perror("adding a loopback address");
            std::_Exit(2);
        }
    }
    int failures = 0;
    for (const auto& caller : callers) {
        LookupServer server;
        ServerSettings settings;
        settings.listenAddress = caller.address;
        settings.port = 0;
        const auto port = server.start(settings, &sampleDatabase());
        if (!port) {
            std::fprintf(stderr, "start: %s\n", port.reason().c_str());
            std::_Exit(2);
        }
        const Seen seen =
            lookUpAll(testing::allHosts(Text(std::string(caller.address) + ":" + std::to_string(*port))));
        for (const auto& [what, got, want] : {std::tuple<const char*, std::string, std::string>{
                                                  "address primary", seen.addressPrimary, caller.address},
                                              {"address backup", seen.addressBackup, caller.address},
                                              {"location primary", seen.locationPrimary, caller.place},
                                              {"location backup", seen.locationBackup, caller.place}}) {
            if (got != want) {
                std::fprintf(stderr, "%s for %s: got \"%s\", want \"%s\"\n", what, caller.address,
                             got.c_str(), want.c_str());
                ++failures;
            }
        }
    }
    std::_Exit(failures == 0 ? 0 : 1);
}

TEST(RoundTrip, PublicCallersSeeTheirAddressAndDatabasePlace)
{
    // A re-executed child, so the namespace and the HTTP client start fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(publicCallersInANamespace(), ::testing::ExitedWithCode(0), "^$");
}

} // namespace
} // namespace morvale::lookupd
