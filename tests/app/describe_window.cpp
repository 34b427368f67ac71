// Writes the window as described_window.h describes it out as text, for the
// end-to-end scripts (shell and Python), which cannot read the header:
//
//   describe_window PRIMARY_HOST BACKUP_HOST
//
// prints one line a control, top to bottom, and one line of the focus order,
// fields separated by "|":
//
//   control|NAME|KIND|LEFT|TOP|WIDTH|HEIGHT|CAPTION|BOX|SPOKEN NAME|LABEL FOR
//   focus|NAME|NAME|...
//
// KIND is button, line, multi or label; BOX is 1 for a read-out box and 0
// otherwise. The location buttons' captions name the two hosts given.

#include "app/described_window.h"

#include <cstdio>
#include <string>

namespace {

using morvale::ControlKind;

const char* kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button:
        return "button";
    case ControlKind::SingleLineEdit:
        return "line";
    case ControlKind::MultiLineEdit:
        return "multi";
    case ControlKind::Label:
        return "label";
    }
    return "other";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: describe_window PRIMARY_HOST BACKUP_HOST\n");
        return 2;
    }
    namespace testing = morvale::testing;
    for (const testing::DescribedControl& control : testing::describedControls()) {
        const std::string caption = testing::captionWithHosts(control.caption, argv[1], argv[2]);
        std::printf("control|%s|%s|%d|%d|%d|%d|%s|%d|%s|%s\n", control.name, kindName(control.kind),
                    control.left, control.top, control.width, control.height, caption.c_str(),
                    control.box ? 1 : 0, control.spokenName, control.labelFor);
    }
    std::printf("focus");
    for (const char* name : testing::describedFocusOrder())
        std::printf("|%s", name);
    std::printf("\n");
    return 0;
}
