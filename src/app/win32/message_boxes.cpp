#include "app/message_boxes.h"

#include "text/cp936.h"
#include "text/win32/wide_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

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
    const int answer = MessageBoxW(nullptr, cp936ToWide(boxText.view()).c_str(),
                                   cp936ToWide(faultCaption().view()).c_str(), MB_OK | MB_ICONERROR);
    if (answer != IDOK) {
        // No box could be shown (no desktop to show it on; a box with only OK
        // answers IDOK however it is dismissed): the text goes to
        // standard error instead, where a console or a log may still catch it.
        const std::string utf8 = cp936ToUtf8(boxText);
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
        std::fflush(stderr);
    }
}

} // namespace morvale
