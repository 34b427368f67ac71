#include "app/composite_commands.h"

#include "lookup/commands.h"
#include "text/cp936.h"

namespace morvale {
namespace {

/// The entry of the local address list that the box shows. While a dial-up link
/// is connected the local network's address is taken to be the second: the list
/// gathered from the interfaces (when the resolver names loopback only) puts the
/// connected dial-up links' addresses first for this reason, and a list from the
/// resolver stands in the resolver's own order.
constexpr Int kEntryWhenDialUp = 2;
constexpr Int kEntryOtherwise = 1;

void showExternalAddress(ResultBoxes& boxes, const LookupsAndQueries& queries)
{
    showPageResult(boxes, externalAddressPrimaryPage(), queries.lookupExternalAddressPrimary);
}

void showAdapters(ResultBoxes& boxes, const LookupsAndQueries& queries)
{
    const AdapterList adapters = queries.queryAdapters();
    const Int count = adapters.count();
    for (Int i = 1; i <= count; ++i) {
        const AdapterRecord& adapter = adapters.at(i);
        showResult(boxes, Box::编辑框11, MORVALE_TEXT("网卡名称:"), adapter.description);
        showResult(boxes, Box::编辑框9, MORVALE_TEXT("MAC地址:"), adapter.macAddress);
    }
}

void showHostName(ResultBoxes& boxes, const LookupsAndQueries& queries)
{
    showResult(boxes, Box::编辑框4, MORVALE_TEXT("您的主机名:"), queries.getHostName());
}

void showLocalAddress(ResultBoxes& boxes, const LookupsAndQueries& queries)
{
    const TextList addresses = queries.getLocalAddresses();
    const Int wanted = queries.isOnline() ? kEntryWhenDialUp : kEntryOtherwise;
    // A list too short for the wanted entry is an ordinary state of the machine
    // (no network yet, or only the dial-up link), not a reason to end the program:
    // the box then shows its prefix alone.
    const Text address = wanted <= addresses.count() ? addresses.at(wanted) : Text();
    showResult(boxes, Box::编辑框2, MORVALE_TEXT("您的内网IP地址是:"), address);
}

void showLocation(ResultBoxes& boxes, const LookupsAndQueries& queries)
{
    showPageResult(boxes, locationPrimaryPage(), queries.lookupLocationPrimary);
}

} // namespace

void commandLocalAndExternal(ResultBoxes& boxes, const LookupsAndQueries& queries)
{
    showExternalAddress(boxes, queries);
    showAdapters(boxes, queries);
    showHostName(boxes, queries);
    showLocalAddress(boxes, queries);
}

void commandGetAll(ResultBoxes& boxes, const LookupsAndQueries& queries)
{
    commandLocalAndExternal(boxes, queries);
    showLocation(boxes, queries);
}

} // namespace morvale
