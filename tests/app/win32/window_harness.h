#pragma once
// Helpers for the Windows window's tests: a real MainWindow on the test's display
// with commands that only note that they ran, and a message pump that treats the
// window's keys as the program's own loop does.

#include "app/command.h"
#include "app/recording_commands.h"
#include "app/win32/main_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace morvale::testing {

/// How long a test waits for the window system to deliver what it was sent.
inline constexpr DWORD kSettleMs = 3000;

/// Runs every message waiting for this thread through the window's key filter,
/// as the program's message loop does. Quit messages (a closed window posts one)
/// are noted in `quitCode` and dropped, so that later message boxes still show.
void pumpMessages(MainWindow* window, int* quitCode = nullptr);

/// Pumps until `done` holds or kSettleMs have passed; returns `done()`.
bool pumpUntil(MainWindow* window, const std::function<bool()>& done, int* quitCode = nullptr);

/// Pumps for `ms` milliseconds.
void pumpFor(MainWindow* window, DWORD ms);

/// The whole text of a window, as the ...W functions give it.
std::wstring windowText(HWND window);

/// The class name of a window.
std::wstring className(HWND window);

/// `wide` as UTF-8, for test messages.
std::string utf8(const std::wstring& wide);

/// Presses and releases `key` through the system's input queue, with Shift held
/// down around it when `shift` is set.
void pressKey(WORD key, bool shift = false);

/// A shown MainWindow with recording commands, made afresh for each test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Makes the window with `commands` instead of recording ones.
    void remake(CommandTable commands);

    HWND control(const char* name) const { return m_window->control(name); }

    std::vector<Command> m_ran;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace morvale::testing
