#include "text/services.h"

#include <array>
#include <cstddef>

namespace morvale {
namespace {

// A fixed table, so registering never allocates and releasing is safe even after
// an allocation failure. The program has only a handful of services.
constexpr std::size_t kMaxServices = 16;
std::array<ServiceRelease, kMaxServices> g_releases{};
std::size_t g_count = 0;

} // namespace

void registerServiceRelease(ServiceRelease release)
{
    for (std::size_t i = 0; i < g_count; ++i) {
        if (g_releases[i] == release)
            return;
    }
    if (release != nullptr && g_count < kMaxServices)
        g_releases[g_count++] = release;
}

void releaseServices()
{
    while (g_count > 0) {
        const ServiceRelease release = g_releases[--g_count];
        release();
    }
}

} // namespace morvale
