#include "app/qt/session_bus.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvale {
namespace {

/// The variable through which libdbus and GLib find the session bus.
constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";

/// An address of a transport that neither libdbus nor GLib knows: connecting fails
/// at once, and neither starts a bus in its place, as both do when no address is
/// set (a dbus-daemon that outlives the program and a file in the home folder).
constexpr char kNoSessionBus[] = "none:";

/// Where libdbus reads this machine's id, in its order. The bus started for an X
/// display is registered under the user's name and this id.
constexpr const char* kMachineIdFiles[] = {"/var/lib/dbus/machine-id", "/etc/machine-id"};

/// A machine id is 32 hexadecimal digits.
constexpr std::size_t kMachineIdLength = 32;

/// Longest bus address read from the X display, in 32-bit units; dbus-launch reads
/// no more either.
constexpr long kMaxAddressUnits = 1024;

/// Room for getpwuid_r's strings when the system suggests no size.
constexpr long kDefaultPasswdBuffer = 16384;

/// The per-user bus of a systemd session, which libdbus and GLib find by
/// themselves where no address is set.
bool runtimeBusExists()
{
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeDir == nullptr || *runtimeDir == '\0')
        return false;
    const std::string path = std::string(runtimeDir) + "/bus";
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == getuid();
}

std::string machineId()
{
    for (const char* file : kMachineIdFiles) {
        std::ifstream in(file);
        std::string id;
        if (in >> id && id.size() == kMachineIdLength)
            return id;
    }
    return {};
}

std::string userName()
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(suggested > 0 ? suggested : kDefaultPasswdBuffer));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    return found->pw_name;
}

int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

/// The address of the bus that dbus-launch started earlier for this X display and
/// user, or empty: while it runs, it owns a selection named after the user and the
/// machine and keeps the bus address on the owner window.
std::string displayBusAddress()
{
    const std::string id = machineId();
    const std::string user = userName();
    if (id.empty() || user.empty())
        return {};
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    std::string address;
    const std::string selectionName = "_DBUS_SESSION_BUS_SELECTION_" + user + "_" + id;
    const Atom selection = XInternAtom(display, selectionName.c_str(), True);
    const Atom addressAtom = XInternAtom(display, "_DBUS_SESSION_BUS_ADDRESS", True);
    const Window owner = selection != None ? XGetSelectionOwner(display, selection) : None;
    if (owner != None && addressAtom != None) {
        // The owner may be gone by now; that only means there is no bus.
        const XErrorHandler previous = XSetErrorHandler(ignoreXError);
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, owner, addressAtom, 0, kMaxAddressUnits, False, XA_STRING, &type,
                               &format, &items, &remaining, &data) == Success &&
            data != nullptr) {
            if (type == XA_STRING && format == 8)
                address.assign(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    XCloseDisplay(display);
    return address;
}

} // namespace

void stayOnExistingSessionBus()
{
    if (std::getenv(kAddressVariable) != nullptr || runtimeBusExists())
        return;
    const std::string displayBus = displayBusAddress();
    setenv(kAddressVariable, displayBus.empty() ? kNoSessionBus : displayBus.c_str(), 1);
}

} // namespace morvale
