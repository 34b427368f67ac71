// Child processes on Windows, which has no fork. The child is the test program
// started again for the one test that is running, told through the environment
// which of that test's children it is and which inherited pipe handles are its
// channels. The test runs again in the child up to that child's ChildProcess,
// which runs the body and ends the process with the body's status; the children
// before it do nothing there. A body therefore may rely only on what the test
// does before starting it, which is the rule of the interface on every platform.

#include "support/child_process.h"
#include "support/child_process_steps.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace morvale::testing {
namespace {

/// Names the child to run and its channel handles: "<test>|<ordinal>|<handle>,...".
constexpr const wchar_t* kChildVariable = L"MORVALE_TEST_CHILD";

/// How often waiting looks at the pipes and the process again: anonymous pipes
/// cannot be waited on together with a process, so they are polled.
constexpr std::chrono::milliseconds kPollInterval{5};

/// Exit code TerminateProcess gives a child that terminate() ends; read back as
/// the "signal" that ended it, the way SIGTERM is elsewhere.
constexpr UINT kTerminatedExitCode = 0xC000013A; // STATUS_CONTROL_C_EXIT
constexpr int kTerminatedSignal = 15;            // SIGTERM's number

std::string currentTestName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test == nullptr ? std::string() : std::string(test->test_suite_name()) + "." + test->name();
}

/// Children started so far in the running test, counted in the same order in the
/// parent and in every child.
int nextOrdinal()
{
    static std::string test;
    static int count = 0;
    const std::string now = currentTestName();
    if (now != test) {
        test = now;
        count = 0;
    }
    return ++count;
}

/// What this process was started as, when it is a child.
struct ChildRole {
    std::string test;
    int ordinal = 0;
    std::vector<HANDLE> channels;
};

const ChildRole* childRole()
{
    static const ChildRole* role = [] {
        const DWORD size = GetEnvironmentVariableW(kChildVariable, nullptr, 0);
        if (size == 0)
            return static_cast<ChildRole*>(nullptr);
        std::wstring wide(size, L'\0');
        wide.resize(GetEnvironmentVariableW(kChildVariable, wide.data(), size));
        // The variable is ours and plain ASCII.
        const std::string value(wide.begin(), wide.end());
        auto* parsed = new ChildRole;
        std::istringstream in(value);
        std::string ordinal;
        std::string handles;
        std::getline(in, parsed->test, '|');
        std::getline(in, ordinal, '|');
        std::getline(in, handles);
        parsed->ordinal = std::atoi(ordinal.c_str());
        std::istringstream list(handles);
        for (std::string one; std::getline(list, one, ',');)
            parsed->channels.push_back(reinterpret_cast<HANDLE>(std::strtoull(one.c_str(), nullptr, 10)));
        // Grandchildren are children of their own test, not this one.
        SetEnvironmentVariableW(kChildVariable, nullptr);
        return parsed;
    }();
    return role;
}

void closeAll(std::vector<int>& fds)
{
    for (int& fd : fds) {
        if (fd >= 0)
            ::_close(fd);
        fd = -1;
    }
}

HANDLE processHandle(std::intptr_t process)
{
    return reinterpret_cast<HANDLE>(process);
}

/// The command line that runs `test` alone in this program.
std::wstring childCommandLine(const std::string& test)
{
    wchar_t self[MAX_PATH * 2];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    const std::wstring filter(test.begin(), test.end());
    return L"\"" + std::wstring(self, length) + L"\" --gtest_filter=" + filter;
}

/// Runs the body as this child and ends the process; never returns.
[[noreturn]] void runAsChild(const ChildProcess::Body& body, const ChildRole& role)
{
    for (HANDLE handle : role.channels)
        childChannels().push_back(::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY));
    int status = kBodyThrew;
    try {
        status = body();
    } catch (...) {
    }
    // As _exit elsewhere: no exit handlers, no flushing of the test program's streams.
    ExitProcess(static_cast<UINT>(status));
}

} // namespace

