#!/usr/bin/env bash
# Every man page under man/ renders with no warning from man, names every long option that its
# program's --help lists, and names the package's version in its title line:
#   man_pages_test.sh MAN_FOLDER PROGRAM_FOLDER VERSION
set -euo pipefail
pages=$1 programs=$2 version=$3
# A locale every Debian system has, so that man speaks of the pages alone.
export LC_ALL=C.UTF-8
status=0
for page in "$pages"/*.[1-8]; do
  if ! grep -q "^\.TH .*\"Brimquill $version\"" "$page"; then
    echo "$page: its .TH line does not name \"Brimquill $version\""
    status=1
  fi
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    printf '%s: %s\n' "$page" "$warnings"
    status=1
  fi
  program="$programs/$(basename "${page%.*}")"
  [ -x "$program" ] || continue
  for option in $("$program" --help | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u); do
    # In man source a hyphen is written \-.
    if ! grep -qF -- "${option//-/\\-}" "$page"; then
      echo "$page does not name $option of $(basename "$program") --help"
      status=1
    fi
  done
done
exit $status
