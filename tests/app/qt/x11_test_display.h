#pragma once
// An X server of a test's own, with no window manager on it, and the one word a
// window manager says to a window that such a test needs: the widths of its frame.

#include <QMargins>

#include <sys/types.h>

class QWidget;

namespace morvale::testing {

/// Starts Xvfb on a free display and points DISPLAY at it; ends it again when
/// destroyed. `started()` is false when the server did not come up.
class X11TestDisplay {
public:
    X11TestDisplay();
    ~X11TestDisplay();
    X11TestDisplay(const X11TestDisplay&) = delete;
    X11TestDisplay& operator=(const X11TestDisplay&) = delete;

    bool started() const { return m_pid > 0 && m_display >= 0; }

private:
    pid_t m_pid = -1;
    int m_display = -1;
};

/// Sets the window's _NET_FRAME_EXTENTS as a window manager does once it has
/// framed the window. Only on the xcb platform.
void reportFrameExtents(QWidget& window, QMargins frame);

} // namespace morvale::testing
