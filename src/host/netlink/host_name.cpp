#include "host/system_host_name.h"

#include "host/netlink/address_choice.h"
#include "host/netlink/network_snapshot.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace morvale {
namespace {

/// Room for any host name Linux allows (64 bytes) with its terminator, and more.
constexpr std::size_t kHostNameBufferBytes = 256;

/// Room the resolver's answer starts with: names, aliases and a few dozen addresses.
constexpr std::size_t kFirstAnswerBytes = 1024;
/// The most room an answer may take; a name whose answer needs more (thousands of
/// aliases or addresses) is treated as unresolved rather than growing without end.
constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

/// The resolver's IPv4 addresses for `name`, in the order it gives them and with
/// any repeats it gives; empty when it has none. The host-by-name lookup is used
/// rather than getaddrinfo because getaddrinfo sorts the addresses by its own
/// selection rules, and the list is meant to stand in the resolver's order.
std::vector<in_addr> resolveIpv4(const std::string& name)
{
    std::vector<char> room(kFirstAnswerBytes);
    hostent entry{};
    hostent* answer = nullptr;
    int resolverError = 0;
    for (;;) {
        const int status =
            gethostbyname_r(name.c_str(), &entry, room.data(), room.size(), &answer, &resolverError);
        if (status != ERANGE)
            break;
        if (room.size() * 2 > kMaxAnswerBytes)
            return {};
        room.resize(room.size() * 2);
    }
    if (answer == nullptr || answer->h_addrtype != AF_INET || answer->h_length != sizeof(in_addr) ||
        answer->h_addr_list == nullptr)
        return {};
    std::vector<in_addr> out;
    for (char** address = answer->h_addr_list; *address != nullptr; ++address) {
        in_addr ipv4{};
        std::memcpy(&ipv4, *address, sizeof ipv4);
        out.push_back(ipv4);
    }
    return out;
}

} // namespace

std::optional<std::string> systemHostName()
{
    char buffer[kHostNameBufferBytes] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return std::nullopt;
    return std::string(buffer);
}

TextList localAddressesOf(const std::string& name)
{
    const auto chosen = chooseLocalAddresses(resolveIpv4(name), [] {
        const auto snapshot = takeNetworkSnapshot();
        return snapshot ? upInterfaceAddresses(*snapshot) : std::vector<in_addr>{};
    });
    TextList list;
    for (const auto& address : chosen)
        list.append(Text(dottedDecimal(address)));
    return list;
}

} // namespace morvale
