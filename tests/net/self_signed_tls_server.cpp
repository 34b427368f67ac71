#include "self_signed_tls_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace morvale::testing {
namespace {

// Long enough for a loopback handshake, short enough that a failed test ends soon.
constexpr int kWaitMs = 8000;
// One year: the certificate must be valid now, so only its issuer is in question.
constexpr long kValiditySeconds = 365L * 24 * 3600;

SSL_CTX* makeContext()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    bool made = key != nullptr && certificate != nullptr && context != nullptr;
    if (made) {
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), kValiditySeconds);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        // The name matches the URL, so the only fault left is the missing trust.
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* altName = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1");
        made = altName != nullptr && X509_add_ext(certificate, altName, -1) == 1 &&
               X509_sign(certificate, key, EVP_sha256()) > 0 &&
               SSL_CTX_use_certificate(context, certificate) == 1 &&
               SSL_CTX_use_PrivateKey(context, key) == 1;
        X509_EXTENSION_free(altName);
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!made) {
        SSL_CTX_free(context);
        return nullptr;
    }
    return context;
}

} // namespace

SelfSignedTlsServer::SelfSignedTlsServer()
{
    SSL_CTX* context = makeContext();
    if (context == nullptr)
        throw std::runtime_error("cannot make a self-signed certificate");
    m_context = context;

    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 4) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        SSL_CTX_free(context);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serveOne(); });
}

SelfSignedTlsServer::~SelfSignedTlsServer()
{
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listenFd);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_context));
}

std::string SelfSignedTlsServer::handshakeOutcome()
{
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard lock(m_mutex);
    return m_outcome;
}

void SelfSignedTlsServer::serveOne()
{
    std::string outcome = "no connection";
    pollfd ready = {m_listenFd, POLLIN, 0};
    if (::poll(&ready, 1, kWaitMs) == 1) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            // A receive limit so a client that never speaks cannot hold the thread.
            timeval limit{kWaitMs / 1000, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_context));
            SSL_set_fd(ssl, fd);
            ERR_clear_error();
            if (SSL_accept(ssl) == 1) {
                outcome = "completed";
            } else {
                const unsigned long error = ERR_peek_error();
                const char* reason = ERR_reason_error_string(error);
                outcome = reason != nullptr ? reason : "handshake failed";
            }
            ERR_clear_error();
            SSL_free(ssl);
            ::close(fd);
        }
    }
    const std::lock_guard lock(m_mutex);
    m_outcome = outcome;
}

} // namespace morvale::testing
