// Leak reports to ignore in the window tests under LeakSanitizer: fontconfig keeps
// its configuration and font caches for the life of the process by design, and
// Qt never hands them back. Our own allocations are still checked.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
