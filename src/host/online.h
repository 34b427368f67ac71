#pragma once
// Whether a dial-up (remote-access) connection is up: the composite commands ask
// it to choose which entry of the local address list they show.

namespace morvale {

/// True while at least one dial-up (remote-access) connection is connected. It
/// never fails: a machine it cannot ask reads as not online.
bool isOnline();

} // namespace morvale
