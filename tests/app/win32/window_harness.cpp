#include "window_harness.h"

#include "app/described_window.h"
#include "text/cp936.h"

#include <gtest/gtest.h>

namespace morvale::testing {
namespace {

/// How long the pump sleeps between looks at an empty queue.
constexpr DWORD kPollMs = 10;

} // namespace

void pumpMessages(MainWindow* window, int* quitCode)
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            if (quitCode != nullptr)
                *quitCode = static_cast<int>(message.wParam);
            continue;
        }
        if (window != nullptr && window->filterMessage(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool pumpUntil(MainWindow* window, const std::function<bool()>& done, int* quitCode)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > kSettleMs)
            return false;
        pumpMessages(window, quitCode);
        if (!done())
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
    }
    return true;
}

void pumpFor(MainWindow* window, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        pumpMessages(window);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
    }
}

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    const int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::string utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int length = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, out.data(), needed, nullptr, nullptr);
    return out;
}

void pressKey(WORD key, bool shift)
{
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD virtualKey, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    if (shift)
        add(VK_SHIFT, false);
    add(key, false);
    add(key, true);
    if (shift)
        add(VK_SHIFT, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void WindowTest::SetUp()
{
    remake(recordingCommands(m_ran));
}

void WindowTest::remake(CommandTable commands)
{
    m_window.reset();
    pumpMessages(nullptr);
    m_window = std::make_unique<MainWindow>(std::move(commands), utf8ToCp936(kDescribedPrimaryHost),
                                            utf8ToCp936(kDescribedBackupHost), BackgroundPicture::builtIn());
    ASSERT_TRUE(m_window->created());
    m_window->show();
    SetForegroundWindow(m_window->handle());
    ASSERT_TRUE(pumpUntil(m_window.get(), [this] { return GetForegroundWindow() == m_window->handle(); }))
        << "the window did not become the foreground window";
    pumpFor(m_window.get(), 50);
}

void WindowTest::TearDown()
{
    m_window.reset();
    pumpMessages(nullptr);
}

} // namespace morvale::testing
