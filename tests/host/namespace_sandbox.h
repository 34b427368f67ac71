#pragma once
// Runs part of a test in a child process that lives in fresh network, UTS and
// mount namespaces, so that it can make links, addresses, a host name and an
// /etc/hosts of its own without touching the machine's.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace morvale::testing {

/// Why this process cannot make the namespaces (not root, no unshare, no `ip`),
/// or nothing when it can. Probed once per process.
std::optional<std::string> namespaceUnavailableReason();

/// Raised inside a sandbox when preparing it fails; the test then fails with it.
class SandboxSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The child's tools for preparing its namespaces. Each throws SandboxSetupError.
class Sandbox {
public:
    explicit Sandbox(std::filesystem::path scratch) : m_scratch(std::move(scratch)) {}

    /// Runs a shell command (iproute2 is on the PATH); fails unless it exits 0.
    void run(const std::string& command) const;
    /// Sets the UTS namespace's host name.
    void setHostName(const std::string& name) const;
    /// Makes `target` (an existing file) read as `content` by bind-mounting a copy on it.
    void replaceFile(const std::filesystem::path& target, const std::string& content) const;
    /// Writes a file below the scratch directory, making its folders.
    std::filesystem::path writeScratchFile(const std::filesystem::path& relative,
                                           const std::string& content) const;
    /// The kernel's index of the link `name`.
    int ifindexOf(const std::string& name) const;
    /// Attaches this process to the existing tun (or tap) device `name` and keeps
    /// it open until the child ends, which gives the link carrier.
    void holdTunDevice(const std::string& name, bool tap) const;
    /// Waits until the link `name` shows every flag of `flags` (the kernel sets
    /// the operational state a moment after carrier comes).
    void waitForLinkFlags(const std::string& name, unsigned flags) const;

    /// A private tmpfs directory that vanishes with the child.
    const std::filesystem::path& scratch() const { return m_scratch; }

private:
    std::filesystem::path m_scratch;
};

/// What a sandboxed body gave back.
struct SandboxOutcome {
    bool ok = false;    ///< the body ran to its end
    std::string output; ///< the body's text, or why it did not finish
};

/// Runs `body` in a forked child inside new network, UTS and mount namespaces
/// (mount propagation private, /sys showing the new network namespace) and
/// returns the text that it returned.
SandboxOutcome runInSandbox(const std::function<std::string(const Sandbox&)>& body);

} // namespace morvale::testing

/// Skips the current test, with the reason, where namespaces cannot be made.
#define MORVALE_SKIP_WITHOUT_NAMESPACES()                                                                    \
    do {                                                                                                     \
        if (const auto reason = ::morvale::testing::namespaceUnavailableReason())                            \
            GTEST_SKIP() << "network namespaces unavailable: " << *reason;                                   \
    } while (false)

/// Runs `body` in a sandbox and yields its text, failing the test when it did not finish.
#define MORVALE_SANDBOX_OUTPUT(body)                                                                         \
    ([&]() {                                                                                                 \
        const auto outcome = ::morvale::testing::runInSandbox(body);                                         \
        EXPECT_TRUE(outcome.ok) << outcome.output;                                                           \
        return outcome.output;                                                                               \
    }())
