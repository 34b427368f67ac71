/*
 * Starts nginx for a test from an example configuration. The constructor checks that nginx is
 * installed, makes a private prefix folder under /tmp and runs startOnce up to kStartAttempts
 * times. Each attempt picks a free loopback port, runs the kit command to write nginx.conf for
 * that port and the given instances, launches nginx as a child and polls until the port accepts a
 * connection. m_port stays 0 until an attempt succeeds, and m_error keeps the reason from the last
 * failed step. The destructor stops the child and then deletes the prefix folder with everything
 * in it.
 */
#include "nginx_runner.h"

#include "support/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace morvale::testing {

namespace {

using namespace std::chrono_literals;

// Attempts at a free port: another program may take the one picked before nginx
// binds it.
constexpr int kStartAttempts = 3;
// nginx starts in milliseconds; this only bounds a hang.
constexpr auto kStartWait = 10s;
// Bounds how long stop waits for nginx to exit after terminate.
constexpr auto kStopWait = 10s;
// Interval between checks for an exited nginx or an open port; with kStartWait of 10 s, that is at
// most about 500 checks per attempt.
constexpr auto kPollStep = 20ms;
// The status of a child that could not start nginx, as a shell gives it.
constexpr int kNotExecuted = 127;

std::uint16_t freeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

// Returns the file's whole text, or an empty string when nothing can be read, so error messages
// still form when a log is missing.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream all;
    all << file.rdbuf();
    return all.str();
}

} // namespace

// Checks three fixed install paths in order and returns the first that this process may execute;
// PATH is not searched.
std::string nginxExecutable()
{
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"}) {
        if (::access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

NginxRunner::NginxRunner(const std::filesystem::path& example, const std::vector<std::string>& instances)
{
    if (nginxExecutable().empty()) {
        m_error = "nginx is not installed (Debian package nginx, listed in scripts/packages.txt)";
        return;
    }
    // mkdtemp replaces the trailing XXXXXX in place, so folder holds the created path afterwards.
    char folder[] = "/tmp/morvale-nginx-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        m_error = "cannot make a folder for nginx";
        return;
    }
    m_prefix = folder;
    // nginx's workers run as an unprivileged user and must reach their temporary files.
    std::filesystem::permissions(
        m_prefix, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                      std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                      std::filesystem::perms::others_exec);
    // The loop stops as soon as an attempt sets m_port; if every attempt fails, m_error holds the
    // last attempt's reason.
    for (int attempt = 0; attempt < kStartAttempts && m_port == 0; ++attempt)
        startOnce(example, instances);
}

bool NginxRunner::startOnce(const std::filesystem::path& example, const std::vector<std::string>& instances)
{
    const std::uint16_t port = freeLoopbackPort();
    const std::string prefix = m_prefix.string();
    std::string command = "bash " + std::string(LOOKUPD_KIT) + " nginx_example_config " + example.string() +
                          " " + prefix + " " + std::to_string(port);
    for (const auto& instance : instances)
        command += " " + instance;
    // The command's stderr goes into the prefix so that a failure can be reported with its text.
    command += " 2>" + prefix + "/config.err";
    // Any nonzero status from the shell ends this attempt before nginx is started.
    if (std::system(command.c_str()) != 0) {
        m_error =
            "cannot make a configuration from " + example.string() + ": " + readFile(m_prefix / "config.err");
        return false;
    }

    const std::string executable = nginxExecutable();
    const std::string errorLog = prefix + "/error.log";
    const std::string config = prefix + "/nginx.conf";
    // execl returns only when it fails, so kNotExecuted becomes the child's status when nginx
    // could not be run. The flags give nginx its error log (-e), its prefix (-p) and its
    // configuration (-c).
    m_nginx = std::make_unique<ChildProcess>([&] {
        // nginx goes when the test goes, whatever happens to the test.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::execl(executable.c_str(), executable.c_str(), "-e", errorLog.c_str(), "-p", prefix.c_str(), "-c",
                config.c_str(), static_cast<char*>(nullptr));
        return kNotExecuted;
    });
    if (!m_nginx->started()) {
        m_error = "cannot start nginx: " + m_nginx->startError();
        m_nginx.reset();
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < deadline) {
        // An nginx that exits before listening, for example over a bad configuration or a port
        // taken in the meantime, ends the attempt, and its error log becomes the reason.
        if (m_nginx->ended()) {
            m_nginx.reset();
            m_error = "nginx exited at start: " + readFile(errorLog);
            return false;
        }
        // A successful connect to the chosen port counts as ready. The port is recorded, and any
        // error from an earlier attempt is cleared.
        if (RawConnection(port).connected()) {
            m_port = port;
            m_error.clear();
            return true;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    m_error = "nginx did not listen within the wait: " + readFile(errorLog);
    // Stops the child that never listened so the next attempt starts without it.
    stop();
    return false;
}

void NginxRunner::stop()
{
    if (!m_nginx)
        return;
    // A stop that takes longer than kStopWait ends in SIGKILL.
    m_nginx->terminate();
    m_nginx->wait(std::chrono::duration_cast<std::chrono::milliseconds>(kStopWait));
    m_nginx.reset();
}

// stop runs before the prefix is removed. m_prefix is empty when nginx was missing or mkdtemp
// failed, so nothing is deleted then; removal errors are ignored.
NginxRunner::~NginxRunner()
{
    stop();
    if (!m_prefix.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_prefix, ignored);
    }
}

} // namespace morvale::testing
