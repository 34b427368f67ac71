#pragma once
// A DLL of the Windows system folder, loaded by the first call that needs it
// rather than named among the program's imports: an imported DLL is loaded,
// relocated and initialised, with the DLLs it needs in turn, before the window
// can appear, for a command that may never run.

#include <windows.h>

#include <cstring>

namespace morvale {

/// Loads `fileName` (such as L"wininet.dll") from the system folder, never from
/// the program's folder or the current one; nullptr when it cannot be loaded. The
/// library stays loaded until the process ends.
HMODULE loadSystemLibrary(const wchar_t* fileName);

/// True when `fileName` is loaded into this process now (tests look at this).
bool systemLibraryLoaded(const wchar_t* fileName);

/// Sets `call` to the export `name` of `library`; false when it has none.
template <typename Call> bool findCall(HMODULE library, const char* name, Call& call)
{
    const FARPROC found = library != nullptr ? GetProcAddress(library, name) : nullptr;
    static_assert(sizeof call == sizeof found, "a function's address");
    // Every export is a function: its address survives the trip through FARPROC.
    std::memcpy(&call, &found, sizeof call);
    return found != nullptr;
}

} // namespace morvale
