#pragma once
// Leaves a test's child process only a little more address space than it uses, so
// that the next large allocation fails the way it would on a machine out of memory.

#include <cstddef>

namespace morvale::testing {

/// Limits this process's address space to what it uses now plus `slack` bytes.
/// False when the platform would not have it; the caller then reports that.
bool leaveAddressSpace(std::size_t slack);

} // namespace morvale::testing
