#pragma once
// What every page fetch asks for and how long and far it may go, whichever HTTP
// library carries it out. Each means (libcurl, WinINet) translates these into its
// own calls and spells none of them itself.

#include <chrono>
#include <cstddef>

namespace morvale::fetch {

/// The agent text the lookup pages are written for.
constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
/// The one header line the request adds of its own (without its line end).
constexpr const char* kAcceptHeader = "Accept: */*";
/// The media range of the request's accept list.
constexpr const char* kAcceptAny = "*/*";
/// The protocol version of every request.
constexpr const char* kHttpVersion = "HTTP/1.0";

/// The window is frozen while a fetch runs, so a host that never takes the
/// connection must not hold it long.
constexpr std::chrono::milliseconds kConnectTimeout{5000};
/// The whole fetch, name look-up, redirects and body included, ends by then for
/// hosts that accept and then stall or send a byte now and then; what arrived
/// until then is kept.
constexpr std::chrono::milliseconds kTotalTimeout{10000};
/// Enough for any real site's chain of redirects; a loop ends after this many.
constexpr int kMaxRedirects = 10;
/// Most body bytes one fetch keeps. A page the recipes read is a few kilobytes; a
/// server that sends without end must not exhaust memory, so the fetch stops here.
constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;

/// The lookup pages answer with the address the caller came from, and the window
/// shows the public IPv4 address: a lookup host whose name also has an IPv6
/// address is still asked over IPv4. A proxy, where one is configured, makes that
/// choice for the hop it makes itself.
constexpr bool kIPv4Only = true;

} // namespace morvale::fetch
