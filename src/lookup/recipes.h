#pragma once
// The four page recipes: each downloads one page and cuts a value out of it.
// Failures give the empty text or bytes cut from fixed positions; never an error.
// What each page is and how it is cut: lookup_page.h and the page's own file.

#include "lookup/lookup_hosts.h"
#include "lookup/lookup_page.h"
#include "text/text.h"

namespace morvale {

/// Cut functions: page text -> value, with no network.
Text cutExternalAddressPrimary(const Text& page);
Text cutExternalAddressBackup(const Text& page);
Text cutLocationPrimary(const Text& page);
Text cutLocationBackup(const Text& page);

/// "http://" + `host` + `path`; `host` is "host" or "host:port".
Text lookupUrl(const Text& host, const Text& path);

/// Downloads `page` from its host in `hosts`, converts the body and cuts it.
Text lookUpPage(const LookupPage& page, const LookupHosts& hosts);

/// Lookups: download the recipe's page from its host in `hosts` and cut.
Text lookupExternalAddressPrimary(const LookupHosts& hosts);
Text lookupExternalAddressBackup(const LookupHosts& hosts);
Text lookupLocationPrimary(const LookupHosts& hosts);
Text lookupLocationBackup(const LookupHosts& hosts);

/// Lookups against the hosts built into the program.
Text lookupExternalAddressPrimary();
Text lookupExternalAddressBackup();
Text lookupLocationPrimary();
Text lookupLocationBackup();

} // namespace morvale
