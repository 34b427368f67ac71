// The morvale-lookupd program: its options, exit statuses, start and orderly stop.

#include "region_database_image.h"
#include "support/raw_http.h"

#include "support/child_process.h"
#include "support/table_rows.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace morvale::lookupd {
namespace {

using testing::bodyOf;
using testing::RawConnection;
using testing::sendAndRead;
using testing::statusOf;

// Longest wait for the program to start, answer or stop; it normally takes
// milliseconds, so this only bounds a hang.
constexpr int kWaitSeconds = 20;

// A started morvale-lookupd with its standard output and error on two channels.
class Program {
public:
    /// `inChild` runs in the child before the program starts; false from it
    /// ends the child with kNotExecuted.
    explicit Program(const std::vector<std::string>& arguments, std::function<bool()> inChild = {})
        : m_child(
              [arguments, inChild] {
                  if (inChild && !inChild())
                      return kNotExecuted;
                  testing::sendToParent(kPid, std::to_string(::getpid()) + "\n");
                  ::dup2(testing::channelDescriptor(kOut), STDOUT_FILENO);
                  ::dup2(testing::channelDescriptor(kErr), STDERR_FILENO);
                  std::vector<char*> argv;
                  argv.push_back(const_cast<char*>(LOOKUPD_EXECUTABLE));
                  for (const auto& argument : arguments)
                      argv.push_back(const_cast<char*>(argument.c_str()));
                  argv.push_back(nullptr);
                  ::execv(LOOKUPD_EXECUTABLE, argv.data());
                  return kNotExecuted;
              },
              kChannels)
    {
    }

    /// Reads standard output up to the first newline.
    std::string firstLine()
    {
        m_child.readUntil(kOut, "\n", kWait);
        const std::string& out = m_child.received(kOut);
        const std::size_t end = out.find('\n');
        return end == std::string::npos ? out : out.substr(0, end + 1);
    }

    /// Waits for the exit (bounded) and returns its status, or -1 for a signal
    /// or a hang.
    int wait()
    {
        const testing::ChildEnd end = m_child.wait(kWait);
        return end.exited ? end.exitStatus : -1;
    }

    /// Everything the program wrote on its standard error or output, once it has ended.
    std::string drain(bool error)
    {
        m_child.wait(kWait);
        return m_child.received(error ? kErr : kOut);
    }

    /// Asks the program to stop, as systemd does.
    void terminate() { m_child.terminate(); }

    /// Whether the program is still running, without waiting for it.
    bool running() { return !m_child.ended(); }

    /// Sends `signal` to the program.
    void signal(int signal)
    {
        m_child.readUntil(kPid, "\n", kWait);
        ::kill(static_cast<pid_t>(std::stol(m_child.received(kPid))), signal);
    }

    /// The port of the "listening on ADDRESS:PORT" line, or 0 when none came.
    std::uint16_t listeningPort()
    {
        const std::string line = firstLine();
        if (line.rfind("morvale-lookupd: listening on ", 0) != 0)
            return 0;
        return static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
    }

private:
    enum Channel : int { kOut, kErr, kPid, kChannels };
    /// The status of a child that could not start the program, as a shell gives it.
    static constexpr int kNotExecuted = 127;
    static constexpr std::chrono::milliseconds kWait{kWaitSeconds * 1000};

    testing::ChildProcess m_child;
};

// Sets the program's descriptor limit, soft and hard.
std::function<bool()> descriptorLimit(rlim_t descriptors)
{
    return [descriptors] {
        const rlimit limit{descriptors, descriptors};
        return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    };
}

// The C library's code page conversion modules, as a minimal image lacks them.
constexpr const char* kConversionModules = "/usr/lib/x86_64-linux-gnu/gconv";

// Hides the conversion modules from the program behind an empty folder, in a
// mount namespace of its own.
bool hideConversionModules()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", kConversionModules, "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
}

struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* stdoutMentions;
    const char* stderrMentions;

    friend void PrintTo(const ExitCase& row, std::ostream* out) { *out << row.name; }
};

