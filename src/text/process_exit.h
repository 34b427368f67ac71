#pragma once
// Ending the process on the spot, for the run-time fault.

namespace morvale {

/// Ends the process at once with `status`: no static destructors, no exit
/// handlers, no window close handling. The parent sees the status cut to 8 bits
/// (-1 reads as 255).
[[noreturn]] void endProcessNow(int status);

} // namespace morvale
