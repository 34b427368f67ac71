#pragma once
// The loopback socket address of either family, filled alike on every platform.
// Include it after the platform's socket headers (<netinet/in.h>, <winsock2.h>
// and <ws2tcpip.h>), which declare what it uses.

#include "support/socket_calls.h"

#include <cstdint>

namespace morvale::testing {

/// Fills `address` with 127.0.0.1:`port` or [::1]:`port` and returns its length.
inline int fillLoopbackAddress(sockaddr_storage& address, Loopback loopback, std::uint16_t port)
{
    address = sockaddr_storage{};
    if (loopback == Loopback::IPv6) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
        in6.sin6_family = AF_INET6;
        in6.sin6_addr = in6addr_loopback;
        in6.sin6_port = htons(port);
        return sizeof in6;
    }
    auto& in4 = reinterpret_cast<sockaddr_in&>(address);
    in4.sin_family = AF_INET;
    in4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in4.sin_port = htons(port);
    return sizeof in4;
}

/// The port of an address that fillLoopbackAddress filled (or a socket's own name).
inline std::uint16_t portOf(const sockaddr_storage& address)
{
    return ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(address).sin6_port
                                               : reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

} // namespace morvale::testing
