// The lookup hosts of one build. The four values arrive as compile definitions
// from the build settings; this file must define nothing but builtInLookupHosts so
// that an object file built from it with other values can stand in for it.

#include "lookup/lookup_hosts.h"

#if !defined(MORVALE_ADDRESS_PRIMARY_HOST) || !defined(MORVALE_ADDRESS_BACKUP_HOST) ||                       \
    !defined(MORVALE_LOCATION_PRIMARY_HOST) || !defined(MORVALE_LOCATION_BACKUP_HOST)
#error "lookup_hosts.cpp is built only through the lookup hosts CMake functions"
#endif

namespace morvale {

const LookupHosts& builtInLookupHosts()
{
    static const LookupHosts hosts{
        Text(MORVALE_ADDRESS_PRIMARY_HOST),
        Text(MORVALE_ADDRESS_BACKUP_HOST),
        Text(MORVALE_LOCATION_PRIMARY_HOST),
        Text(MORVALE_LOCATION_BACKUP_HOST),
    };
    return hosts;
}

} // namespace morvale
