#pragma once
// Lookup hosts for tests: one host for every page, and a loopback host:port where
// nothing listens, so a download from it fails at once.

#include "lookup/lookup_hosts.h"
#include "support/http_test_server.h"
#include "text/text.h"

namespace morvale::testing {

/// Every page asked from `host`.
inline LookupHosts allHosts(const Text& host)
{
    return LookupHosts{host, host, host, host};
}

/// "127.0.0.1:N" for a port that a server has just given up: connections to it are
/// refused rather than left waiting.
inline Text closedLoopbackHost()
{
    HttpTestServer server;
    const std::string host = server.hostPort();
    server.stop();
    return Text(host);
}

} // namespace morvale::testing
