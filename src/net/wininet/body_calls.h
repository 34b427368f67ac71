#pragma once
// The two calls that read a response body, behind a seam: tests wrap them to see
// how much each read asked for and got.

#include <windows.h>
#include <wininet.h>

namespace morvale {

/// InternetQueryDataAvailable's shape.
using QueryDataCall = BOOL(WINAPI*)(HINTERNET request, LPDWORD available, DWORD flags, DWORD_PTR context);
/// InternetReadFile's shape.
using ReadFileCall = BOOL(WINAPI*)(HINTERNET request, LPVOID buffer, DWORD wanted, LPDWORD got);

/// What a fetch reads its body with.
struct BodyCalls {
    QueryDataCall queryDataAvailable;
    ReadFileCall readFile;
};

/// The calls in use: WinINet's own unless a test set others.
BodyCalls bodyCalls();

/// Makes fetches read through `calls`; a null member restores WinINet's own call.
void setBodyCalls(BodyCalls calls);

} // namespace morvale
