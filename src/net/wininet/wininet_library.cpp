#include "net/wininet/wininet_library.h"

#include "text/win32/system_library.h"

namespace morvale {
namespace {

/// A call that fails without doing anything, in the shape of `Call`. Each call the
/// table holds answers failure with zero: FALSE or a null handle.
template <typename Call> struct Unavailable;
template <typename Result, typename... Arguments> struct Unavailable<Result(WINAPI*)(Arguments...)> {
    static Result WINAPI call(Arguments...)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return Result{};
    }
};

constexpr WinInetLibrary kUnavailable{
    &Unavailable<decltype(WinInetLibrary::open)>::call,
    &Unavailable<decltype(WinInetLibrary::closeHandle)>::call,
    &Unavailable<decltype(WinInetLibrary::connect)>::call,
    &Unavailable<decltype(WinInetLibrary::setOption)>::call,
    &Unavailable<decltype(WinInetLibrary::queryOption)>::call,
    &Unavailable<decltype(WinInetLibrary::canonicalizeUrl)>::call,
    &Unavailable<decltype(WinInetLibrary::crackUrl)>::call,
    &Unavailable<decltype(WinInetLibrary::combineUrl)>::call,
    &Unavailable<decltype(WinInetLibrary::openRequest)>::call,
    &Unavailable<decltype(WinInetLibrary::addRequestHeaders)>::call,
    &Unavailable<decltype(WinInetLibrary::sendRequest)>::call,
    &Unavailable<decltype(WinInetLibrary::queryInfo)>::call,
    &Unavailable<decltype(WinInetLibrary::queryDataAvailable)>::call,
    &Unavailable<decltype(WinInetLibrary::readFile)>::call,
};

WinInetLibrary load()
{
    HMODULE library = loadSystemLibrary(L"wininet.dll");
    WinInetLibrary calls{};
    const bool found = findCall(library, "InternetOpenA", calls.open) &&
                       findCall(library, "InternetCloseHandle", calls.closeHandle) &&
                       findCall(library, "InternetConnectA", calls.connect) &&
                       findCall(library, "InternetSetOptionA", calls.setOption) &&
                       findCall(library, "InternetQueryOptionA", calls.queryOption) &&
                       findCall(library, "InternetCanonicalizeUrlA", calls.canonicalizeUrl) &&
                       findCall(library, "InternetCrackUrlA", calls.crackUrl) &&
                       findCall(library, "InternetCombineUrlA", calls.combineUrl) &&
                       findCall(library, "HttpOpenRequestA", calls.openRequest) &&
                       findCall(library, "HttpAddRequestHeadersA", calls.addRequestHeaders) &&
                       findCall(library, "HttpSendRequestA", calls.sendRequest) &&
                       findCall(library, "HttpQueryInfoA", calls.queryInfo) &&
                       findCall(library, "InternetQueryDataAvailable", calls.queryDataAvailable) &&
                       findCall(library, "InternetReadFile", calls.readFile);
    // All or nothing: a fetch never mixes WinINet's handles with stand-ins.
    return found ? calls : kUnavailable;
}

} // namespace

const WinInetLibrary& winInet()
{
    // Loaded once; the fetch's exchange thread may be the one to get here first.
    static const WinInetLibrary calls = load();
    return calls;
}

} // namespace morvale
