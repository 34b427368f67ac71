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
/// The byte length of addressPrimaryStart(), counted on from its position.
constexpr Int kAddressPrimaryStartLength = 9;
/// Closes the address.
const Text& addressPrimaryEnd();

// Backup external-address page: "...var ipaddress = '198.51.100.23'..."
/// The address follows this marker.
const Text& addressBackupStart();
/// The byte length of addressBackupStart(), counted on from its position.
constexpr Int kAddressBackupStartLength = 17;
/// Closes the address.
const Text& addressBackupEnd();

/// A dotted IPv4 address is at most 15 bytes; the address recipes look no further.
constexpr Int kAddressWindow = 15;

// Primary location page: "您的IP是：</td><td>ADDRESS...您来自：</td><td>PLACE </td></tr>"
/// The rest of the page after this marker is searched for the place.
const Text& locationPrimaryLead();
/// The byte length of locationPrimaryLead(), counted on from its position.
constexpr Int kLocationPrimaryLeadLength = 19;
/// The place follows this marker.
const Text& locationPrimaryStart();
/// The byte length of locationPrimaryStart(), counted on from its position.
constexpr Int kLocationPrimaryStartLength = 17;
/// Ends the place and its trailing byte.
const Text& locationPrimaryEnd();
/// The place is followed by one byte (a space on the page) before the end marker.
constexpr Int kLocationPrimaryTrailLength = 1;

// Backup location page:
// "你的IP：<span class="a">ADDRESS ... <span class="b">PLACE</span></p>"
/// The rest of the page after this marker and its class value is searched.
const Text& locationBackupLead();
/// The byte length of locationBackupLead(), counted on from its position.
constexpr Int kLocationBackupLeadLength = 20;
/// The place follows this marker and its class value.
const Text& locationBackupStart();
/// The byte length of locationBackupStart(), counted on from its position.
constexpr Int kLocationBackupStartLength = 12;
/// Ends the place.
const Text& locationBackupEnd();
/// Each span marker is followed by 4 bytes that are skipped: its quoted class and ">" ("\"a\">").
constexpr Int kSpanClassLength = 4;

} // namespace morvale::markers
