#pragma once
// The four page recipes: each downloads one page and cuts a value out of it.

#include "text/text.h"

namespace morvale {

/// Cut functions: page text -> value, with no network.
Text cutExternalAddressPrimary(const Text& page);
Text cutExternalAddressBackup(const Text& page);
Text cutLocationPrimary(const Text& page);
Text cutLocationBackup(const Text& page);

/// Lookups: download the recipe's page and cut.
Text lookupExternalAddressPrimary();
Text lookupExternalAddressBackup();
Text lookupLocationPrimary();
Text lookupLocationBackup();

} // namespace morvale
