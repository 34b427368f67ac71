#pragma once
// The few things the window needs from the X11 window system directly.

class QWidget;

namespace morvale {

/// Asks the window manager for a frame without a sizing border or grip, with move,
/// minimise, maximise and close. Resizing stays among the window's functions only
/// because window managers offer maximising with it; MainWindow takes back any
/// other size while it is not maximised. Does nothing outside X11. Call after the
/// native window exists and before it is shown.
void keepFrameFixed(QWidget& window);

} // namespace morvale
