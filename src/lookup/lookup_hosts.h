#pragma once
// The hosts that answer the four lookup pages. They are fixed when the program is
// built (the program reads no file, variable or argument), one per page recipe.

#include "text/text.h"

namespace morvale {

/// One host per page recipe, each "host" or "host:port" as it goes into the URL.
struct LookupHosts {
    Text addressPrimary;
    Text addressBackup;
    Text locationPrimary;
    Text locationBackup;
};

/// The hosts baked into this build. The definition lives in a small library of its
/// own so that a test program can link one with other hosts instead.
const LookupHosts& builtInLookupHosts();

/// The host of the primary location page, as shown in the caption of 按钮5.
inline const Text& builtInLocationPrimaryHost()
{
    return builtInLookupHosts().locationPrimary;
}

/// The host of the backup location page, as shown in the caption of 按钮2.
inline const Text& builtInLocationBackupHost()
{
    return builtInLookupHosts().locationBackup;
}

} // namespace morvale
