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

} // namespace

void keepFrameFixed(QWidget& window)
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr)
        return;
    Display* display = x11->display();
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
