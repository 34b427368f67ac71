#pragma once
// The fixed marker texts of the four lookup pages and the byte offsets the recipes
// count from them. Every length is a byte count in code page 936.

#include "text/text.h"

namespace morvale::markers {

// Primary external-address page: "...><center>您的IP地址是：[203.0.113.7]..."
/// Removed from the page before the search; it stands between marker and address.
const Text& addressPrimaryLead();
/// The address follows this marker once the lead has been removed.
const Text& addressPrimaryStart();
constexpr Int kAddressPrimaryStartLength = 9;
/// Closes the address.
const Text& addressPrimaryEnd();

// Backup external-address page: "...var ipaddress = '198.51.100.23'..."
const Text& addressBackupStart();
constexpr Int kAddressBackupStartLength = 17;
const Text& addressBackupEnd();

/// A dotted IPv4 address is at most 15 bytes; the address recipes look no further.
constexpr Int kAddressWindow = 15;

// Primary location page: "您的IP是：</td><td>ADDRESS...您来自：</td><td>PLACE </td></tr>"
const Text& locationPrimaryLead();
constexpr Int kLocationPrimaryLeadLength = 19;
const Text& locationPrimaryStart();
constexpr Int kLocationPrimaryStartLength = 17;
const Text& locationPrimaryEnd();
/// The place is followed by one byte (a space on the page) before the end marker.
constexpr Int kLocationPrimaryTrailLength = 1;

// Backup location page:
// "你的IP：<span class="a">ADDRESS ... <span class="b">PLACE</span></p>"
const Text& locationBackupLead();
constexpr Int kLocationBackupLeadLength = 20;
const Text& locationBackupStart();
constexpr Int kLocationBackupStartLength = 12;
const Text& locationBackupEnd();
/// Each span marker is followed by its 4-byte class value and ">" ("\"a\">").
constexpr Int kSpanClassLength = 4;

} // namespace morvale::markers
