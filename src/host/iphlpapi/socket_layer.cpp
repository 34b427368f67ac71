#include "host/iphlpapi/socket_layer.h"

#include "host/host_services.h"
#include "text/services.h"

#include <winsock2.h>

namespace morvale {
namespace {

/// The first version: every Winsock has it, and it has gethostname and
/// gethostbyname, all that the queries use.
constexpr WORD kSocketLayerVersion = MAKEWORD(1, 0);

// The start and the queries run on the window's thread only.
bool g_started = false;

void releaseSocketLayer()
{
    if (g_started) {
        WSACleanup();
        g_started = false;
    }
}

} // namespace

void initHostServices()
{
    // Started with the process, before the window, and ended when the process
    // services are released; a query after that release starts it again.
    ensureSocketLayer();
}

bool ensureSocketLayer()
{
    if (g_started)
        return true;
    WSADATA data{};
    if (WSAStartup(kSocketLayerVersion, &data) != 0)
        return false;
    g_started = true;
    registerServiceRelease(releaseSocketLayer);
    return true;
}

} // namespace morvale
