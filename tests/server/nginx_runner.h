#pragma once
// An nginx started by a test from one of the shipped example configurations,
// moved onto loopback ports the test chooses.

#include "support/child_process.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace morvale::testing {

/// A running nginx with its own prefix folder; stopped and removed on destruction.
class NginxRunner {
public:
    /// Starts nginx with `example` (a conf.d file of server/deploy/) made to run
    /// here by the scripts' one rewrite of it (scripts/lookupd-kit.sh): listening
    /// on a loopback port of its own, its instances replaced by `instances`
    /// ("127.0.0.1:41234") in the order the example names them. On failure,
    /// error() says why.
    NginxRunner(const std::filesystem::path& example, const std::vector<std::string>& instances);
    ~NginxRunner();
    NginxRunner(const NginxRunner&) = delete;
    NginxRunner& operator=(const NginxRunner&) = delete;

    /// The port nginx listens on; 0 when it did not start.
    std::uint16_t port() const { return m_port; }
    /// Why nginx did not start (with its error log), or empty.
    const std::string& error() const { return m_error; }

private:
    bool startOnce(const std::filesystem::path& example, const std::vector<std::string>& instances);
    void stop();

    std::filesystem::path m_prefix;
    std::unique_ptr<ChildProcess> m_nginx;
    std::uint16_t m_port = 0;
    std::string m_error;
};

/// Where nginx is installed, or empty when it is not.
std::string nginxExecutable();

} // namespace morvale::testing
