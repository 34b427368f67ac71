#include "app/qt/window_system.h"

#include <QGuiApplication>
#include <QWidget>

#include <array>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace morvale {
namespace {

// The Motif window manager hints, which X11 window managers read for the functions
// and decorations a window allows.
constexpr unsigned long kMwmHintsFunctions = 1UL << 0;
constexpr unsigned long kMwmHintsDecorations = 1UL << 1;
constexpr unsigned long kMwmFuncResize = 1UL << 1;
constexpr unsigned long kMwmFuncMove = 1UL << 2;
constexpr unsigned long kMwmFuncMinimize = 1UL << 3;
constexpr unsigned long kMwmFuncMaximize = 1UL << 4;
constexpr unsigned long kMwmFuncClose = 1UL << 5;
constexpr unsigned long kMwmDecorBorder = 1UL << 1;
constexpr unsigned long kMwmDecorTitle = 1UL << 3;
constexpr unsigned long kMwmDecorMenu = 1UL << 4;
constexpr unsigned long kMwmDecorMinimize = 1UL << 5;
constexpr unsigned long kMwmDecorMaximize = 1UL << 6;
/// flags, functions, decorations, input mode, status.
constexpr int kMwmHintsFields = 5;

/// _NET_FRAME_EXTENTS: left, right, top, bottom.
constexpr long kFrameExtentsFields = 4;

Display* x11Display()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->display() : nullptr;
}

} // namespace

std::optional<QMargins> windowManagerFrame(const QWidget& window)
{
    Display* display = x11Display();
    if (display == nullptr || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const Atom extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, static_cast<Window>(window.winId()), extentsAtom, 0, kFrameExtentsFields,
                           False, XA_CARDINAL, &type, &format, &count, &bytesAfter, &data);
    std::optional<QMargins> frame;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == kFrameExtentsFields) {
        // Xlib hands 32-bit items over as longs.
        const auto* extents = reinterpret_cast<const long*>(data);
        frame = QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                         static_cast<int>(extents[1]), static_cast<int>(extents[3]));
    }
    if (data != nullptr)
        XFree(data);
    return frame;
}

void keepFrameFixed(QWidget& window)
{
    Display* display = x11Display();
    if (display == nullptr)
        return;
    const auto handle = static_cast<Window>(window.winId());
    const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    const std::array<unsigned long, kMwmHintsFields> hints = {
        kMwmHintsFunctions | kMwmHintsDecorations,
        kMwmFuncResize | kMwmFuncMove | kMwmFuncMinimize | kMwmFuncMaximize | kMwmFuncClose,
        kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu | kMwmDecorMinimize | kMwmDecorMaximize,
        0,
        0,
    };
    XChangeProperty(display, handle, hintsAtom, hintsAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints.data()), kMwmHintsFields);
    XFlush(display);
}

} // namespace morvale
