#include "host/adapters.h"
#include "host/netlink/lease_root.h"

#include "host/mac_address.h"
#include "host/netlink/adapter_description.h"
#include "host/netlink/dhcp_lease.h"
#include "host/netlink/network_snapshot.h"
#include "text/cp936.h"

#include <linux/if_addr.h>
#include <net/if.h>

namespace morvale {
namespace {

/// What the two server fields show where the fact does not apply.
constexpr const char* kNotApplicable = "N/A";

Text gatewayOf(const NetworkSnapshot& snapshot, int ifindex)
{
    for (const auto& gateway : snapshot.gateways)
        if (gateway.ifindex == ifindex)
            return Text(dottedDecimal(gateway.gateway));
    return {};
}

AdapterRecord recordOf(const NetworkSnapshot& snapshot, const LinkFacts& link, Int runningNumber,
                       const std::filesystem::path& leaseRoot)
{
    AdapterRecord record;
    record.description = utf8ToCp936(composeDescription(describeLink(link), link.name));
    record.index = runningNumber;
    record.macAddress = formatMacAddress(link.hwAddress);

    const auto addresses = addressesOf(snapshot, link.ifindex);
    std::string address;
    bool permanent = false;
    if (!addresses.empty()) {
        const auto& primary = addresses.front();
        address = dottedDecimal(primary.local);
        permanent = (primary.flags & IFA_F_PERMANENT) != 0;
        record.ipAddress = Text(address);
        record.subnetMask = Text(netmaskOf(primary.prefixLength));
    }
    record.gateway = gatewayOf(snapshot, link.ifindex);
    // Linux has no WINS client, so no adapter has a WINS server.
    record.winsServer = Text(kNotApplicable);
    // An address without a lifetime was set by hand; one with a lifetime came
    // from a client whose lease records may name the server.
    record.dhcpServer =
        permanent ? Text(kNotApplicable) : Text(findDhcpServer(leaseRoot, link.ifindex, link.name, address));
    return record;
}

} // namespace

AdapterList queryAdapters()
{
    return queryAdapters("/");
}

AdapterList queryAdapters(const std::filesystem::path& leaseRoot)
{
    const auto snapshot = takeNetworkSnapshot();
    if (!snapshot)
        return {};
    AdapterList list;
    Int runningNumber = 1;
    for (const auto& link : snapshot->links) {
        if ((link.flags & IFF_LOOPBACK) != 0)
            continue;
        list.append(recordOf(*snapshot, link, runningNumber, leaseRoot));
        ++runningNumber;
    }
    return list;
}

} // namespace morvale
