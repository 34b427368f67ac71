// The texts of the program's message boxes, shared by every window system.

#include "app/message_boxes.h"

#include "text/cp936.h"

namespace morvale {

Text aboutText()
{
    return concatText(MORVALE_TEXT("信息显示内容可以复制,"),
                      MORVALE_TEXT("Morvale 由 Morvale 项目的开发者编写，以自由软件发布。"));
}

Text aboutCaption()
{
    return MORVALE_TEXT("信息：");
}

Text faultCaption()
{
    return MORVALE_TEXT("错误");
}

} // namespace morvale
