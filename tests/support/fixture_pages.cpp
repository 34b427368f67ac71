#include "support/fixture_pages.h"

#include "support/page_files.h"
#include "text/cp936.h"

#include <stdexcept>

namespace morvale::testing {
namespace {

using namespace std::string_view_literals;

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

std::string swapCase(std::string_view bytes)
{
    std::string out(bytes);
    for (char& c : out) {
        if (isUpper(c) || isLower(c))
            c = static_cast<char>(c ^ 0x20);
    }
    return out;
}

/// UTF-8 text to code page 936, keeping NUL bytes (a Text would end at the first).
std::string convert(std::string_view utf8)
{
    std::string out;
    for (;;) {
        const std::size_t nul = utf8.find('\0');
        out += utf8ToCp936(utf8.substr(0, nul)).view();
        if (nul == std::string_view::npos)
            return out;
        out += '\0';
        utf8.remove_prefix(nul + 1);
    }
}

/// The marker that "{name}" stands for on `page`.
std::string markerFor(const LookupPage& page, std::string_view name)
{
    const bool swapped = !name.empty() && isUpper(name.front());
    std::string role(name);
    for (char& c : role)
        c = static_cast<char>(isUpper(c) ? c ^ 0x20 : c);
    const PageMarker* marker = page.marker(role);
    if (marker == nullptr)
        throw std::invalid_argument("the " + std::string(page.name) + " page has no marker \"" + role + "\"");
    return swapped ? swapCase(marker->text.view()) : std::string(marker->text.view());
}

FixturePage fixture(const LookupPage& page, std::string_view caseName, std::string_view utf8)
{
    return {std::string(page.name) + "_" + std::string(caseName) + ".html", withMarkers(page, utf8)};
}

/// The page as morvale-lookupd serves it to a caller at `address` in `place`.
FixturePage expectedForm(const LookupPage& page, std::string_view address, std::string_view place)
{
    return {expectedPageFile(page),
            std::string(page.layout(utf8ToCp936(address), utf8ToCp936(place)).view())};
}

} // namespace

std::string withMarkers(const LookupPage& page, std::string_view utf8)
{
    std::string out;
    for (;;) {
        const std::size_t open = utf8.find('{');
        out += convert(utf8.substr(0, open));
        if (open == std::string_view::npos)
            return out;
        const std::size_t close = utf8.find('}', open);
        if (close == std::string_view::npos)
            throw std::invalid_argument("unclosed \"{\" in a fixture page");
        out += markerFor(page, utf8.substr(open + 1, close - open - 1));
        utf8.remove_prefix(close + 1);
    }
}

std::vector<FixturePage> fixturePages()
{
    // Literal text stands where the text does not play a marker's part: a near
    // miss, or bytes beyond what the cut can see.
    const LookupPage& addressPrimary = externalAddressPrimaryPage();
    const LookupPage& addressBackup = externalAddressBackupPage();
    const LookupPage& locationPrimary = locationPrimaryPage();
    const LookupPage& locationBackup = locationBackupPage();
    return {
        // Primary external-address page: "{start}", then "{lead}" (removed), the address, "{end}".
        expectedForm(addressPrimary, "203.0.113.7", "广东省深圳市 电信"),
        fixture(addressPrimary, "seven_byte_address", "<td{start}{lead}1.2.3.4{end}</center></td>"),
        fixture(addressPrimary, "fourteen_byte_address", "<td{start}{lead}10.100.200.255{end}</center></td>"),
        fixture(addressPrimary, "fifteen_byte_address", "<td{start}{lead}203.113.100.255{end}</center></td>"),
        fixture(addressPrimary, "closing_right_after_marker", "<td{start}{lead}{end}</center></td>"),
        fixture(addressPrimary, "closing_beyond_window",
                "<td{start}{lead}2001:db8::8a2e:370:7334{end}</center></td>"),
        fixture(addressPrimary, "marker_absent", "<title>0123456789{end}abcdef</title>"),
        fixture(addressPrimary, "marker_absent_no_closing", "<html><body>no address here</body></html>"),
        fixture(addressPrimary, "short_without_marker", "1.2.3{end}"),
        fixture(addressPrimary, "lead_absent", "<td{start}198.51.100.23{end}</center></td>"),
        fixture(addressPrimary, "lead_twice",
                "<title>{lead}</title><td{start}{lead}203.0.113.7{end}</center></td>"),
        fixture(addressPrimary, "marker_twice",
                "<b{start}{lead}203.0.113.7{end}</center></b><i{start}{lead}198.51.100.1{end}</center></i>"),
        fixture(addressPrimary, "nul_before_marker",
                "<title>ab{end}</title>\0<center>{lead}203.0.113.7{end}</center>"sv),
        fixture(addressPrimary, "other_case", "<TD ALIGN=CENTER{START}{LEAD}203.0.113.7{END}</CENTER></TD>"),
        fixture(addressPrimary, "empty", ""),

        // Backup external-address page: "{start}", the address, "{end}".
        expectedForm(addressBackup, "198.51.100.23", "北京市 联通"),
        fixture(addressBackup, "fourteen_byte_address", "<script>{start}10.100.200.255{end};</script>"),
        fixture(addressBackup, "fifteen_byte_address", "<script>{start}203.113.100.255{end};</script>"),
        fixture(addressBackup, "closing_right_after_marker", "<script>{start}{end};</script>"),
        fixture(addressBackup, "closing_beyond_window",
                "<script>{start}2001:db8::8a2e:370:7334{end};</script>"),
        fixture(addressBackup, "marker_absent", "<p>Your IP is: 0123456789ab{end}cdefg</p>"),
        fixture(addressBackup, "marker_absent_no_closing",
                "<html><body>no address here at all</body></html>"),
        fixture(addressBackup, "short_without_marker", "x = '1.2.3.4';"),
        fixture(addressBackup, "marker_twice",
                "<script>{start}198.51.100.23{end};{start}203.0.113.7{end};</script>"),
        fixture(addressBackup, "nul_before_marker", "<p>Your IP is: 0123{end}\0{start}198.51.100.23{end};"sv),
        fixture(addressBackup, "other_case", "<script>{START}198.51.100.23{END};</script>"),
        fixture(addressBackup, "empty", ""),

        // Primary location page: "{lead}" ... "{start}", the place, one byte, "{end}".
        expectedForm(locationPrimary, "203.0.113.7", "广东省深圳市 电信"),
        fixture(locationPrimary, "one_byte_place", "<td>{lead}1.2.3.4</td><td>{start}X {end}</table>"),
        fixture(locationPrimary, "end_at_last_byte", "<td>{lead}1.2.3.4</td><td>{start}X {end}"),
        fixture(locationPrimary, "no_trailing_byte", "<td>{lead}1.2.3.4</td><td>{start}广东省{end}</table>"),
        fixture(locationPrimary, "end_before_start",
                "<td>{lead}203.0.113.7{end}<tr><td>{start}广东省 {end}</table>"),
        fixture(locationPrimary, "end_right_behind_start", "<td>{lead}1.2.3.4</td><td>{start}{end}</table>"),
        fixture(locationPrimary, "end_one_byte_behind_start",
                "<td>{lead}1.2.3.4</td><td>{start} {end}</table>"),
        fixture(locationPrimary, "end_absent",
                "<td>{lead}1.2.3.4</td><td>{start}广东省深圳市 电信</td></table>"),
        fixture(locationPrimary, "start_absent", "<td>{lead}203.0.113.7</td><td>广东 {end}</table>"),
        fixture(locationPrimary, "start_absent_end_early", "<td>{lead}1.2.3.4{end}<td>广东 {end}</table>"),
        fixture(locationPrimary, "lead_absent",
                "<html><head></head><body><td>{start}北京市 联通 {end}</body>"),
        fixture(locationPrimary, "lead_absent_end_at_last_byte",
                "<html><head></head><body>{start}北京市 联通 {end}"),
        fixture(locationPrimary, "nul_before_lead",
                "<table>\0<tr><td>{lead}1.2.3.4</td><td>{start}广东省 {end}"sv),
        fixture(locationPrimary, "other_case",
                "<TD>{LEAD}203.0.113.7</TD><TD>{START}广东省深圳市 电信 {END}</TABLE>"),
        fixture(locationPrimary, "markers_twice",
                "<td>{lead}203.0.113.7</td><td>{start}广东省 电信 "
                "{end}<tr><td>{lead}1.2.3.4</td><td>{start}北京市 联通 {end}"),
        fixture(locationPrimary, "empty", ""),

        // Backup location page: "{lead}" and 4 bytes, ... "{start}" and 4 bytes, the place, "{end}".
        expectedForm(locationBackup, "198.51.100.23", "北京市 联通"),
        fixture(locationBackup, "end_at_last_byte",
                "<p>{lead}\"a\">1.2.3.4</span> 来自：{start}\"b\">北京市{end}"),
        fixture(locationBackup, "end_before_start",
                "<p>{lead}\"a\">198.51.100.23{end}<p>来自：{start}\"b\">北京市{end}\n"),
        fixture(locationBackup, "end_right_behind_start",
                "<p>{lead}\"a\">1.2.3.4</span> 来自：{start}\"b\">{end}\n"),
        fixture(locationBackup, "end_absent",
                "<p>{lead}\"a\">1.2.3.4</span> 来自：{start}\"b\">北京市</span></div>"),
        fixture(locationBackup, "start_absent", "<p>{lead}\"a\">198.51.100.23 北京市{end}\n"),
        fixture(locationBackup, "start_absent_end_early", "<p>{lead}\"a\">1.2.3.4{end}\n"),
        fixture(locationBackup, "lead_absent",
                "<html><head></head><body><p>来自：{start}\"b\">北京市 联通{end}\n"),
        fixture(locationBackup, "lead_absent_end_at_last_byte",
                "<html><head></head><body><p>来自：{start}\"b\">北京市 联通{end}"),
        fixture(locationBackup, "nul_before_lead",
                "<p>\0{lead}\"a\">1.2.3.4</span> 来自：{start}\"b\">北京市{end}"sv),
        fixture(locationBackup, "other_case",
                "<P>{LEAD}\"a\">198.51.100.23</SPAN> 来自：{START}\"b\">北京市 联通{END}\n"),
        fixture(locationBackup, "markers_twice",
                "<p>{lead}\"a\">198.51.100.23</span> 来自：{start}\"b\">北京市 联通{end}"
                "<p>{lead}\"a\">1.2.3.4</span> 来自：{start}\"b\">上海市{end}"),
        fixture(locationBackup, "empty", ""),
    };
}

} // namespace morvale::testing
