#!/usr/bin/env bash
# Assembles the root file system of the morvale-lookupd image from this machine:
# the program, exactly the shared libraries it loads, the C library's code page
# 936 conversion module, the ip2region database and a user to run as. The
# Containerfile beside this script copies it into an empty image, so building
# the image pulls nothing from a registry.
#   image-root.sh PROGRAM DATABASE CONTEXT
# leaves CONTEXT/rootfs/ and CONTEXT/Containerfile, ready for
#   podman build -t morvale-lookupd CONTEXT
set -euo pipefail
if (($# != 3)); then
    echo "usage: $0 PROGRAM DATABASE CONTEXT" >&2
    exit 2
fi
program=$1 database=$2 context=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ -x $program ]] || { echo "image-root: no program at $program" >&2; exit 1; }
[[ -r $database ]] || { echo "image-root: no database at $database" >&2; exit 1; }

root=$context/rootfs
rm -rf "$root"
mkdir -p "$root/usr/bin" "$root/usr/share/morvale-lookupd" "$root/etc"

# The program without its debugging sections, which the image has no use for.
objcopy --strip-unneeded "$program" "$root/usr/bin/morvale-lookupd"

# Every library the dynamic loader maps, the loader itself included, at the path
# the program asks for it by.
copy_file() { # FILE: copies FILE (following links) to the same path under the root
    mkdir -p "$root$(dirname "$1")"
    cp -L "$1" "$root$1"
    chmod 0644 "$root$1"
}
while read -r library; do
    copy_file "$library"
done < <(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }')
chmod 0755 "$root"/lib64/ld-linux-*.so.* 2>/dev/null || true

# The C library converts to code page 936 with a module it loads when asked;
# without it every page would be empty. The module cache names where it is.
# It lies in the gconv folder of the C library's own architecture.
libc=$(ldd "$program" | awk '$1 == "libc.so.6" { print $3 }')
gconv=/usr/lib/$(basename "$(dirname "$libc")")/gconv
[[ -r $gconv/GBK.so ]] || { echo "image-root: the C library's GBK.so conversion module is missing" >&2; exit 1; }
copy_file "$gconv/GBK.so"
copy_file "$gconv/gconv-modules.cache"

install -m 0644 "$database" "$root/usr/share/morvale-lookupd/ip2region.db"

# An unprivileged user of its own, so that tools show a name for the process.
printf 'lookupd:x:65532:65532:morvale-lookupd:/nonexistent:/sbin/nologin\n' >"$root/etc/passwd"
printf 'lookupd:x:65532:\n' >"$root/etc/group"
chmod 0644 "$root/etc/passwd" "$root/etc/group"

cp "$here/Containerfile" "$context/Containerfile"
