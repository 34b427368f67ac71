#!/usr/bin/env bash
# Builds Morvale and starts it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ ! -x build/default/src/app/morvale ]; then
  echo "start: the window is not built yet; only the libraries and tests exist." >&2
  exit 1
fi
exec build/default/src/app/morvale
