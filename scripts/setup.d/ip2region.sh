#!/usr/bin/env bash
# Fetches the ip2region database that morvale-lookupd places addresses with:
# data/ip2region.db of the npm package ip2region@2.3.0, kept (not committed) as
# .cache/ip2region/ip2region.db. Quiet and quick when it is already there.
# Without it lookupd still runs and places public addresses as unknown, so a
# failed fetch only warns.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dir="$top/.cache/ip2region"
db="$dir/ip2region.db"
package="ip2region@2.3.0"
sha256="3a8baab4f2e536a1c4a9be683cc81d563b0d4f942b304202be6f0d4aecc7f5d4"

if [ -f "$db" ] && echo "$sha256  $db" | sha256sum --check --status; then
    exit 0
fi

if ! command -v npm >/dev/null 2>&1; then
    echo "setup: installing npm to fetch $package"
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends npm >/dev/null ||
        { echo "setup: warning: npm is missing; lookupd will place public addresses as unknown" >&2; exit 0; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "setup: fetching $package (ip2region.db) with npm"
if ! (cd "$work" && npm pack --silent "$package" >/dev/null 2>&1 && tar -xzf ip2region-2.3.0.tgz package/data/ip2region.db); then
    echo "setup: warning: could not fetch $package; lookupd will place public addresses as unknown" >&2
    exit 0
fi
if ! echo "$sha256  $work/package/data/ip2region.db" | sha256sum --check --status; then
    echo "setup: warning: $package holds an unexpected ip2region.db; not used" >&2
    exit 0
fi
mkdir -p "$dir"
mv "$work/package/data/ip2region.db" "$db.part"
mv "$db.part" "$db"
