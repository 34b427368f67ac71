// Leak reports to ignore in the window tests under LeakSanitizer: fontconfig keeps
// its configuration and font caches for the life of the process by design, and
// Qt never hands them back; on the X11 platform QtDBus opens its session-bus
// connection once, and libdbus still holds that connection's read buffer when the
// process ends (tests/valgrind.supp names the same two). Our own allocations are
// still checked.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
