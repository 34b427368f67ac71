#pragma once
// The program's single fatal path: show one error box, then end with status -1.

#include "text/text.h"

#include <cstdint>

namespace morvale {

/// The code a fault carries; the error box shows its number. Codes without a name
/// here have no fixed text.
enum class FaultCode : Int {
    None = 0,           ///< the fault has no code; its box shows no code line
    IndexBeyondEnd = 1, ///< a list indexed above its count
    IndexBelowOne = 4,  ///< a list indexed below 1
};

/// Shows the fault's box text and returns when the user has dismissed it.
using FaultPresenter = void (*)(const Text& boxText);

/// The fixed fault text for `code` (IndexBeyondEnd and IndexBelowOne); empty for
/// any other code.
Text runtimeFaultText(FaultCode code);

/// The text of the error box: heading, then the code line and the message line
/// where present, with CR LF line breaks.
Text runtimeFaultBoxText(FaultCode code, const Text& message);

/// Raises the fault with `code` and its entry of runtimeFaultText.
[[noreturn]] void raiseRuntimeFault(FaultCode code);

/// Raises the fault with `message`; FaultCode::None means the fault has no code.
[[noreturn]] void raiseRuntimeFault(const Text& message, FaultCode code);

/// The memory fault for a request of `bytes` bytes.
[[noreturn]] void raiseAllocationFault(std::uint64_t bytes);

/// True once a fault has been raised; the window runs no command from then on.
bool commandDispatchStopped();

/// Installs the presenter used by later faults; nullptr restores the default,
/// which writes the box text as UTF-8 to standard error.
void setFaultPresenter(FaultPresenter presenter);

} // namespace morvale
