#include "lookup/commands.h"

#include "lookup/recipes.h"

namespace morvale {

namespace {

void runPageCommand(ResultBoxes& boxes, const LookupPage& page, const LookupHosts& hosts)
{
    showPageResult(boxes, page, [&] { return lookUpPage(page, hosts); });
}

} // namespace

void commandExternalAddressBackup(ResultBoxes& boxes, const LookupHosts& hosts)
{
    runPageCommand(boxes, externalAddressBackupPage(), hosts);
}

void commandLocationPrimary(ResultBoxes& boxes, const LookupHosts& hosts)
{
    runPageCommand(boxes, locationPrimaryPage(), hosts);
}

void commandLocationBackup(ResultBoxes& boxes, const LookupHosts& hosts)
{
    runPageCommand(boxes, locationBackupPage(), hosts);
}

void commandExternalAddressBackup(ResultBoxes& boxes)
{
    commandExternalAddressBackup(boxes, builtInLookupHosts());
}

void commandLocationPrimary(ResultBoxes& boxes)
{
    commandLocationPrimary(boxes, builtInLookupHosts());
}

void commandLocationBackup(ResultBoxes& boxes)
{
    commandLocationBackup(boxes, builtInLookupHosts());
}

} // namespace morvale
