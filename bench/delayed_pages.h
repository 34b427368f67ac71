#pragma once
// The loopback page server of the network benchmarks: it answers the primary
// external-address page and the primary location page with the lookup tests'
// fixture pages, each only after a delay, as a server across a network does.

#include "lookup/lookup_hosts.h"
#include "support/http_test_server.h"
#include "text/text.h"

#include <chrono>

namespace morvale::bench {

/// The delay that stands for a server across a network: a round trip plus the
/// server's own time, typical of a lookup service in the same country.
inline constexpr std::chrono::milliseconds kNetworkDelay{20};

class DelayedPages {
public:
    /// Starts serving on a free loopback port; exits the process with a message
    /// when the fixture pages cannot be read.
    explicit DelayedPages(std::chrono::milliseconds delay);

    /// Every lookup host set to this server.
    const LookupHosts& hosts() const { return m_hosts; }
    /// The URLs that commandGetAll fetches, in its order.
    Text addressUrl() const;
    Text locationUrl() const;

private:
    testing::HttpTestServer m_server;
    LookupHosts m_hosts;
};

} // namespace morvale::bench
