#pragma once
// The program's single fatal path: show one error box, then end with status -1.

#include "text/text.h"

#include <cstddef>

namespace morvale {

/// Shows the fault's box text and returns when the user has dismissed it.
using FaultPresenter = void (*)(const Text& boxText);

/// The fixed fault text for `code` (1 and 4); empty for any other code.
Text runtimeFaultText(Int code);

/// The text of the error box: heading, then the code line and the message line
/// where present, with CR LF line breaks.
Text runtimeFaultBoxText(Int code, const Text& message);

/// Raises the fault with `code` and its entry of runtimeFaultText.
[[noreturn]] void raiseRuntimeFault(Int code);

/// Raises the fault with `message`; code 0 means the fault has no code.
[[noreturn]] void raiseRuntimeFault(const Text& message, Int code);

/// The memory fault for a request of `bytes` bytes.
[[noreturn]] void raiseAllocationFault(std::size_t bytes);

/// True once a fault has been raised; the window runs no command from then on.
bool commandDispatchStopped();

/// Installs the presenter used by later faults; nullptr restores the default,
/// which writes the box text as UTF-8 to standard error.
void setFaultPresenter(FaultPresenter presenter);

} // namespace morvale
