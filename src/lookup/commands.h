#pragma once
// The single-lookup commands of the buttons 按钮4, 按钮5 and 按钮2. Each clears its
// box, runs one recipe and shows the result behind a fixed prefix, also when the
// result is empty.

#include "lookup/lookup_hosts.h"
#include "lookup/result_boxes.h"

namespace morvale {

/// 按钮4: the backup external address into 编辑框5.
void commandExternalAddressBackup(ResultBoxes& boxes);
/// 按钮5: the location from the primary page into 编辑框6.
void commandLocationPrimary(ResultBoxes& boxes);
/// 按钮2: the location from the backup page into 编辑框3.
void commandLocationBackup(ResultBoxes& boxes);

/// The same commands against other hosts.
void commandExternalAddressBackup(ResultBoxes& boxes, const LookupHosts& hosts);
void commandLocationPrimary(ResultBoxes& boxes, const LookupHosts& hosts);
void commandLocationBackup(ResultBoxes& boxes, const LookupHosts& hosts);

/// The prefix shown before the external address ("你的外网IP地址是：").
const Text& externalAddressPrefix();
/// The prefix shown before a location ("您的IP属地：").
const Text& locationPrefix();

} // namespace morvale
