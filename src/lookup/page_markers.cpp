#include "lookup/page_markers.h"

#include "text/cp936.h"

namespace morvale::markers {

const Text& addressPrimaryLead()
{
    return MORVALE_TEXT("您的IP地址是：[");
}
const Text& addressPrimaryStart()
{
    return MORVALE_TEXT("><center>");
}
const Text& addressPrimaryEnd()
{
    return MORVALE_TEXT("]");
}

const Text& addressBackupStart()
{
    return MORVALE_TEXT("var ipaddress = '");
}
const Text& addressBackupEnd()
{
    return MORVALE_TEXT("'");
}

const Text& locationPrimaryLead()
{
    return MORVALE_TEXT("您的IP是：</td><td>");
}
const Text& locationPrimaryStart()
{
    return MORVALE_TEXT("您来自：</td><td>");
}
const Text& locationPrimaryEnd()
{
    return MORVALE_TEXT("</td></tr>");
}

const Text& locationBackupLead()
{
    return MORVALE_TEXT("你的IP：<span class=");
}
const Text& locationBackupStart()
{
    return MORVALE_TEXT("<span class=");
}
const Text& locationBackupEnd()
{
    return MORVALE_TEXT("</span></p>");
}

} // namespace morvale::markers
