// map_timer PROGRAM [ARGS...]: starts PROGRAM on the X display in $DISPLAY and
// prints "<ms from exec to its first top-level window mapped> <peak resident set
// size in KiB> <ms from exec to the first drawing into that window> <CPU ms it
// used in all>". The program is stopped with SIGTERM a settling time after the
// map, so its first paint counts toward its peak RSS and its CPU time; idle, it
// uses next to none. The first drawing is seen through the X DAMAGE extension,
// watched on every top-level window from its creation on.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

/// Time the program gets after the map to paint and settle before it is stopped.
constexpr double kSettleSeconds = 0.5;
/// A program that maps no window within this time is reported as a failure.
constexpr double kMapTimeoutSeconds = 30.0;
/// Printed for the first drawing when none came before the program was stopped.
constexpr double kNoDrawing = -1.0;

double now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

/// Waits up to `seconds` for an X event to arrive.
bool waitForEvent(Display* display, double seconds)
{
    if (XPending(display) > 0)
        return true;
    const int fd = ConnectionNumber(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval limit{static_cast<time_t>(seconds),
                  static_cast<suseconds_t>((seconds - static_cast<long>(seconds)) * 1e6)};
    return select(fd + 1, &readable, nullptr, nullptr, &limit) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_timer PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map_timer: cannot open the display\n");
        return 1;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "map_timer: the display has no DAMAGE extension\n");
        return 1;
    }
    // Without a window manager, top-level windows are children of the root window,
    // so their CreateNotify and MapNotify arrive here.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    if (child < 0) {
        std::perror("map_timer: fork");
        return 1;
    }

    const bool verbose = std::getenv("MAP_TIMER_VERBOSE") != nullptr;
    // Every new top-level window is watched for drawing before it can be mapped,
    // so no drawing is missed; the mapped one is the one that counts.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }); // a window may go before we watch it
    Window shown = None;
    double mapped = -1;
    double drawn = kNoDrawing;
    const auto handle = [&](const XEvent& event) {
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && !event.xmap.override_redirect && mapped < 0) {
            mapped = now();
            shown = event.xmap.window;
            if (verbose) {
                char* name = nullptr;
                XFetchName(display, shown, &name);
                std::fprintf(stderr, "map_timer: mapped 0x%lx \"%s\"\n", shown, name ? name : "");
                if (name != nullptr)
                    XFree(name);
            }
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (damage.drawable == shown && drawn == kNoDrawing)
                drawn = now();
            XDamageSubtract(display, damage.damage, None, None);
        }
    };

    while (now() - start < kMapTimeoutSeconds && mapped < 0) {
        if (!waitForEvent(display, 0.1)) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "map_timer: %s ended before mapping a window\n", argv[1]);
                return 1;
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    if (mapped < 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::fprintf(stderr, "map_timer: %s mapped no window in time\n", argv[1]);
        return 1;
    }

    // The settling time, watching for the first drawing meanwhile.
    while (now() - mapped < kSettleSeconds) {
        if (!waitForEvent(display, kSettleSeconds - (now() - mapped)))
            continue;
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);
    const double cpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec)) /
                         1000.0;
    std::printf("%.1f %ld %.1f %.1f\n", (mapped - start) * 1000.0, usage.ru_maxrss,
                drawn == kNoDrawing ? kNoDrawing : (drawn - start) * 1000.0, cpuMs);
    return 0;
}
