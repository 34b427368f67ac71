#pragma once
// The few things the window needs from the X11 window system directly.

#include <QMargins>

#include <optional>

class QWidget;

namespace morvale {

/// The widths of the frame that the X11 window manager has put around `window`,
/// read afresh from the window's _NET_FRAME_EXTENTS; nothing before the manager
/// has said them, and nothing outside X11.
std::optional<QMargins> windowManagerFrame(const QWidget& window);

/// Asks the window manager for a frame without a sizing border or grip, with move,
/// minimise, maximise and close. Resizing stays among the window's functions only
/// because window managers offer maximising with it; MainWindow takes back any
/// other size while it is not maximised. Does nothing outside X11. Call after the
/// native window exists and before it is shown.
void keepFrameFixed(QWidget& window);

} // namespace morvale
