#pragma once
// WinINet, loaded by the first fetch instead of when the program starts. Every
// WinINet call of the fetch goes through here: one that names the function itself
// puts WinINet back among the program's imports.

#include <windows.h>
#include <wininet.h>

namespace morvale {

/// The WinINet calls the fetch makes.
struct WinInetLibrary {
    decltype(&::InternetOpenA) open;
    decltype(&::InternetCloseHandle) closeHandle;
    decltype(&::InternetConnectA) connect;
    decltype(&::InternetSetOptionA) setOption;
    decltype(&::InternetQueryOptionA) queryOption;
    decltype(&::InternetCanonicalizeUrlA) canonicalizeUrl;
    decltype(&::InternetCrackUrlA) crackUrl;
    decltype(&::InternetCombineUrlA) combineUrl;
    decltype(&::HttpOpenRequestA) openRequest;
    decltype(&::HttpAddRequestHeadersA) addRequestHeaders;
    decltype(&::HttpSendRequestA) sendRequest;
    decltype(&::HttpQueryInfoA) queryInfo;
    decltype(&::InternetQueryDataAvailable) queryDataAvailable;
    decltype(&::InternetReadFile) readFile;
};

/// WinINet's calls, the library loaded from the system folder by the first call
/// of this function in the process (from any thread) and kept until it ends.
/// Where WinINet cannot be loaded, or lacks one of them, every call is a stand-in
/// that fails as a call without a network does (FALSE or a null handle, last
/// error ERROR_MOD_NOT_FOUND), so a fetch gives empty bytes.
const WinInetLibrary& winInet();

} // namespace morvale
