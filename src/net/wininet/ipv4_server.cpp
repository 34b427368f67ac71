#include "net/wininet/ipv4_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace morvale {
namespace {

// Winsock counts its starts; this pair keeps the look-up independent of whoever
// else started it, and costs nothing while the process holds it started anyway.
class SocketLayerUse {
public:
    SocketLayerUse() { m_started = WSAStartup(MAKEWORD(2, 2), &m_data) == 0; }
    ~SocketLayerUse()
    {
        if (m_started)
            WSACleanup();
    }
    SocketLayerUse(const SocketLayerUse&) = delete;
    SocketLayerUse& operator=(const SocketLayerUse&) = delete;
    bool started() const { return m_started; }

private:
    WSADATA m_data{};
    bool m_started = false;
};

} // namespace

std::optional<std::string> ipv4AddressOf(const std::string& host)
{
    const SocketLayerUse socketLayer;
    if (!socketLayer.started() || host.empty())
        return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    std::optional<std::string> address;
    char text[NI_MAXHOST];
    if (getnameinfo(found->ai_addr, static_cast<int>(found->ai_addrlen), text, sizeof text, nullptr, 0,
                    NI_NUMERICHOST) == 0)
        address = text;
    freeaddrinfo(found);
    return address;
}

std::string hostFieldOf(const ParsedUrl& url)
{
    const INTERNET_PORT defaultPort =
        url.scheme == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    return url.port == defaultPort ? url.host : url.host + ":" + std::to_string(url.port);
}

} // namespace morvale
