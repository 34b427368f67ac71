#pragma once
// The single-lookup commands of the buttons 按钮4, 按钮5 and 按钮2. Each clears its
// page's box, runs the page's recipe and shows the result behind the page's
// prefix, also when the result is empty.

#include "lookup/lookup_hosts.h"
#include "lookup/lookup_page.h"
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

/// Clears the box of `page`, then shows its prefix and what `lookUp` gives. The
/// box is cleared first so that an old value never stands during the download.
template <typename LookUp> void showPageResult(ResultBoxes& boxes, const LookupPage& page, LookUp&& lookUp)
{
    boxes.setBoxText(page.box, Text());
    showResult(boxes, page.box, page.prefix, lookUp());
}

} // namespace morvale
