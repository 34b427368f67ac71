#pragma once
// IPv4 and IPv6 addresses and address ranges as the lookup service sees its callers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sockaddr;

namespace morvale::lookupd {

/// One IPv4 or IPv6 address. IPv4-mapped IPv6 addresses are always held as IPv4,
/// so a caller is shown and looked up the same way whichever socket family served it.
struct IpAddress {
    bool isV6 = false;
    /// Network byte order; an IPv4 address uses the first four bytes.
    std::array<std::uint8_t, 16> bytes{};

    /// The IPv4 address as a host-order number; 0 for IPv6.
    std::uint32_t v4() const;

    friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

/// Parses a plain IPv4 or IPv6 address (surrounding blanks allowed); nullopt for
/// anything else, such as names, ports, zone ids or brackets.
std::optional<IpAddress> parseIpAddress(std::string_view text);

/// The address of a socket address (AF_INET or AF_INET6); nullopt for other families.
std::optional<IpAddress> addressOfSockaddr(const sockaddr* address);

/// The usual text form: dotted quad, or RFC 5952 compressed IPv6.
std::string formatIpAddress(const IpAddress& address);

/// "HOST:PORT" for a numeric host, with an IPv6 host in brackets ("[::1]:8600"),
/// as --listen takes it and the program names where it listens.
std::string formatHostPort(std::string_view host, std::uint16_t port);

/// `address` with every bit after its first `prefixLength` cleared: the network it
/// lies in. A prefix at or beyond the address's length (32 or 128) keeps it whole;
/// one below 0 counts as 0.
IpAddress networkOf(const IpAddress& address, int prefixLength);

/// An address range: a network address and a prefix length.
struct AddressRange {
    IpAddress network;
    int prefixLength = 0;

    bool contains(const IpAddress& address) const;
};

/// Parses "ADDRESS/PREFIX" or a lone address (a range of one). Host bits set in the
/// address are cleared. nullopt on anything malformed.
std::optional<AddressRange> parseAddressRange(std::string_view text);

} // namespace morvale::lookupd
