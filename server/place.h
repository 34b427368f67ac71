#pragma once
// The place shown for a caller's address.

#include "ip_address.h"
#include "region_database.h"

#include "text/text.h"

#include <string>
#include <string_view>

namespace morvale::lookupd {

/// Joins a UTF-8 record "country|area|province|city|isp" into the shown form:
/// country, province and city, leaving out "0" fields, repeats and a name that the
/// next kept name begins with ("北京" before "北京市"), then a space and the ISP,
/// e.g. "中国广东省深圳市 电信". Empty when every field is "0".
std::string formatRegion(std::string_view record);

/// `place` without the bytes that could end a field of a page: quotes, angle
/// brackets, brackets, "&", "\\" and control bytes, and bytes from 0x80 up that
/// are not part of a two-byte character (0x80 itself, the euro sign, stays). The
/// second byte of a two-byte character is kept whatever it is.
Text withoutPageDelimiters(const Text& place);

/// The place of `address` in code page 936: "本机地址" for loopback; "局域网" for
/// private, carrier-grade NAT, link-local and unique local ranges; the database's
/// place otherwise; "未知" when there is none (no database, not found, IPv6).
/// What withoutPageDelimiters() removes is removed, so the place cannot break the
/// page around it.
Text placeOf(const IpAddress& address, const RegionDatabase* database);

} // namespace morvale::lookupd