class ProgramExits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProgramExits, WithItsStatusAndMessage)
{
    const auto& c = GetParam();
    Program program(c.arguments);
    ASSERT_EQ(program.wait(), c.status);
    const std::string out = program.drain(false);
    const std::string err = program.drain(true);
    EXPECT_NE(out.find(c.stdoutMentions), std::string::npos) << out;
    EXPECT_NE(err.find(c.stderrMentions), std::string::npos) << err;
    if (c.status == 2) {
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "not one line: " << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramExits,
    ::testing::Values(
        ExitCase{"Help", {"--help"}, 0, "--trust-proxy CIDR", ""},
        ExitCase{"Version", {"--version"}, 0, "morvale-lookupd 0.", ""},
        ExitCase{"UnknownOption", {"--verbose"}, 2, "", "morvale-lookupd: unknown option: --verbose"},
        ExitCase{"BadListen", {"--listen", "localhost"}, 2, "", "--listen"},
        ExitCase{"BadTrustProxy", {"--trust-proxy", "10.0.0.0/99"}, 2, "", "--trust-proxy"},
        ExitCase{"TrustEveryAddress", {"--trust-proxy", "0.0.0.0/0"}, 2, "", "lets every caller forge"},
        ExitCase{"MissingDatabase",
                 {"--ip2region", "/nonexistent/ip2region.db"},
                 2,
                 "",
                 "/nonexistent/ip2region.db: No such file or directory"},
        ExitCase{"DatabaseIsADirectory", {"--ip2region", "/"}, 2, "", "cannot use the ip2region database"},
        ExitCase{"DatabaseIsNotADatabase",
                 {"--ip2region", LOOKUPD_EXECUTABLE},
                 2,
                 "",
                 "not an ip2region database"},
        ExitCase{"AddressNotLocal", {"--listen", "192.0.2.1:8600"}, 1, "", "cannot listen on 192.0.2.1"}),
    testing::RowName());

TEST(Program, ServesWithADatabaseAndStopsOnSigterm)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("lookupd-exe-" + std::to_string(::getpid()) + ".db");
    std::ofstream(path, std::ios::binary) << testing::makeRegionDatabaseImage(testing::sampleRanges());

    Program program({"--listen", "127.0.0.1:0", "--ip2region", path.string(), "--trust-proxy", "127.0.0.1"});
    const std::string line = program.firstLine();
    ASSERT_EQ(line.rfind("morvale-lookupd: listening on 127.0.0.1:", 0), 0u) << line;
    const int port = std::stoi(line.substr(line.rfind(':') + 1));
    ASSERT_GT(port, 0);

    const std::string response = sendAndRead(
        static_cast<std::uint16_t>(port), "GET /ip/index.asp HTTP/1.0\r\nX-Forwarded-For: 1.2.3.9\r\n\r\n");
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_NE(bodyOf(response).find("1.2.3.9"), std::string::npos);
    EXPECT_NE(bodyOf(response).find(utf8ToCp936("中国广东省深圳市 电信").view()), std::string::npos);

    program.terminate();
    EXPECT_EQ(program.wait(), 0);
    // Nothing about the request was logged.
    EXPECT_EQ(program.drain(true).find("1.2.3.9"), std::string::npos);
    std::filesystem::remove(path);
}

TEST(Program, EndsWhenItCannotWriteCodePage936)
{
    // Without the modules the program listened, and answered every page with an
    // empty 404, as the pages and their paths are all code page 936.
    ASSERT_TRUE(std::filesystem::exists(std::string(kConversionModules) + "/GBK.so"));
    Program program({"--listen", "127.0.0.1:0"}, hideConversionModules);
    EXPECT_EQ(program.wait(), 2);
    const std::string err = program.drain(true);
    EXPECT_NE(err.find("cannot write code page 936"), std::string::npos) << err;
    EXPECT_NE(err.find("conversion modules are missing"), std::string::npos) << err;
    EXPECT_EQ(program.drain(false), "");
}

TEST(Program, KeepsServingThroughSighup)
{
    // A hang-up is no request to stop: it ended the service with status 0, which
    // systemd's Restart=on-failure took for a wanted stop and left it down.
    Program program({"--listen", "127.0.0.1:0"});
    const std::uint16_t port = program.listeningPort();
    ASSERT_NE(port, 0);
    program.signal(SIGHUP);
    program.signal(SIGHUP);
    // Long enough for a program that took the hang-up for a stop to be gone.
    ::usleep(300 * 1000);
    ASSERT_TRUE(program.running()) << program.drain(true);
    EXPECT_EQ(statusOf(sendAndRead(port, "GET / HTTP/1.0\r\n\r\n")), 200);
    EXPECT_TRUE(program.running());
    program.terminate();
    EXPECT_EQ(program.wait(), 0);
}

