#pragma once
// Binding a shared library's calls at run time: the library is opened by its ABI
// name when its first call is needed, and each call the program makes is looked
// up into a struct of function pointers, typed by the library's own header.

#include <cstring>

namespace morvale {

/// Opens the shared library `soname`, bound lazily as a linked library would be:
/// only the calls made get resolved. nullptr when it cannot be loaded.
void* openDynamicLibrary(const char* soname);

/// Closes a library opened by openDynamicLibrary.
void closeDynamicLibrary(void* library);

/// The address of the function `name` in `library` or in a library it depends
/// on; nullptr when there is none.
void* dynamicSymbol(void* library, const char* name);

/// Looks up the calls of one opened library.
class DynamicSymbols {
public:
    explicit DynamicSymbols(void* library) : m_library(library) {}

    /// Sets `call` to the function `name` of the library or of a library it
    /// depends on; false when there is none.
    template <typename Call> bool operator()(const char* name, Call& call) const
    {
        void* const symbol = dynamicSymbol(m_library, name);
        // POSIX guarantees that a function's address survives the trip through void*.
        std::memcpy(&call, &symbol, sizeof call);
        return symbol != nullptr;
    }

private:
    void* m_library;
};

/// Opens `soname` and fills `calls` through `bindAll(find, calls)`, which sets each
/// call with `find(name, call)` (a DynamicSymbols) and says whether all were found.
/// The library, or nullptr when it cannot be loaded or lacks a call (it is closed
/// again then).
template <typename Calls, typename BindAll>
void* bindDynamicLibrary(const char* soname, Calls& calls, BindAll bindAll)
{
    void* const library = openDynamicLibrary(soname);
    if (library == nullptr)
        return nullptr;
    if (!bindAll(DynamicSymbols(library), calls)) {
        closeDynamicLibrary(library);
        return nullptr;
    }
    return library;
}

} // namespace morvale
