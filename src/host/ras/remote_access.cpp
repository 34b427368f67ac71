#include "host/ras/remote_access.h"

#include "text/win32/system_library.h"

#include <new>
#include <vector>

namespace morvale {

static_assert(sizeof(RasConnectionRecord) == 412, "the first connection record form of 32-bit Windows");
static_assert(sizeof(RasStatusRecord) == 160, "the first state record form of 32-bit Windows");

namespace {

// Where RAS cannot be loaded, the listing fails as the service's own would.
DWORD WINAPI noListing(LPRASCONNA, LPDWORD, LPDWORD)
{
    return ERROR_NOT_SUPPORTED;
}

DWORD WINAPI noState(HRASCONN, LPRASCONNSTATUSA)
{
    return ERROR_NOT_SUPPORTED;
}

} // namespace

RemoteAccessCalls systemRemoteAccessCalls()
{
    // RAS is loaded by the first check rather than with the program.
    static const RemoteAccessCalls calls = [] {
        HMODULE library = loadSystemLibrary(L"rasapi32.dll");
        RemoteAccessCalls found{};
        if (findCall(library, "RasEnumConnectionsA", found.enumConnections) &&
            findCall(library, "RasGetConnectStatusA", found.getConnectStatus))
            return found;
        return RemoteAccessCalls{&noListing, &noState};
    }();
    return calls;
}

bool anyConnectionConnected(RemoteAccessCalls calls)
{
    try {
        std::vector<RasConnectionRecord> list(kFirstListedConnections);
        for (int listing = 0; listing < kMaxListings; ++listing) {
            list.assign(list.size(), RasConnectionRecord{});
            list.front().size = sizeof(RasConnectionRecord);
            DWORD bytes = static_cast<DWORD>(list.size() * sizeof(RasConnectionRecord));
            DWORD count = 0;
            const DWORD result =
                calls.enumConnections(reinterpret_cast<LPRASCONNA>(list.data()), &bytes, &count);
            if (result == ERROR_BUFFER_TOO_SMALL) {
                // The listing says how many bytes it needs; more than now, or the
                // next listing could not succeed either.
                if (bytes > kMaxListBytes)
                    return false;
                const std::size_t needed =
                    (bytes + sizeof(RasConnectionRecord) - 1) / sizeof(RasConnectionRecord);
                list.resize(needed > list.size() ? needed : list.size() + 1);
                continue;
            }
            if (result != ERROR_SUCCESS)
                return false;

            RasStatusRecord status{};
            status.size = sizeof status;
            for (DWORD i = 0; i < count && i < list.size(); ++i) {
                // Being listed is not enough: the connection counts only when its
                // own state, asked now, is connected.
                if (calls.getConnectStatus(list[i].handle, reinterpret_cast<LPRASCONNSTATUSA>(&status)) ==
                        ERROR_SUCCESS &&
                    status.state == RASCS_Connected)
                    return true;
            }
            return false;
        }
    } catch (const std::bad_alloc&) {
        // A list that cannot be had reads as no connection, like any other failure.
    }
    return false;
}

} // namespace morvale
