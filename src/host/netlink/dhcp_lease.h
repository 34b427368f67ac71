#pragma once
// The DHCP server of an interface's current lease, as the system's DHCP clients
// record it: systemd-networkd, NetworkManager (internal client or dhclient) and
// dhclient itself.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace morvale {

/// One lease as a client recorded it; fields the record lacks stay empty.
struct LeaseRecord {
    std::string interfaceName; ///< dhclient's `interface` statement
    std::string address;       ///< the leased address, dotted decimal
    std::string server;        ///< the DHCP server's address, dotted decimal
};

/// Reads a lease in the KEY=VALUE form of systemd-networkd and of NetworkManager's
/// internal client (ADDRESS=, SERVER_ADDRESS=). Empty fields when the text holds none.
LeaseRecord parseKeyValueLease(std::string_view content);

/// Reads every `lease { ... }` block of a dhclient lease file, oldest first.
std::vector<LeaseRecord> parseDhclientLeases(std::string_view content);

/// The server of the newest record that is about `interfaceName` and `address`
/// (a record lacking either fact is not ruled out by it); empty when none is.
std::string pickLeaseServer(const std::vector<LeaseRecord>& records, std::string_view interfaceName,
                            std::string_view address);

/// Looks through the lease records below `root` ("/" on a running system) for the
/// DHCP server that gave `address` to the interface; empty when none names it.
std::string findDhcpServer(const std::filesystem::path& root, int ifindex, const std::string& interfaceName,
                           const std::string& address);

} // namespace morvale
