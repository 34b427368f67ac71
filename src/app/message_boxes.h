#pragma once
// The program's two message boxes: About and the run-time fault's error box.

#include "text/text.h"

namespace morvale {

/// The About box's text: the note that the boxes can be copied, then who made it.
Text aboutText();

/// The About box's caption.
Text aboutCaption();

/// The run-time fault's error box caption.
Text faultCaption();

/// Shows the About box: one OK, no icon, no owner, the program's windows blocked
/// until it is dismissed.
void commandAbout();

/// The run-time fault's presenter for the windowed program: an error box with one
/// OK and no owner. The main window stays usable meanwhile (dispatch is already
/// stopped), and the box returns when it is dismissed.
void presentFaultBox(const Text& boxText);

} // namespace morvale
