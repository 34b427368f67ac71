#pragma once
// Winsock, which the host name and address queries need started.

namespace morvale {

/// Starts Winsock unless a start has succeeded and not been released since; a
/// success is released (WSACleanup) with the process services. After a failure
/// the next call tries again. True while the layer is started.
bool ensureSocketLayer();

} // namespace morvale
