#include "text/posix/dynamic_library.h"

#include <dlfcn.h>

namespace morvale {

void* openDynamicLibrary(const char* soname)
{
    // Each library keeps its symbols to itself, as it would when linked.
    return ::dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
}

void closeDynamicLibrary(void* library)
{
    ::dlclose(library);
}

void* dynamicSymbol(void* library, const char* name)
{
    return ::dlsym(library, name);
}

} // namespace morvale
