#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Morvale:
#   setup.sh            the Linux build (packages.txt)
#   setup.sh windows    the Linux build and the Windows build under Wine as well
#                       (packages-windows.txt; adds the i386 architecture)
# Idempotent and quiet when everything is already there. Run as root.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

lists=("$here/packages.txt")
if [[ ${1:-} == windows ]]; then
  lists+=("$here/packages-windows.txt")
  # wine32 comes from the i386 architecture; a new architecture needs a fresh index.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
fi

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "${lists[@]}" | grep -v '^$')
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Further set-up steps of individual components (data files and the like).
for step in "$here"/setup.d/*.sh; do
  [ -e "$step" ] && bash "$step"
done
exit 0
