#pragma once
// Links that more than one namespace test makes in its sandbox.

#include "host/namespace_sandbox.h"

#include <net/if.h>

namespace morvale::testing {

/// Loopback up, a LAN link holding 192.168.1.100 and, made after it so that
/// interface order alone would put it second, a connected tun link holding
/// 10.8.0.2 (the dial-up case).
inline void lanAndConnectedTun(const Sandbox& box)
{
    box.run("ip link set lo up");
    box.run("ip link add v0 type veth peer name v1");
    box.run("ip addr add 192.168.1.100/24 dev v0");
    box.run("ip link set v0 up");
    box.run("ip link set v1 up");
    box.run("ip tuntap add dev tun0 mode tun");
    box.run("ip addr add 10.8.0.2 peer 10.8.0.1 dev tun0");
    box.run("ip link set tun0 up");
    box.holdTunDevice("tun0", false);
    box.waitForLinkFlags("tun0", IFF_UP | IFF_RUNNING);
}

} // namespace morvale::testing
