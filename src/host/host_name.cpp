#include "host/host_name.h"

#include "host/system_host_name.h"

namespace morvale {

Text getHostName()
{
    const auto name = systemHostName();
    return name ? Text(*name) : Text();
}

} // namespace morvale
