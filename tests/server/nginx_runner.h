#pragma once
// An nginx started by a test from one of the shipped example configurations,
// moved onto loopback ports the test chooses.

#include "support/child_process.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace morvale::testing {

/// A running nginx with its own prefix folder; stopped and removed on destruction.
class NginxRunner {
public:
    /// Starts nginx with the server block of `example` (a conf.d file), its
    /// upstream addresses replaced as `addresses` says ("127.0.0.1:8601" ->
    /// "127.0.0.1:41234"), listening on 127.0.0.1 only. Each replaced address must
    /// occur in the example, outside comments, exactly once. On failure, error()
    /// says why.
    NginxRunner(const std::filesystem::path& example, const std::map<std::string, std::string>& addresses);
    ~NginxRunner();
    NginxRunner(const NginxRunner&) = delete;
    NginxRunner& operator=(const NginxRunner&) = delete;

    /// The port nginx listens on; 0 when it did not start.
    std::uint16_t port() const { return m_port; }
    /// Why nginx did not start (with its error log), or empty.
    const std::string& error() const { return m_error; }

private:
    bool startOnce(const std::string& serverBlock);
    void stop();

    std::filesystem::path m_prefix;
    std::unique_ptr<ChildProcess> m_nginx;
    std::uint16_t m_port = 0;
    std::string m_error;
};

/// Where nginx is installed, or empty when it is not.
std::string nginxExecutable();

} // namespace morvale::testing
