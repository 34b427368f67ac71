#pragma once
// Start-up and release of the network layer for the whole process.

namespace morvale {

/// Prepares the network layer once at process start-up: registers
/// releaseNetworkServices with the process services. The HTTP library itself is
/// set up by the first fetch, so that a window that never fetches never pays for
/// it; fetches also work without this call.
void initNetworkServices();

/// Closes the internet client, if open, and shuts the HTTP library down if a
/// fetch set it up.
void releaseNetworkServices();

} // namespace morvale
