#include "host/local_addresses.h"

#include "host/system_host_name.h"

namespace morvale {

TextList getLocalAddresses()
{
    // The addresses stand for the name the host goes by; without one there are none.
    const auto name = systemHostName();
    if (!name || name->empty())
        return {};
    return localAddressesOf(*name);
}

} // namespace morvale
