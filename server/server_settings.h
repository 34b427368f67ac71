#pragma once
// What one lookup service instance is told at start.

#include "caller_address.h"

#include <cstdint>
#include <string>

namespace morvale::lookupd {

/// The client's default lookup host and port.
inline constexpr const char* kDefaultListenAddress = "127.0.0.1";
inline constexpr std::uint16_t kDefaultPort = 8600;
/// A connection over which nothing moves for this long is dropped, so a caller
/// cannot hold a connection (and its memory) open for free.
inline constexpr unsigned kDefaultTimeoutSeconds = 10;
/// A request head must be complete this long after the connection opened (or after
/// the previous answer on a kept connection): a caller trickling one byte at a time
/// never lets the idle time-out run out, so it gets a deadline of its own.
inline constexpr unsigned kDefaultHeadTimeoutSeconds = 10;
/// Open connections in all; each costs a descriptor and a small memory pool.
inline constexpr unsigned kDefaultConnectionLimit = 8192;
/// Open connections from one address (trusted proxies are exempt): generous for a
/// household or office behind one address, small beside the overall limit.
inline constexpr unsigned kDefaultPerAddressLimit = 64;

/// IPv6 callers are counted per network of this prefix length: one ordinary
/// subscriber network (a /64) holds 2^64 addresses, so a per-address count would
/// limit nothing.
inline constexpr unsigned kDefaultIpv6LimitPrefix = 64;

/// Settings of one server instance.
struct ServerSettings {
    /// Numeric IPv4 or IPv6 address to listen on.
    std::string listenAddress = kDefaultListenAddress;
    /// 0 picks a free port (see LookupServer::port()).
    std::uint16_t port = kDefaultPort;
    /// The ip2region database file; empty for none (every public place is "未知").
    std::string databasePath;
    /// Peers whose forwarding headers are believed.
    TrustedProxies trustedProxies;
    /// The one forwarding header believed from them.
    ForwardedHeader forwardedHeader = ForwardedHeader::ForwardedFor;
    /// Idle time-out: nothing received or sent for this long.
    unsigned timeoutSeconds = kDefaultTimeoutSeconds;
    /// Deadline for a whole request head (and any refused body) to arrive.
    unsigned headTimeoutSeconds = kDefaultHeadTimeoutSeconds;
    unsigned connectionLimit = kDefaultConnectionLimit;
    /// 0 means no limit per address.
    unsigned perAddressLimit = kDefaultPerAddressLimit;
    /// The prefix length under which IPv6 callers share the per-address limit.
    unsigned ipv6LimitPrefix = kDefaultIpv6LimitPrefix;
    /// Worker threads; 0 means one per processor core.
    unsigned threads = 0;
};

} // namespace morvale::lookupd
