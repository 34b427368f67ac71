#include "host/namespace_sandbox.h"

#include "support/child_process.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Present in sanitizer builds only: lets the child check for leaks before _exit.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace morvale::testing {
namespace {

constexpr int kNamespaces = CLONE_NEWNET | CLONE_NEWUTS | CLONE_NEWNS;
/// The sandboxed body's text comes back on this channel.
constexpr int kReportChannel = 0;
/// Long enough for the kernel's link watcher, which may defer a state change by a second.
constexpr auto kLinkSettleLimit = std::chrono::seconds(10);
constexpr auto kLinkPollInterval = std::chrono::milliseconds(10);
/// Where iproute2 lives on Debian, whatever PATH the test runner was given.
constexpr const char* kToolPath = "PATH=/usr/sbin:/sbin:/usr/bin:/bin";

std::string errnoText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

/// Enters the namespaces; an error text on failure.
std::optional<std::string> enterNamespaces()
{
    if (unshare(kNamespaces) != 0)
        return errnoText("unshare(CLONE_NEWNET|CLONE_NEWUTS|CLONE_NEWNS)");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errnoText("making mount propagation private");
    return std::nullopt;
}

std::optional<std::string> probe()
{
    if (geteuid() != 0)
        return std::string("the test needs root to create namespaces");
    if (std::system((std::string(kToolPath) + " ip -V >/dev/null 2>&1").c_str()) != 0)
        return std::string("iproute2's `ip` command is missing");
    ChildProcess child([] { return enterNamespaces() ? 1 : 0; });
    if (!child.started())
        return child.startError();
    const ChildEnd end = child.wait();
    if (!end.exited || end.exitStatus != 0)
        return std::string("unshare of network, UTS and mount namespaces failed");
    return std::nullopt;
}

int controlSocket()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw SandboxSetupError(errnoText("socket"));
    return fd;
}

ifreq requestFor(const std::string& name)
{
    if (name.empty() || name.size() >= IFNAMSIZ)
        throw SandboxSetupError("bad interface name: " + name);
    ifreq request{};
    std::memcpy(request.ifr_name, name.c_str(), name.size());
    return request;
}

} // namespace

std::optional<std::string> namespaceUnavailableReason()
{
    static const std::optional<std::string> reason = probe();
    return reason;
}

void Sandbox::run(const std::string& command) const
{
    const std::string line = std::string(kToolPath) + " " + command + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr)
        throw SandboxSetupError(errnoText("popen"));
    std::string said;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        said += buffer;
    const int status = pclose(pipe);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw SandboxSetupError("command failed: " + command + ": " + said);
}

void Sandbox::setHostName(const std::string& name) const
{
    if (sethostname(name.data(), name.size()) != 0)
        throw SandboxSetupError(errnoText("sethostname(" + name + ")"));
}

std::filesystem::path Sandbox::writeScratchFile(const std::filesystem::path& relative,
                                                const std::string& content) const
{
    const auto path = m_scratch / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush())
        throw SandboxSetupError("cannot write " + path.string());
    return path;
}

void Sandbox::replaceFile(const std::filesystem::path& target, const std::string& content) const
{
    const auto copy = writeScratchFile("replaced" / target.relative_path(), content);
    if (mount(copy.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        throw SandboxSetupError(errnoText("bind-mounting over " + target.string()));
}

int Sandbox::ifindexOf(const std::string& name) const
{
    const unsigned index = if_nametoindex(name.c_str());
    if (index == 0)
        throw SandboxSetupError(errnoText("if_nametoindex(" + name + ")"));
    return static_cast<int>(index);
}

void Sandbox::holdTunDevice(const std::string& name, bool tap) const
{
    // Deliberately never closed: the child's exit lets go of the device.
    const int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw SandboxSetupError(errnoText("open /dev/net/tun"));
    ifreq request = requestFor(name);
    request.ifr_flags = static_cast<short>((tap ? IFF_TAP : IFF_TUN) | IFF_NO_PI);
    if (ioctl(fd, TUNSETIFF, &request) != 0)
        throw SandboxSetupError(errnoText("TUNSETIFF " + name));
}

void Sandbox::waitForLinkFlags(const std::string& name, unsigned flags) const
{
    const int fd = controlSocket();
    const auto deadline = std::chrono::steady_clock::now() + kLinkSettleLimit;
    for (;;) {
        ifreq request = requestFor(name);
        if (ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
            (static_cast<unsigned short>(request.ifr_flags) & flags) == flags)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            close(fd);
            throw SandboxSetupError("link " + name + " never showed the flags wanted");
        }
        std::this_thread::sleep_for(kLinkPollInterval);
    }
    close(fd);
}

SandboxOutcome runInSandbox(const std::function<std::string(const Sandbox&)>& body)
{
    char scratchTemplate[] = "/tmp/morvale-sandbox-XXXXXX";
    if (mkdtemp(scratchTemplate) == nullptr)
        return {false, errnoText("mkdtemp")};
    const std::filesystem::path scratch = scratchTemplate;

    ChildProcess child(
        [&] {
            prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a test runner that died
            std::string report;
            int status = 0;
            try {
                if (const auto error = enterNamespaces())
                    throw SandboxSetupError(*error);
                if (mount("morvale-scratch", scratch.c_str(), "tmpfs", 0, "mode=0700") != 0)
                    throw SandboxSetupError(errnoText("mounting the scratch tmpfs"));
                // /sys is mounted for the old network namespace; a fresh one shows ours.
                mount("sysfs", "/sys", "sysfs", 0, nullptr);
                report = body(Sandbox(scratch));
                if (__lsan_do_recoverable_leak_check != nullptr && __lsan_do_recoverable_leak_check() != 0) {
                    report = "leaks found in the sandbox (see the sanitizer report); output: " + report;
                    status = 1;
                }
            } catch (const std::exception& error) {
                report = std::string("sandbox setup failed: ") + error.what();
                status = 1;
            }
            sendToParent(kReportChannel, report);
            return status;
        },
        kReportChannel + 1);
    if (!child.started()) {
        rmdir(scratch.c_str());
        return {false, child.startError()};
    }
    const ChildEnd end = child.wait();
    rmdir(scratch.c_str());
    const std::string& output = child.received(kReportChannel);
    if (end.hung)
        return {false, "sandbox child did not end in time; " + output};
    if (!end.exited)
        return {false, "sandbox child ended by signal " + std::to_string(end.signal) + "; " + output};
    return {end.exitStatus == 0, output};
}

} // namespace morvale::testing
