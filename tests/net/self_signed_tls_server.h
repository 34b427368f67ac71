#pragma once
// A TLS listener on 127.0.0.1 whose certificate, made at run time, is signed by
// nobody but itself. It takes one connection, tries the handshake and keeps the
// outcome, so a test can tell a certificate refusal from any other failure.

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace morvale::testing {

class SelfSignedTlsServer {
public:
    /// Makes a key and a certificate for "127.0.0.1" and starts listening.
    SelfSignedTlsServer();
    ~SelfSignedTlsServer();
    SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
    SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

    std::uint16_t port() const { return m_port; }

    /// Waits for the handshake attempt to end (at most a few seconds) and returns
    /// how it ended: "completed", "no connection", or OpenSSL's reason text.
    std::string handshakeOutcome();

private:
    void serveOne();

    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    void* m_context = nullptr; // SSL_CTX*
    std::mutex m_mutex;
    std::string m_outcome;
    std::thread m_thread;
};

} // namespace morvale::testing
