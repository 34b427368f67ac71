#!/usr/bin/env bash
# The libraries that only a command or the picture needs are not among the
# program's imports, which Windows loads before the program's first line runs:
#
#   program_imports.sh <objdump> <morvale.exe>
#
# WinINet, IP Helper and RAS are loaded by the first query that needs each; the
# picture is decoded without WIC or COM.
set -euo pipefail
objdump=$1 program=$2
table=$(LC_ALL=C "$objdump" -p "$program") || { echo "program-imports: objdump cannot read $program" >&2; exit 1; }
imports=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$table" | sort -u)
[[ -n $imports ]] || { echo "program-imports: $program lists no imports at all" >&2; exit 1; }
status=0
for library in wininet.dll iphlpapi.dll rasapi32.dll windowscodecs.dll ole32.dll oleaut32.dll; do
    if grep -qx "$library" <<<"$imports"; then
        echo "program-imports: $program imports $library" >&2
        status=1
    fi
done
echo "program-imports: $program imports $(tr '\n' ' ' <<<"$imports")"
exit "$status"
