#include "lookup/commands.h"

#include "lookup/recipes.h"
#include "text/cp936.h"

namespace morvale {

const Text& externalAddressPrefix()
{
    return MORVALE_TEXT("你的外网IP地址是：");
}
const Text& locationPrefix()
{
    return MORVALE_TEXT("您的IP属地：");
}

void commandExternalAddressBackup(ResultBoxes& boxes, const LookupHosts& hosts)
{
    // The box is cleared first so that an old address never stands during the download.
    boxes.setBoxText(Box::编辑框5, Text());
    showResult(boxes, Box::编辑框5, externalAddressPrefix(), lookupExternalAddressBackup(hosts));
}

void commandLocationPrimary(ResultBoxes& boxes, const LookupHosts& hosts)
{
    boxes.setBoxText(Box::编辑框6, Text());
    showResult(boxes, Box::编辑框6, locationPrefix(), lookupLocationPrimary(hosts));
}

void commandLocationBackup(ResultBoxes& boxes, const LookupHosts& hosts)
{
    boxes.setBoxText(Box::编辑框3, Text());
    showResult(boxes, Box::编辑框3, locationPrefix(), lookupLocationBackup(hosts));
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
