#pragma once
// Qt's own ways of failing to open a window, turned into start-up's one failure
// (windowCannotBeCreated in app/start_up.h), whatever reason the toolkit finds.

#include <QtGlobal>

namespace morvale {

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
