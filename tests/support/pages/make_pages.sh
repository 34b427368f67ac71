#!/usr/bin/env bash
# Writes the fixture pages of the lookup tests. Each line below is
# "file name|page text in UTF-8"; the text is converted to code page 936 with iconv,
# and \0 stands for a NUL byte, \n for a line break. Run it after editing a line and
# commit the pages it writes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
while IFS='|' read -r name text; do
    [[ -z $name || $name == \#* ]] && continue
    printf '%b' "$text" | iconv -f UTF-8 -t CP936 >"$name"
done <<'PAGES'
# Primary external-address page: "><center>", then "您的IP地址是：[" (removed), the address, "]".
address_primary_expected.html|<html><body><table><tr><td align=center><center>您的IP地址是：[203.0.113.7] 来自：广东省深圳市 电信</center></td></tr></table></body></html>\n
address_primary_seven_byte_address.html|<td><center>您的IP地址是：[1.2.3.4]</center></td>
address_primary_fourteen_byte_address.html|<td><center>您的IP地址是：[10.100.200.255]</center></td>
address_primary_fifteen_byte_address.html|<td><center>您的IP地址是：[203.113.100.255]</center></td>
address_primary_closing_right_after_marker.html|<td><center>您的IP地址是：[]</center></td>
address_primary_closing_beyond_window.html|<td><center>您的IP地址是：[2001:db8::8a2e:370:7334]</center></td>
address_primary_marker_absent.html|<title>0123456789]abcdef</title>
address_primary_marker_absent_no_closing.html|<html><body>no address here</body></html>
address_primary_short_without_marker.html|1.2.3]
address_primary_lead_absent.html|<td><center>198.51.100.23]</center></td>
address_primary_lead_twice.html|<title>您的IP地址是：[</title><td><center>您的IP地址是：[203.0.113.7]</center></td>
address_primary_marker_twice.html|<b><center>您的IP地址是：[203.0.113.7]</center></b><i><center>您的IP地址是：[198.51.100.1]</center></i>
address_primary_nul_before_marker.html|<title>ab]</title>\0<center>您的IP地址是：[203.0.113.7]</center>
address_primary_other_case.html|<TD ALIGN=CENTER><CENTER>您的ip地址是：[203.0.113.7]</CENTER></TD>
address_primary_empty.html|
# Backup external-address page: "var ipaddress = '", the address, "'".
address_backup_expected.html|<script type="text/javascript">\nvar ipaddress = '198.51.100.23';\nvar ipv6 = '';\n</script>\n
address_backup_fourteen_byte_address.html|<script>var ipaddress = '10.100.200.255';</script>
address_backup_fifteen_byte_address.html|<script>var ipaddress = '203.113.100.255';</script>
address_backup_closing_right_after_marker.html|<script>var ipaddress = '';</script>
address_backup_closing_beyond_window.html|<script>var ipaddress = '2001:db8::8a2e:370:7334';</script>
address_backup_marker_absent.html|<p>Your IP is: 0123456789ab'cdefg</p>
address_backup_marker_absent_no_closing.html|<html><body>no address here at all</body></html>
address_backup_short_without_marker.html|x = '1.2.3.4';
address_backup_marker_twice.html|<script>var ipaddress = '198.51.100.23';var ipaddress = '203.0.113.7';</script>
address_backup_nul_before_marker.html|<p>Your IP is: 0123'\0var ipaddress = '198.51.100.23';
address_backup_other_case.html|<script>VAR IpAddress = '198.51.100.23';</script>
address_backup_empty.html|
# Primary location page: "您的IP是：</td><td>" ... "您来自：</td><td>", the place, one byte, "</td></tr>".
location_primary_expected.html|<table><tr><td>您的IP是：</td><td>203.0.113.7</td><td>您来自：</td><td>广东省深圳市 电信 </td></tr></table>\n
location_primary_one_byte_place.html|<td>您的IP是：</td><td>1.2.3.4</td><td>您来自：</td><td>X </td></tr></table>
location_primary_end_at_last_byte.html|<td>您的IP是：</td><td>1.2.3.4</td><td>您来自：</td><td>X </td></tr>
location_primary_no_trailing_byte.html|<td>您的IP是：</td><td>1.2.3.4</td><td>您来自：</td><td>广东省</td></tr></table>
location_primary_end_before_start.html|<td>您的IP是：</td><td>203.0.113.7</td></tr><tr><td>您来自：</td><td>广东省 </td></tr></table>
location_primary_end_right_behind_start.html|<td>您的IP是：</td><td>1.2.3.4</td><td>您来自：</td><td></td></tr></table>
location_primary_end_one_byte_behind_start.html|<td>您的IP是：</td><td>1.2.3.4</td><td>您来自：</td><td> </td></tr></table>
location_primary_end_absent.html|<td>您的IP是：</td><td>1.2.3.4</td><td>您来自：</td><td>广东省深圳市 电信</td></table>
location_primary_start_absent.html|<td>您的IP是：</td><td>203.0.113.7</td><td>广东 </td></tr></table>
location_primary_start_absent_end_early.html|<td>您的IP是：</td><td>1.2.3.4</td></tr><td>广东 </td></tr></table>
location_primary_lead_absent.html|<html><head></head><body><td>您来自：</td><td>北京市 联通 </td></tr></body>
location_primary_lead_absent_end_at_last_byte.html|<html><head></head><body>您来自：</td><td>北京市 联通 </td></tr>
location_primary_nul_before_lead.html|<table>\0<tr><td>您的IP是：</td><td>1.2.3.4</td><td>您来自：</td><td>广东省 </td></tr>
location_primary_other_case.html|<TD>您的ip是：</TD><TD>203.0.113.7</TD><TD>您来自：</TD><TD>广东省深圳市 电信 </TD></TR></TABLE>
location_primary_markers_twice.html|<td>您的IP是：</td><td>203.0.113.7</td><td>您来自：</td><td>广东省 电信 </td></tr><tr><td>您的IP是：</td><td>1.2.3.4</td><td>您来自：</td><td>北京市 联通 </td></tr>
location_primary_empty.html|
# Backup location page: "你的IP：<span class=" and 4 bytes, ... "<span class=" and 4 bytes, the place, "</span></p>".
location_backup_expected.html|<p>你的IP：<span class="a">198.51.100.23</span> 来自：<span class="b">北京市 联通</span></p>\n
location_backup_end_at_last_byte.html|<p>你的IP：<span class="a">1.2.3.4</span> 来自：<span class="b">北京市</span></p>
location_backup_end_before_start.html|<p>你的IP：<span class="a">198.51.100.23</span></p><p>来自：<span class="b">北京市</span></p>\n
location_backup_end_right_behind_start.html|<p>你的IP：<span class="a">1.2.3.4</span> 来自：<span class="b"></span></p>\n
location_backup_end_absent.html|<p>你的IP：<span class="a">1.2.3.4</span> 来自：<span class="b">北京市</span></div>
location_backup_start_absent.html|<p>你的IP：<span class="a">198.51.100.23 北京市</span></p>\n
location_backup_start_absent_end_early.html|<p>你的IP：<span class="a">1.2.3.4</span></p>\n
location_backup_lead_absent.html|<html><head></head><body><p>来自：<span class="b">北京市 联通</span></p>\n
location_backup_lead_absent_end_at_last_byte.html|<html><head></head><body><p>来自：<span class="b">北京市 联通</span></p>
location_backup_nul_before_lead.html|<p>\0你的IP：<span class="a">1.2.3.4</span> 来自：<span class="b">北京市</span></p>
location_backup_other_case.html|<P>你的ip：<SPAN CLASS="a">198.51.100.23</SPAN> 来自：<SPAN CLASS="b">北京市 联通</SPAN></P>\n
location_backup_markers_twice.html|<p>你的IP：<span class="a">198.51.100.23</span> 来自：<span class="b">北京市 联通</span></p><p>你的IP：<span class="a">1.2.3.4</span> 来自：<span class="b">上海市</span></p>
location_backup_empty.html|
PAGES

