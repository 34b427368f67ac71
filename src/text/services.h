#pragma once
// Process-wide services (the HTTP client and the like) register how they are
// released; the orderly shutdown and the run-time fault both release them.

namespace morvale {

using ServiceRelease = void (*)();

/// Adds a release step; steps run in reverse order of registration.
void registerServiceRelease(ServiceRelease release);

/// Runs every registered release step once; later calls do nothing more.
void releaseServices();

} // namespace morvale
