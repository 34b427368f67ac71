#include "app/message_boxes.h"

#include "text/win32/wide_text.h"

#include <windows.h>

namespace morvale {

void commandAbout()
{
    // No owner and task-modal: every window of the program is disabled until the
    // box is dismissed. The answer is not used.
    MessageBoxW(nullptr, cp936ToWide(aboutText().view()).c_str(), cp936ToWide(aboutCaption().view()).c_str(),
                MB_OK | MB_TASKMODAL);
}

void presentFaultBox(const Text& boxText)
{
    // A command may have been running under the wait cursor.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // No owner and not task-modal: the main window stays usable meanwhile (dispatch
    // is already stopped). The box returns when it is dismissed.
    MessageBoxW(nullptr, cp936ToWide(boxText.view()).c_str(), cp936ToWide(faultCaption().view()).c_str(),
                MB_OK | MB_ICONERROR);
}

} // namespace morvale
