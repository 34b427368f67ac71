#pragma once
// What the host queries need the system to have started, for the whole process.

namespace morvale {

/// Starts, once at process start and before the window exists, the system layer
/// that the host queries use (Winsock on Windows; nothing where the queries need
/// no such start), and registers its release with the process services. What
/// the start gives is not examined: the queries ask the system in any case.
void initHostServices();

} // namespace morvale
