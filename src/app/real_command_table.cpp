// The real wiring of every command, kept apart from the start and end hooks so
// that a program can run the window with other commands without linking the
// lookups and local queries.

#include "app/composite_commands.h"
#include "app/message_boxes.h"
#include "app/start_up.h"
#include "lookup/commands.h"

namespace morvale {

CommandTable realCommandTable()
{
    return {
        {Command::LocalAndExternal,
         [](ResultBoxes& boxes) { commandLocalAndExternal(boxes, realLookupsAndQueries()); }},
        {Command::LocationPrimary, [](ResultBoxes& boxes) { commandLocationPrimary(boxes); }},
        {Command::ExternalAddressBackup, [](ResultBoxes& boxes) { commandExternalAddressBackup(boxes); }},
        {Command::LocationBackup, [](ResultBoxes& boxes) { commandLocationBackup(boxes); }},
        {Command::GetAll, [](ResultBoxes& boxes) { commandGetAll(boxes, realLookupsAndQueries()); }},
        {Command::About, [](ResultBoxes&) { commandAbout(); }},
    };
}

} // namespace morvale
