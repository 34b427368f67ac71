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

# Wine shows the window's Chinese only under a Chinese locale; the Windows
# end-to-end run, the installer check and the screenshot use zh_CN.UTF-8.
if [[ ${1:-} == windows ]] && ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
    echo "setup: making the zh_CN.UTF-8 locale"
    localedef -i zh_CN -c -f UTF-8 zh_CN.UTF-8 || locale -a | grep -qix 'zh_CN.utf8'
fi

# Further set-up steps of individual components (data files and the like).
for step in "$here"/setup.d/*.sh; do
    [ -e "$step" ] && bash "$step"
done
exit 0
