#pragma once
// The four page recipes: each downloads one page and cuts a value out of it.
// Failures give the empty text or bytes cut from fixed positions; never an error.

#include "lookup/lookup_hosts.h"
#include "text/text.h"

namespace morvale {

/// Cut functions: page text -> value, with no network.
Text cutExternalAddressPrimary(const Text& page);
Text cutExternalAddressBackup(const Text& page);
Text cutLocationPrimary(const Text& page);
Text cutLocationBackup(const Text& page);

/// The path (and query) each recipe asks its host for, byte for byte.
const Text& externalAddressPrimaryPath();
const Text& externalAddressBackupPath();
const Text& locationPrimaryPath();
const Text& locationBackupPath();

/// "http://" + `host` + `path`; `host` is "host" or "host:port".
Text lookupUrl(const Text& host, const Text& path);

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
