#!/usr/bin/env bash
# Checks the Windows installer under Wine, as an IT department would deploy it:
#
#   msi_check.sh <prefix> <morvale.msi> <morvale.wxs> <stage folder> <version> <objdump>
#
# The package's tables are read back; then it is installed silently per machine,
# the installed morvale.exe is checked to carry no debug information and no
# symbols, only the link to the debug file that the build keeps beside it,
# the installed program is started on a virtual display and closed with Esc, a
# package of the next version replaces it in place, the older package is refused
# over the newer one, and uninstalling leaves nothing behind. The stage folder
# holds the morvale.exe and icon.ico the package was built from.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$here/../..
prefix=$1 msi=$2 wxs=$3 stage=$4 version=$5 objdump=$6
# shellcheck source=../../scripts/virtual_display.sh
source "$top/scripts/virtual_display.sh"
# shellcheck source=../../scripts/run_kit.sh
source "$top/scripts/run_kit.sh"
run_kit_begin msi-check "$prefix"
export LC_ALL=zh_CN.UTF-8
wine_run() { "$top/scripts/wine-run.sh" "$prefix" "$@"; }
# msiexec's status as Linux sees it (cut to 8 bits).
msiexec_status() {
    local status=0
    wine_run msiexec "$@" /qn >"$work/msiexec.out" 2>&1 || status=$?
    echo "$status"
}
windows_path() { WINEPREFIX=$prefix winepath -w "$1" 2>/dev/null; }
uninstall_entries() {
    wine_run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r'
}
# "name version publisher" of every uninstall entry named Morvale.
morvale_entries() {
    uninstall_entries | awk '
        /^HKEY/ { if (name == "Morvale") print name, shown, publisher; name = shown = publisher = "" }
        $1 == "DisplayName" { name = $3 } $1 == "DisplayVersion" { shown = $3 } $1 == "Publisher" { publisher = $3 }
        END { if (name == "Morvale") print name, shown, publisher }'
}
installed=$prefix/drive_c/"Program Files"/Morvale/morvale.exe
shortcuts() { find "$prefix/drive_c" -path '*Start Menu*' -iname 'Morvale.lnk' 2>/dev/null; }

# --- The package's tables ---------------------------------------------------
property() { msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' -v p="$1" '$1 == p { print $2 }'; }
[[ $(property ALLUSERS) == 1 ]] || fail "the package does not install per machine"
[[ $(property ProductVersion) == "$version" ]] || fail "the package's version is $(property ProductVersion)"
[[ $(property Manufacturer) == Morvale ]] || fail "the package names no publisher"
[[ $(property ARPPRODUCTICON) == morvale.ico ]] || fail "the uninstall entry has no icon"
msiinfo export "$msi" Shortcut | tr -d '\r' |
    awk -F'\t' '$1 == "MorvaleShortcut" && $2 == "ProgramMenuFolder" && $5 == "[INSTALLDIR]morvale.exe" &&
                $9 == "morvale.ico" { found = 1 } END { exit !found }' ||
    fail "no Start menu shortcut to the program with its icon"
[[ $(msiinfo export "$msi" Upgrade) == *WIX_UPGRADE_DETECTED* ]] || fail "the package replaces no older version"

# The next version, made as a release would be; wixl only warns about what it
# does not understand, so any warning fails.
IFS=. read -r major minor patch <<<"$version"
next=$major.$minor.$((patch + 1))
(cd "$stage" && wixl -a x86 -D "Version=$next" -o "$work/next.msi" "$wxs") 2>"$work/wixl.err" ||
    fail "wixl failed: $(cat "$work/wixl.err")"
! grep -qi warn "$work/wixl.err" || fail "wixl warned: $(cat "$work/wixl.err")"

# --- Install, start, upgrade, refuse the older one, uninstall ----------------
stop_wine "$prefix"
vd_start
msi_win=$(windows_path "$msi")
next_win=$(windows_path "$work/next.msi")

status=$(msiexec_status /i "$msi_win")
((status == 0)) || fail "installing ended with status $status: $(cat "$work/msiexec.out")"
cmp -s "$installed" "$stage/morvale.exe" || fail "morvale.exe is not in Program Files"
# What users run is stripped: no DWARF sections, no symbol table; the link names
# the file that holds them in the build. objdump is read in the C locale, whose
# words the checks look for.
sections=$(LC_ALL=C "$objdump" -h "$installed") || fail "objdump cannot read the installed morvale.exe"
debug_sections=$(awk '$2 ~ /^\.(debug|zdebug|stab)/ { print $2 }' <<<"$sections" | tr '\n' ' ')
[[ -z $debug_sections ]] || fail "the installed morvale.exe carries debug information: $debug_sections"
symbols=$(LC_ALL=C "$objdump" -t "$installed") || fail "objdump cannot read the installed morvale.exe's symbols"
grep -qx 'no symbols' <<<"$symbols" || fail "the installed morvale.exe carries a symbol table"
[[ $(awk '$2 == ".gnu_debuglink"' <<<"$sections") ]] || fail "the installed morvale.exe links no debug file"
[[ -n $(shortcuts) ]] || fail "no Start menu shortcut"
[[ $(morvale_entries) == "Morvale $version Morvale" ]] ||
    fail "the uninstall entry reads '$(morvale_entries)', not 'Morvale $version Morvale'"

# The installed program on its own: it opens its window and Esc ends it with 0.
wine_run "$(windows_path "$installed")" >"$work/program.out" 2>&1 &
program_pid=$!
vd_track "$program_pid"
wid=$(vd_find_window 60) || fail "the installed program showed no window"
vd_close_with_escape "$wid" "$program_pid" 15 || fail "Esc did not end the installed program"
((vd_exit_status == 0)) || fail "the installed program ended with status $vd_exit_status"

status=$(msiexec_status /i "$next_win")
((status == 0)) || fail "upgrading ended with status $status"
[[ $(morvale_entries) == "Morvale $next Morvale" ]] ||
    fail "after the upgrade the uninstall entries read '$(morvale_entries)', not one of $next"
[[ -f $installed ]] || fail "the upgrade left no morvale.exe"

status=$(msiexec_status /i "$msi_win")
((status != 0)) || fail "the older package went over the newer one"
[[ $(morvale_entries) == "Morvale $next Morvale" ]] || fail "the refused downgrade changed the uninstall entry"

status=$(msiexec_status /x "$next_win")
((status == 0)) || fail "uninstalling ended with status $status"
[[ ! -e $installed ]] || fail "morvale.exe is still there after uninstalling"
[[ -z $(shortcuts) ]] || fail "the Start menu shortcut is still there after uninstalling"
[[ -z $(morvale_entries) ]] || fail "the uninstall entry is still there after uninstalling"
echo "msi-check: installed, started, upgraded to $next, refused $version over it, and uninstalled"
