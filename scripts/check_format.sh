#!/usr/bin/env bash
# Checks the formatting of the files a change touches:
#
#   scripts/check_format.sh [REF]     the files changed since HEAD's merge-base with
#                                     REF (default main), uncommitted changes included;
#                                     on REF itself, or where there is no REF, the
#                                     files the last commit changed
#   scripts/check_format.sh --all     every tracked file
#
# C++ files (.cpp, .h) must be as clang-format writes them (.clang-format); shell
# scripts indent by four spaces (.editorconfig); no source file has trailing
# blanks or lacks its final newline. Prints each file that differs and how to fix
# it; exits 1 if any does.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

if [[ ${1-} == --all ]]; then
    mapfile -t files < <(git ls-files)
else
    ref=${1:-main}
    base=$(git rev-parse HEAD)
    if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then
        base=$(git merge-base "$ref" HEAD)
    fi
    if [[ $base == "$(git rev-parse HEAD)" ]] && git rev-parse -q --verify HEAD^ >/dev/null; then
        base=$(git rev-parse HEAD^)
    fi
    mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" --)
fi

failures=0
complain() {
    echo "format: $1" >&2
    failures=$((failures + 1))
}

for file in "${files[@]}"; do
    [[ -f $file ]] || continue
    case $file in
    *.cpp | *.h)
        clang-format --dry-run -Werror "$file" 2>/dev/null ||
            complain "$file is not as clang-format writes it (clang-format -i $file)"
        ;;
    *.sh)
        # Four-space blocks: a line indented by two (or six, ten...) spaces is a
        # two-space block. Continuation lines may align freely, so only those
        # starting a statement are looked at; here-documents are skipped.
        awk '/<<-?[ ]*["'\'']?[A-Z_]+["'\'']?[ ]*$/ { match($0, /[A-Z_]+["'\'']?[ ]*$/); end = substr($0, RSTART, RLENGTH); gsub(/["'\'' ]/, "", end); inside = 1; next }
             inside { if ($0 == end) inside = 0; next }
             previous !~ /\\$/ && match($0, /^ +/) && RLENGTH % 4 == 2 { print FILENAME ":" NR; bad = 1 }
             { previous = $0 }
             END { exit bad }' "$file" >/dev/null ||
            complain "$file indents by two spaces, not four"
        ;;
    esac
    case $file in
    *.cpp | *.h | *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt)
        if grep -qn '[[:blank:]]$' "$file"; then complain "$file has trailing blanks"; fi
        if [[ -s $file && $(tail -c 1 "$file" | od -An -c | tr -d ' ') != '\n' ]]; then
            complain "$file lacks its final newline"
        fi
        ;;
    esac
done

if ((failures > 0)); then
    echo "format: ${failures} problem(s) in ${#files[@]} file(s) checked" >&2
    exit 1
fi
echo "format: ${#files[@]} file(s) checked, all as the house style has them"
