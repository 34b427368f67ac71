#include "app/composite_commands.h"

#include "host/adapters.h"
#include "host/host_name.h"
#include "host/local_addresses.h"
#include "host/online.h"
#include "lookup/recipes.h"

namespace morvale {

LookupsAndQueries realLookupsAndQueries()
{
    return LookupsAndQueries{
        .lookupExternalAddressPrimary = [] { return lookupExternalAddressPrimary(); },
        .lookupLocationPrimary = [] { return lookupLocationPrimary(); },
        .queryAdapters = [] { return queryAdapters(); },
        .getHostName = [] { return getHostName(); },
        .getLocalAddresses = [] { return getLocalAddresses(); },
        .isOnline = [] { return isOnline(); },
    };
}

} // namespace morvale
