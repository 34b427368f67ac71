#pragma once
// Start-up's one failure: a window that cannot be opened, for whatever reason the
// toolkit finds.

#include <QtGlobal>

namespace morvale {

/// Ends the process through the run-time fault "载入启动窗口失败".
[[noreturn]] void windowCannotBeCreated();

/// While it is held, a fatal message from Qt ends the process through
/// windowCannotBeCreated() instead of Qt's abort. Qt reports in this way a platform
/// plugin that is missing or cannot reach its display server and a window that no
/// screen can take, whatever the environment names as the platform. Every message
/// is first passed on to the handler that was installed before, so Qt's own
/// explanation is still written.
class WindowCreationGuard {
public:
    WindowCreationGuard();
    ~WindowCreationGuard();
    WindowCreationGuard(const WindowCreationGuard&) = delete;
    WindowCreationGuard& operator=(const WindowCreationGuard&) = delete;

    /// Gives fatal messages back to Qt's own handling; the window exists now.
    void release();

private:
    bool m_held = true;
};

} // namespace morvale