TEST(Program, KeepsDescriptorsForItsThreadsUnderALowLimit)
{
    // 64 threads take about a descriptor each. With only a fixed reserve, the
    // connection limit lay above what was left: accept failed for want of a
    // descriptor, and the HTTP library retried it in a busy loop.
    constexpr rlim_t kLimit = 256;
    constexpr int kHeld = 220; // beyond what the threads leave, within the old limit
    Program program({"--listen", "127.0.0.1:0", "--threads", "64", "--max-per-address", "0"},
                    descriptorLimit(kLimit));
    const std::uint16_t port = program.listeningPort();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < kHeld; ++i) {
        const std::string source = "127.0.2." + std::to_string(1 + i % 50);
        held.push_back(std::make_unique<RawConnection>(port, source.c_str()));
    }
    // The service takes them on its own threads, up to its connection limit.
    ::usleep(500 * 1000);
    held.clear();
    bool answered = false;
    for (int attempt = 0; attempt < 100 && !answered; ++attempt) {
        answered = statusOf(sendAndRead(port, "GET / HTTP/1.0\r\n\r\n")) == 200;
        if (!answered)
            ::usleep(50 * 1000);
    }
    EXPECT_TRUE(answered);
    program.terminate();
    EXPECT_EQ(program.wait(), 0);
    const std::string err = program.drain(true);
    EXPECT_EQ(err.find("Too many open files"), std::string::npos) << err;
    EXPECT_EQ(err.find("resource limit"), std::string::npos) << err;
}

TEST(Program, RefusesToStartWhenTheDescriptorLimitLeavesNoRoomForConnections)
{
    // 64 threads and their reserve need 256 descriptors with a connection each.
    for (const auto& [limit, status] : {std::pair<rlim_t, int>{255, 2}, {256, 0}}) {
        Program program({"--listen", "127.0.0.1:0", "--threads", "64"}, descriptorLimit(limit));
        if (status == 0) {
            EXPECT_NE(program.listeningPort(), 0) << "limit " << limit;
            program.terminate();
        }
        EXPECT_EQ(program.wait(), status) << "limit " << limit;
        if (status == 2) {
            EXPECT_NE(program.drain(true).find("descriptor limit (255)"), std::string::npos);
        }
    }
}

TEST(Program, CountsConnectionsThatEndEarlyInsteadOfALineEach)
{
    // An attack ends thousands of connections early; each used to cost a line in
    // the journal. Now they are counted into one summary line (at most one a
    // minute, and one more when the service stops).
    Program program({"--listen", "127.0.0.1:0", "--head-timeout", "1"});
    const std::string line = program.firstLine();
    ASSERT_EQ(line.rfind("morvale-lookupd: listening on 127.0.0.1:", 0), 0u) << line;
    const auto port = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));

    // Callers that give up half way through their request, after the service has
    // read what they sent.
    constexpr int kGivingUp = 40;
    std::vector<std::unique_ptr<RawConnection>> givingUp;
    for (int i = 0; i < kGivingUp; ++i) {
        givingUp.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(givingUp.back()->send("GET / HTTP/1.1\r\nHost: lookup\r\nX-Half: "));
    }
    ::usleep(200 * 1000);
    givingUp.clear();
    // Callers whose heads stall past the deadline; the service closes them itself.
    constexpr int kStalled = 3;
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < kStalled; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(stalled.back()->send("GET / HTTP/1.1\r\nHost: lookup\r\nX-Stall: "));
    }
    for (auto& connection : stalled)
        EXPECT_TRUE(connection->closedWithin(kWaitSeconds));
    EXPECT_EQ(statusOf(sendAndRead(port, "GET / HTTP/1.0\r\n\r\n")), 200);

    program.terminate();
    EXPECT_EQ(program.wait(), 0);
    const std::string err = program.drain(true);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // Every connection is counted once. A caller's close that the service only
    // notices when it shuts the connection at the deadline counts as a deadline
    // close; the service's own closes never count again as the callers'.
    const auto counted = [&](const std::string& what) {
        const auto at = err.find(" " + what);
        if (at == std::string::npos)
            return 0;
        const auto start = err.find_last_of(" :,", at - 1) + 1;
        return std::stoi(err.substr(start, at - start));
    };
    const int deadline = counted("closed at the request-head deadline");
    const int byCaller = counted("closed by the caller before the request was complete");
    EXPECT_GE(deadline, kStalled) << err;
    EXPECT_EQ(deadline + byCaller, kStalled + kGivingUp) << err;
}

} // namespace
} // namespace morvale::lookupd
