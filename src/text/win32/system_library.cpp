#include "text/win32/system_library.h"

#include <string>

namespace morvale {

HMODULE loadSystemLibrary(const wchar_t* fileName)
{
    // The full path: a DLL of the same name beside the program is never taken.
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + fileName;
    return LoadLibraryW(path.c_str());
}

bool systemLibraryLoaded(const wchar_t* fileName)
{
    return GetModuleHandleW(fileName) != nullptr;
}

} // namespace morvale
