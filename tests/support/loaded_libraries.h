#pragma once
// Which shared libraries this process has loaded, for tests that check that a
// library is loaded only when it is first needed.

#include <link.h>

#include <string_view>

namespace morvale::testing {

/// True when a shared library whose file name is `soname` (for example
/// "libcurl.so.4") is loaded into this process.
inline bool libraryLoaded(std::string_view soname)
{
    struct Search {
        std::string_view soname;
        bool found = false;
    } search{soname};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& wanted = *static_cast<Search*>(data);
            const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const std::size_t slash = path.rfind('/');
            wanted.found =
                wanted.found || path.substr(slash == std::string_view::npos ? 0 : slash + 1) == wanted.soname;
            return wanted.found ? 1 : 0;
        },
        &search);
    return search.found;
}

} // namespace morvale::testing
