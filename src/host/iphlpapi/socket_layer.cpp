#include "host/iphlpapi/socket_layer.h"

#include "host/host_services.h"
#include "text/services.h"

#include <winsock2.h>

namespace morvale {
namespace {

/// Version 1.1 has gethostname and gethostbyname, all that the queries use.
constexpr WORD kSocketLayerVersion = MAKEWORD(1, 1);
/// The process's own start asks for the first version; every Winsock has it.
constexpr WORD kProcessSocketLayerVersion = MAKEWORD(1, 0);

// The queries run on the window's thread only.
bool g_started = false;
// Whether the process's own start succeeded, so that only a start is ever ended.
bool g_processStarted = false;

void releaseProcessSocketLayer()
{
    if (g_processStarted) {
        WSACleanup();
        g_processStarted = false;
    }
}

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
    // Winsock counts its starts; this one lasts until the process services are
    // released, whatever the queries start and end meanwhile.
    WSADATA data{};
    g_processStarted = WSAStartup(kProcessSocketLayerVersion, &data) == 0;
    registerServiceRelease(releaseProcessSocketLayer);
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
