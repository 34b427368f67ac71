// The address-space limit as a resource limit (RLIMIT_AS) over what /proc says
// the process uses now.

#include "memory_limit.h"

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace morvale::testing {
namespace {

/// Current size of this process's address space, from /proc.
std::size_t addressSpaceBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long pages = 0;
    const int read = std::fscanf(statm, "%lu", &pages);
    std::fclose(statm);
    return read == 1 ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

bool leaveAddressSpace(std::size_t slack)
{
    const std::size_t used = addressSpaceBytes();
    const rlimit limit{used + slack, used + slack};
    return used != 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace morvale::testing
