#pragma once
// The composite commands' real queries, with their two lookups sent to the
// benchmark's own page server instead of the built-in lookup hosts.

#include "app/composite_commands.h"
#include "lookup/lookup_hosts.h"
#include "lookup/recipes.h"

namespace morvale::bench {

/// realLookupsAndQueries(), but the lookups ask `hosts`, which must outlive the queries.
inline LookupsAndQueries realQueriesAgainst(const LookupHosts& hosts)
{
    LookupsAndQueries queries = realLookupsAndQueries();
    queries.lookupExternalAddressPrimary = [&hosts] { return lookupExternalAddressPrimary(hosts); };
    queries.lookupLocationPrimary = [&hosts] { return lookupLocationPrimary(hosts); };
    return queries;
}

} // namespace morvale::bench
