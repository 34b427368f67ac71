#pragma once
// The WinINet calls whose use a test needs to see, behind a seam: which server a
// connection is made to, and how much each body read asks for and gets.

#include <windows.h>
#include <wininet.h>

namespace morvale {

/// InternetConnectA's shape.
using ConnectCall = HINTERNET(WINAPI*)(HINTERNET client, LPCSTR server, INTERNET_PORT port, LPCSTR userName,
                                       LPCSTR password, DWORD service, DWORD flags, DWORD_PTR context);
/// InternetQueryDataAvailable's shape.
using QueryDataCall = BOOL(WINAPI*)(HINTERNET request, LPDWORD available, DWORD flags, DWORD_PTR context);
/// InternetReadFile's shape.
using ReadFileCall = BOOL(WINAPI*)(HINTERNET request, LPVOID buffer, DWORD wanted, LPDWORD got);

/// What a fetch connects and reads its body with.
struct ExchangeCalls {
    ConnectCall connect;
    QueryDataCall queryDataAvailable;
    ReadFileCall readFile;
};

/// The calls in use: WinINet's own unless a test set others.
ExchangeCalls exchangeCalls();

/// Makes fetches go through `calls`; a null member restores WinINet's own call.
/// Set it only while no fetch runs.
void setExchangeCalls(ExchangeCalls calls);

} // namespace morvale
