#!/bin/sh
# check_man_page.sh PAGE [PROGRAM]: PAGE must format for a terminal without a single troff
# warning; with PROGRAM, every option its --help lists must be described in PAGE.
set -eu
page=$1
warnings=$(groff -ww -z -Tutf8 -Kutf8 -man "$page" 2>&1) || { printf '%s\n' "$warnings"; exit 1; }
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings"
    exit 1
fi
[ $# -ge 2 ] || exit 0
help=$("$2" --help)
# Each option is the tag of a .TP paragraph; the page writes its hyphens as \- .
tags=$(sed 's/\\-/-/g' "$page" | awk 'previous == ".TP" { print } { previous = $0 }')
missing=0
for option in $(printf '%s\n' "$help" | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u); do
    if ! printf '%s\n' "$tags" | grep -q -- "^\.[A-Z]* *$option\b"; then
        echo "$page does not describe $option"
        missing=1
    fi
done
exit $missing
