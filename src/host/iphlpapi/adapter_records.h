#pragma once
// IP Helper's adapter table (the chain of IP_ADAPTER_INFO records that
// GetAdaptersInfo fills) read into adapter records.

#include "host/adapters.h"

#include <cstddef>

#include <winsock2.h>

#include <iphlpapi.h>

namespace morvale {

/// What the WINS and DHCP server fields show where the adapter does not use one.
inline constexpr const char* kNotApplicable = "N/A";

/// The record for `info`, numbered `runningNumber`. Texts end at their first NUL
/// or at the end of their field, whichever comes first.
AdapterRecord adapterRecordFrom(const IP_ADAPTER_INFO& info, Int runningNumber);

/// The records of the chain that starts at `first` (may be null), in chain order
/// and numbered from 1. At most `maxRecords` are read: a buffer cannot hold more,
/// so a longer chain has looped back on itself.
AdapterList adapterRecordsFrom(const IP_ADAPTER_INFO* first, std::size_t maxRecords);

} // namespace morvale
