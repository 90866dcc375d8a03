#!/usr/bin/env bash
# The web wall in a real browser and real feed readers: Debian's chromium, headless under
# chromium-driver and selenium, opens the exported index.html; python3-feedparser reads the
# Atom feed and the JSON Feed's required fields are checked. Installs what it needs with
# apt-get (as root, or through sudo); no network but loopback is used.
#
#   tests/web/run.sh [BUILD]     BUILD defaults to the repository's build/
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$top/build"}

packages=(chromium chromium-driver python3-selenium python3-feedparser)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "web test: installing ${missing[*]}" >&2
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
[ -x "$build/src/brimutil" ] || { echo "web test: no $build/src/brimutil; build first" >&2; exit 1; }
# Debian's python, where its packages are (not a python of the user's PATH).
exec /usr/bin/python3 "$top/tests/web/wall_check.py" "$build/src/brimutil"
