#pragma once
// The single-lookup commands of the buttons 按钮4, 按钮5 and 按钮2.

#include "lookup/result_boxes.h"

namespace morvale {

void commandExternalAddressBackup(ResultBoxes& boxes);
void commandLocationPrimary(ResultBoxes& boxes);
void commandLocationBackup(ResultBoxes& boxes);

} // namespace morvale
