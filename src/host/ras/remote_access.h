#pragma once
// Whether one of the machine's remote-access (dial-up, VPN, point-to-point)
// connections is up, asked of RAS: list the connections, then ask each one's state.
// The two calls come in as a parameter so that tests can answer them from a table.

#include <ras.h>
#include <raserror.h>
#include <windows.h>

namespace morvale {

/// A connection record in its first, 412-byte form (size field, handle, entry
/// name, device type and name), which every version of RAS accepts.
struct RasConnectionRecord {
    DWORD size;
    HRASCONN handle;
    char entryName[RAS_MaxEntryName + 1];
    char deviceType[RAS_MaxDeviceType + 1];
    char deviceName[RAS_MaxDeviceName + 1];
};

/// A connection state record in its first, 160-byte form.
struct RasStatusRecord {
    DWORD size;
    RASCONNSTATE state;
    DWORD error;
    char deviceType[RAS_MaxDeviceType + 1];
    char deviceName[RAS_MaxDeviceName + 1];
};

/// RasEnumConnectionsA's shape.
using EnumConnectionsCall = DWORD(WINAPI*)(LPRASCONNA connections, LPDWORD bytes, LPDWORD count);
/// RasGetConnectStatusA's shape.
using GetConnectStatusCall = DWORD(WINAPI*)(HRASCONN connection, LPRASCONNSTATUSA status);

/// The two RAS calls the check makes.
struct RemoteAccessCalls {
    EnumConnectionsCall enumConnections;
    GetConnectStatusCall getConnectStatus;
};

/// RasEnumConnectionsA and RasGetConnectStatusA themselves, RAS loaded by the
/// first call (stand-ins that fail where it cannot be loaded).
RemoteAccessCalls systemRemoteAccessCalls();

/// Room for this many connections at the first listing (15656 bytes); the list
/// grows to the size the listing asks for when the machine has more.
constexpr DWORD kFirstListedConnections = 38;
/// Listings tried while the list keeps being too small: connections may come up
/// between two listings, but not without end.
constexpr int kMaxListings = 4;
/// Most bytes a listing may ask for (over 2500 connections); a larger request is
/// taken as a fault of the service, not a machine's real state.
constexpr DWORD kMaxListBytes = 1024 * 1024;

/// True when a listed connection's own state query answers RASCS_Connected,
/// asking the connections in list order and stopping at the first that does.
/// False when the listing fails, lists none, or none is connected.
bool anyConnectionConnected(RemoteAccessCalls calls);

} // namespace morvale
