#pragma once
// The two commands that gather several facts in one go: 按钮1 runs
// commandLocalAndExternal; 按钮3 and the menu item "获取所有信息" run commandGetAll.

#include "host/adapters.h"
#include "lookup/result_boxes.h"
#include "text/one_based_list.h"
#include "text/text.h"

#include <functional>

namespace morvale {

/// Every lookup and local query the composite commands make. main wires the real
/// ones (realLookupsAndQueries); tests wire fakes.
struct LookupsAndQueries {
    std::function<Text()> lookupExternalAddressPrimary;
    std::function<Text()> lookupLocationPrimary;
    std::function<AdapterList()> queryAdapters;
    std::function<Text()> getHostName;
    std::function<TextList()> getLocalAddresses;
    std::function<bool()> isOnline;
};

/// External address, adapter, host name and local address, in that order.
void commandLocalAndExternal(ResultBoxes& boxes, const LookupsAndQueries& queries);

/// The steps of commandLocalAndExternal, then the location of the public address.
void commandGetAll(ResultBoxes& boxes, const LookupsAndQueries& queries);

/// The lookups and queries of the lookup, host and net modules.
LookupsAndQueries realLookupsAndQueries();

} // namespace morvale
