#include "host/online.h"

#include "host/ras/remote_access.h"

namespace morvale {

bool isOnline()
{
    return anyConnectionConnected(systemRemoteAccessCalls());
}

} // namespace morvale
