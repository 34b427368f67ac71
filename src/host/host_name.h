#pragma once
// The computer's own name as the system gives it.

#include "text/text.h"

namespace morvale {

/// The host name, whole; empty only when the system call fails.
Text getHostName();

} // namespace morvale
