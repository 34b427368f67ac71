#pragma once
// The HTTP server that answers the four lookup pages.

#include "outcome.h"
#include "region_database.h"
#include "server_settings.h"

#include <cstdint>
#include <memory>

namespace morvale::lookupd {

/// The worker threads a server with `settings` runs.
unsigned workerThreads(const ServerSettings& settings);

/// One running HTTP server (libmicrohttpd, epoll, a thread pool). Requests are
/// answered from the pool's threads until stop() or destruction.
class LookupServer {
public:
    LookupServer();
    ~LookupServer();
    LookupServer(const LookupServer&) = delete;
    LookupServer& operator=(const LookupServer&) = delete;

    /// Starts listening; `database` may be null and must outlive the server. Gives
    /// the port bound, or a failure with a one-line reason when the address cannot
    /// be used.
    Outcome<std::uint16_t> start(const ServerSettings& settings, const RegionDatabase* database);

    /// The port actually bound (useful after asking for port 0); 0 when stopped.
    std::uint16_t port() const;

    /// Closes the listening socket and every connection, and joins the threads.
    void stop();

    /// The running server's internals (opaque outside its source file).
    struct State;

private:
    std::unique_ptr<State> m_state;
};

} // namespace morvale::lookupd
