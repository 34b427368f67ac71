#pragma once
// The machine's network adapters as the system reports them.

#include "text/one_based_list.h"
#include "text/text.h"

namespace morvale {

/// One network adapter's facts.
struct AdapterRecord {
    Text description;
    Int index = 0;
    Text macAddress;
    Text ipAddress;
    Text subnetMask;
    Text gateway;
    Text winsServer;
    Text dhcpServer;

    friend bool operator==(const AdapterRecord&, const AdapterRecord&) = default;
};

using AdapterList = OneBasedList<AdapterRecord>;

/// Every adapter but loopback, in the order in which the system lists them; empty
/// on failure.
AdapterList queryAdapters();

} // namespace morvale
