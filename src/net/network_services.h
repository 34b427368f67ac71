#pragma once
// Start-up and release of the network layer for the whole process.

namespace morvale {

/// Initialises the HTTP library once at process start-up, before any thread
/// exists, and registers releaseNetworkServices with the process services. Fetches
/// also work without it (the library then initialises itself on first use).
void initNetworkServices();

/// Closes the internet client, if open, and shuts the HTTP library down.
void releaseNetworkServices();

} // namespace morvale
