#pragma once
// The few things the window needs from the X11 window system directly.

class QWidget;

namespace morvale {

/// False when Qt would find no display to open a window on: no display named for
/// the X11 or Wayland platform, or the named X display refuses the connection.
/// Checked before the application object, which aborts the process otherwise.
bool displayReachable();

/// Asks the window manager for a frame without a sizing border or grip, with move,
/// minimise, maximise and close. Resizing stays among the window's functions only
/// because window managers offer maximising with it; MainWindow takes back any
/// other size while it is not maximised. Does nothing outside X11. Call after the
/// native window exists and before it is shown.
void keepFrameFixed(QWidget& window);

} // namespace morvale
