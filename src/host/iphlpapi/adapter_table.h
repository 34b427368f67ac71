#pragma once
// Asking IP Helper for its adapter table: the size first, then the table in a
// buffer of that size.

#include "host/adapters.h"

#include <functional>

#include <winsock2.h>

#include <iphlpapi.h>

namespace morvale {

/// GetAdaptersInfo's shape, so that tests can stand in for the system.
using AdaptersInfoCall = std::function<ULONG(PIP_ADAPTER_INFO buffer, PULONG size)>;

/// Times the table is asked for: once, plus a retry for each time it grew between
/// the size query and the fill (an adapter came up). A table that keeps growing
/// gives the empty list rather than a loop without end.
inline constexpr int kMaxAdapterTableFills = 4;

/// The adapters that `call` reports, as queryAdapters does with GetAdaptersInfo:
/// the size asked for first, then the table in a buffer of exactly that size. A
/// size of 0, no memory, or a fill that fails gives the empty list; only a table
/// that the call filled is read.
AdapterList queryAdaptersWith(const AdaptersInfoCall& call);

} // namespace morvale
