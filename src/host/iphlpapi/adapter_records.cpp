#include "host/iphlpapi/adapter_records.h"

#include "host/mac_address.h"

#include <span>
#include <string_view>

namespace morvale {
namespace {

/// A fixed-size text field of the table; a field filled to its end without a
/// terminator still ends there.
template <std::size_t N> Text fieldText(const char (&field)[N])
{
    return Text(std::string_view(field, N));
}

} // namespace

AdapterRecord adapterRecordFrom(const IP_ADAPTER_INFO& info, Int runningNumber)
{
    AdapterRecord record;
    record.description = fieldText(info.Description);
    record.index = runningNumber;
    // The reported address length is not consulted: the field holds eight bytes and
    // the text always shows its first six.
    static_assert(sizeof info.Address >= kMacAddressBytes);
    record.macAddress = formatMacAddress(std::span<const std::uint8_t>(info.Address, kMacAddressBytes));
    record.ipAddress = fieldText(info.IpAddressList.IpAddress.String);
    record.subnetMask = fieldText(info.IpAddressList.IpMask.String);
    record.gateway = fieldText(info.GatewayList.IpAddress.String);
    record.winsServer =
        info.HaveWins ? fieldText(info.PrimaryWinsServer.IpAddress.String) : Text(kNotApplicable);
    record.dhcpServer = info.DhcpEnabled ? fieldText(info.DhcpServer.IpAddress.String) : Text(kNotApplicable);
    return record;
}

AdapterList adapterRecordsFrom(const IP_ADAPTER_INFO* first, std::size_t maxRecords)
{
    AdapterList list;
    Int runningNumber = 1;
    for (const IP_ADAPTER_INFO* info = first;
         info != nullptr && static_cast<std::size_t>(list.count()) < maxRecords; info = info->Next)
        list.append(adapterRecordFrom(*info, runningNumber++));
    return list;
}

} // namespace morvale
