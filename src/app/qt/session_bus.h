#pragma once
// The session bus that the toolkit's accessibility bridge talks over: the one that
// exists, or none at all.

namespace morvale {

/// Keeps the libraries the window loads (libdbus for Qt, GLib for some platform
/// themes) on the session bus that exists, and stops them from starting one of
/// their own. Where no bus address is set, it names the per-user bus or the bus
/// already started for this X display; where neither runs, it names an address
/// that reaches nothing, so the program goes without a bus and without the
/// accessibility bridge. An address that is set stays as it is. Call before the
/// application object and before any other thread starts.
void stayOnExistingSessionBus();

} // namespace morvale