ChildProcess::ChildProcess(const Body& body, int channels)
{
    const int ordinal = nextOrdinal();
    if (const ChildRole* role = childRole(); role != nullptr) {
        if (role->test == currentTestName() && role->ordinal == ordinal)
            runAsChild(body, *role);
        // Another child of this test: the parent runs that one, not this process.
        m_startError = "not this child's turn";
        return;
    }

    std::vector<HANDLE> writeEnds;
    std::string handleList;
    const auto closeWriteEnds = [&writeEnds] {
        for (HANDLE handle : writeEnds)
            CloseHandle(handle);
    };
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    for (int i = 0; i < channels; ++i) {
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
            m_startError = "CreatePipe failed: " + std::to_string(GetLastError());
            closeAll(m_readEnds);
            closeWriteEnds();
            return;
        }
        // Only the write end goes to the child.
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        m_readEnds.push_back(
            ::_open_osfhandle(reinterpret_cast<std::intptr_t>(readEnd), _O_BINARY | _O_RDONLY));
        writeEnds.push_back(writeEnd);
        handleList += (i == 0 ? "" : ",") + std::to_string(reinterpret_cast<std::uintptr_t>(writeEnd));
    }
    m_received.resize(static_cast<std::size_t>(channels));

    const std::string test = currentTestName();
    const std::string role = test + "|" + std::to_string(ordinal) + "|" + handleList;
    SetEnvironmentVariableW(kChildVariable, std::wstring(role.begin(), role.end()).c_str());
    // The child's own test report is of no use here; what it sends comes on its channels.
    SECURITY_ATTRIBUTES nulInherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &nulInherited,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = nul;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::wstring commandLine = childCommandLine(test);
    const BOOL created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    const DWORD createError = GetLastError();
    SetEnvironmentVariableW(kChildVariable, nullptr);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    closeWriteEnds();
    if (!created) {
        m_startError = "CreateProcess failed: " + std::to_string(createError);
        closeAll(m_readEnds);
        return;
    }
    CloseHandle(process.hThread);
    m_process = reinterpret_cast<std::intptr_t>(process.hProcess);
    m_started = true;
}

ChildProcess::~ChildProcess()
{
    if (m_started) {
        if (!m_reaped)
            killAndReap();
        CloseHandle(processHandle(m_process));
    }
    closeReadEnds();
}

void ChildProcess::killAndReap()
{
    TerminateProcess(processHandle(m_process), 1);
    WaitForSingleObject(processHandle(m_process), INFINITE);
}

void ChildProcess::awaitEnd(std::chrono::milliseconds limit)
{
    WaitForSingleObject(processHandle(m_process), static_cast<DWORD>(limit.count()));
}

void ChildProcess::closeReadEnds()
{
    closeAll(m_readEnds);
}

bool ChildProcess::readSome(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool open = false;
        bool arrived = false;
        for (std::size_t channel = 0; channel < m_readEnds.size(); ++channel) {
            const int fd = m_readEnds[channel];
            if (fd < 0)
                continue;
            DWORD ready = 0;
            const auto pipe = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
            if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &ready, nullptr)) {
                // Every write end is closed: the channel has ended.
                ::_close(fd);
                m_readEnds[channel] = -1;
                arrived = true;
                continue;
            }
            open = true;
            if (ready == 0)
                continue;
            char buffer[4096];
            const int got = ::_read(fd, buffer, static_cast<unsigned>(std::min<DWORD>(ready, sizeof buffer)));
            if (got > 0) {
                m_received[channel].append(buffer, static_cast<std::size_t>(got));
                arrived = true;
            }
        }
        if (!open)
            return false;
        if (arrived || remaining(deadline).count() == 0)
            return true;
        std::this_thread::sleep_for(std::min(kPollInterval, remaining(deadline)));
    }
}

bool ChildProcess::ended()
{
    if (!m_started || m_reaped)
        return true;
    if (WaitForSingleObject(processHandle(m_process), 0) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(processHandle(m_process), &code);
    m_end = ChildEnd{};
    if (code == kTerminatedExitCode) {
        m_end.signal = kTerminatedSignal;
    } else {
        // A parent on another platform sees the low byte; the tests read statuses so.
        m_end.exited = true;
        m_end.exitStatus = static_cast<int>(code & 0xFF);
    }
    m_reaped = true;
    return true;
}

void ChildProcess::terminate()
{
    if (m_started && !m_reaped)
        TerminateProcess(processHandle(m_process), kTerminatedExitCode);
}

void sendToParent(int channel, std::string_view bytes)
{
    const int fd = channelDescriptor(channel);
    if (fd < 0)
        return;
    while (!bytes.empty()) {
        const int sent =
            ::_write(fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 16)));
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

} // namespace morvale::testing
