#include "host/iphlpapi/host_entry.h"

#include "host/local_addresses.h"

#include <cstring>

namespace morvale {

TextList addressesOfHostEntry(const hostent* entry)
{
    TextList list;
    if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_length != sizeof(in_addr) ||
        entry->h_addr_list == nullptr)
        return list;
    for (char** address = entry->h_addr_list;
         *address != nullptr && static_cast<std::size_t>(list.count()) < kMaxLocalAddresses; ++address) {
        in_addr ipv4{};
        std::memcpy(&ipv4, *address, sizeof ipv4);
        // inet_ntoa writes into a buffer of the thread's own; copied at once.
        if (const char* dotted = inet_ntoa(ipv4))
            list.append(Text(dotted));
    }
    return list;
}

} // namespace morvale
