// The address-space limit on Windows, which has no such resource limit: a block of
// the slack's size is set aside, every other free range of the address space is
// reserved (reserved, not committed, so it costs no memory), and the block is given
// back. What the process can still allocate is that block and the room left in its
// heap.

#include "memory_limit.h"

#include <windows.h>

namespace morvale::testing {
namespace {

/// Reservations are made in these steps, largest first, so that the free space is
/// used up in few calls.
constexpr SIZE_T kLargestStep = SIZE_T{1} << 30;
/// Windows hands out address space in pieces of this size; nothing smaller is free.
constexpr SIZE_T kSmallestStep = SIZE_T{64} << 10;

} // namespace

bool leaveAddressSpace(std::size_t slack)
{
    void* kept = VirtualAlloc(nullptr, slack, MEM_RESERVE, PAGE_NOACCESS);
    if (kept == nullptr)
        return false;
    // The reservations are never released: the child ends in the fault.
    for (SIZE_T step = kLargestStep; step >= kSmallestStep; step /= 2) {
        while (VirtualAlloc(nullptr, step, MEM_RESERVE, PAGE_NOACCESS) != nullptr) {
        }
    }
    return VirtualFree(kept, 0, MEM_RELEASE) != 0;
}

} // namespace morvale::testing
