#pragma once

namespace morvale {

/// True while at least one point-to-point (dial-up, VPN, tunnel) link is connected.
bool isOnline();

} // namespace morvale
