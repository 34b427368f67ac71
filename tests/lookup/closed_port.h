#pragma once
// A loopback host:port where nothing listens, so a download from it fails at once.

#include "support/http_test_server.h"
#include "text/text.h"

namespace morvale::testing {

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
