#include "host/iphlpapi/socket_layer.h"

#include "text/services.h"

#include <winsock2.h>

namespace morvale {
namespace {

/// Version 1.1 has gethostname and gethostbyname, all that the queries use.
constexpr WORD kSocketLayerVersion = MAKEWORD(1, 1);

// The queries run on the window's thread only.
bool g_started = false;

void releaseSocketLayer()
{
    if (g_started) {
        WSACleanup();
        g_started = false;
    }
}

} // namespace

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
