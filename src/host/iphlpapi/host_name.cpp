#include "host/system_host_name.h"

#include "host/iphlpapi/host_entry.h"
#include "host/iphlpapi/socket_layer.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include <winsock2.h>

namespace morvale {
namespace {

/// Room for any DNS host name (at most 255 bytes) with its terminator: a long
/// name is kept whole, never cut or refused.
constexpr std::size_t kHostNameBufferBytes = 256;

} // namespace

std::optional<std::string> systemHostName()
{
    ensureSocketLayer();
    char buffer[kHostNameBufferBytes] = {};
    if (gethostname(buffer, static_cast<int>(sizeof buffer)) != 0)
        return std::nullopt;
    // Ends at the terminator, or at the buffer's end should the call fill it all.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

TextList localAddressesOf(const std::string& name)
{
    return addressesOfHostEntry(gethostbyname(name.c_str()));
}

} // namespace morvale
