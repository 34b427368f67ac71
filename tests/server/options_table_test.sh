#!/usr/bin/env bash
# server/deploy/README.md's option table lists exactly the options the program's
# --help lists (which come from the program's one options table), each with the
# value name --help gives it.
#   options_table_test.sh README PROGRAM
set -euo pipefail
readme=$1 program=$2
# "--name VALUE" or "--name" for each option, in order.
from_help=$("$program" --help | sed -n 's/^  \(--[a-z0-9-]*\)\( [A-Z][A-Z:_]*\)\{0,1\} .*/\1\2/p; s/^  \(--[a-z0-9-]*\)\( [A-Z][A-Z:_]*\)\{0,1\}$/\1\2/p')
from_readme=$(sed -n 's/^| `\(--[^`]*\)` |.*/\1/p' "$readme")
if [ "$from_help" != "$from_readme" ]; then
    echo "the option table of $readme differs from --help:"
    diff <(echo "$from_help") <(echo "$from_readme") || true
    exit 1
fi
