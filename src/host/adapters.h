#pragma once
// The machine's network adapters as the kernel reports them.

#include "text/one_based_list.h"
#include "text/text.h"

#include <filesystem>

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

/// Every adapter but loopback, in the kernel's interface order; empty on failure.
AdapterList queryAdapters();

/// The same, reading the DHCP clients' lease records below `leaseRoot` instead of "/".
AdapterList queryAdapters(const std::filesystem::path& leaseRoot);

} // namespace morvale
