// The process as main runs it: the socket layer is started before the window is
// created and ended with the process services; WinINet, IP Helper and RAS are not
// loaded by the start, only by the first query that needs each. Every case runs in
// a child process of its own, which starts with none of it.

#include "app/program.h"
#include "app/win32/main_window.h"
#include "host/adapters.h"
#include "host/online.h"
#include "net/wininet/parsed_url.h"
#include "support/child_process.h"
#include "text/win32/system_library.h"

#include <gtest/gtest.h>

#include <winsock2.h>

#include <functional>
#include <string>

namespace morvale {
namespace {

/// The libraries that only a command needs.
constexpr const wchar_t* kCommandLibraries[] = {L"wininet.dll", L"iphlpapi.dll", L"rasapi32.dll"};

/// Whether Winsock is started in this process: a socket can be made only then.
bool socketLayerStarted()
{
    const SOCKET probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe == INVALID_SOCKET)
        return false;
    closesocket(probe);
    return true;
}

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

/// What the child saw when the main window was about to be created.
std::string g_atWindowCreation;

/// Sees every window this thread creates before it exists.
LRESULT CALLBACK beforeCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && g_atWindowCreation.empty()) {
        wchar_t name[64] = {};
        GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
        if (std::wstring(name) == L"MorvaleMainWindow") {
            g_atWindowCreation = "socket layer " + yesNo(socketLayerStarted());
            for (const wchar_t* library : kCommandLibraries)
                g_atWindowCreation += std::string(", loaded ") + yesNo(systemLibraryLoaded(library));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(ProcessStart, TheSocketLayerRunsFromBeforeTheWindowUntilTheProcessServicesEnd)
{
    testing::ChildProcess child(
        [] {
            testing::sendToParent(0, "at start: socket layer " + yesNo(socketLayerStarted()) + "\n");
            HHOOK hook = SetWindowsHookExW(WH_CBT, beforeCreation, nullptr, GetCurrentThreadId());
            static char name[] = "morvale";
            char* argv[] = {name, nullptr};
            const int status = runProcess(1, argv,
                                          ProgramSetup{.commands = {},
                                                       .primaryLocationHost = Text(),
                                                       .backupLocationHost = Text(),
                                                       .afterShow = [](MainWindow& window) {
                                                           PostMessageW(window.handle(), WM_CLOSE, 0, 0);
                                                       }});
            UnhookWindowsHookEx(hook);
            testing::sendToParent(0, "at window creation: " + g_atWindowCreation + "\n");
            testing::sendToParent(0, "after the end: socket layer " + yesNo(socketLayerStarted()) +
                                         ", status " + std::to_string(status) + "\n");
            return 0;
        },
        1);
    ASSERT_TRUE(child.started()) << child.startError();
    const testing::ChildEnd end = child.wait();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exitStatus, 0);
    EXPECT_EQ(child.received(0), "at start: socket layer no\n"
                                 "at window creation: socket layer yes, loaded no, loaded no, loaded no\n"
                                 "after the end: socket layer no, status 0\n");
}

TEST(ProcessStart, EachCommandLibraryIsLoadedByItsFirstQuery)
{
    struct Row {
        const char* name;
        const wchar_t* library;
        void (*firstUse)();
    };
    const Row rows[] = {
        {"WinINet, by the first fetch's URL", L"wininet.dll",
         [] { canonicalizeUrl(Text("http://127.0.0.1/")); }},
        {"IP Helper, by the first adapter query", L"iphlpapi.dll", [] { queryAdapters(); }},
        {"RAS, by the first online check", L"rasapi32.dll", [] { isOnline(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::ChildProcess child(
            [&row] {
                testing::sendToParent(0, "before " + yesNo(systemLibraryLoaded(row.library)));
                row.firstUse();
                testing::sendToParent(0, ", after " + yesNo(systemLibraryLoaded(row.library)));
                return 0;
            },
            1);
        // In a child, the other rows' children are not started: it runs its own.
        EXPECT_TRUE(child.started()) << child.startError();
        if (!child.started())
            continue;
        EXPECT_EQ(child.wait().exitStatus, 0);
        EXPECT_EQ(child.received(0), "before no, after yes");
    }
}

} // namespace
} // namespace morvale
