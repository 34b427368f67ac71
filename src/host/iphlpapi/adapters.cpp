#include "host/adapters.h"

#include "host/iphlpapi/adapter_records.h"
#include "host/iphlpapi/adapter_table.h"
#include "text/win32/system_library.h"

#include <cstddef>
#include <memory>
#include <new>

namespace morvale {

AdapterList queryAdaptersWith(const AdaptersInfoCall& call)
{
    // The size query's result code adds nothing: a size of 0 means that there is
    // no adapter or that the query failed, and either way there is nothing to list.
    ULONG size = 0;
    call(nullptr, &size);
    for (int fill = 0; fill < kMaxAdapterTableFills && size > 0; ++fill) {
        // new[] of bytes is aligned for any record the table holds.
        std::unique_ptr<std::byte[]> buffer(new (std::nothrow) std::byte[size]);
        if (!buffer)
            return {};
        auto* table = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.get());
        ULONG needed = size;
        const ULONG result = call(table, &needed);
        if (result == ERROR_SUCCESS)
            return adapterRecordsFrom(table, size / sizeof(IP_ADAPTER_INFO));
        // An adapter that appeared since the size query makes the table larger;
        // anything else leaves a buffer that must not be read.
        if (result != ERROR_BUFFER_OVERFLOW || needed <= size)
            return {};
        size = needed;
    }
    return {};
}

AdapterList queryAdapters()
{
    // IP Helper is loaded by the first query rather than with the program; where it
    // cannot be, the table cannot be had, as when the call fails.
    static const decltype(&::GetAdaptersInfo) getAdaptersInfo = [] {
        decltype(&::GetAdaptersInfo) call = nullptr;
        return findCall(loadSystemLibrary(L"iphlpapi.dll"), "GetAdaptersInfo", call) ? call : nullptr;
    }();
    return queryAdaptersWith([](PIP_ADAPTER_INFO buffer, PULONG size) -> ULONG {
        return getAdaptersInfo != nullptr ? getAdaptersInfo(buffer, size) : ERROR_NOT_SUPPORTED;
    });
}

} // namespace morvale
