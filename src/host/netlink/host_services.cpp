#include "host/host_services.h"

namespace morvale {

void initHostServices()
{
    // The host name and the resolver need no start of their own here.
}

} // namespace morvale
