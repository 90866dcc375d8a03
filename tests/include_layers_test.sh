#!/usr/bin/env bash
# The layering check passes on the sources as they are, and fails, naming the file, on a copy
# with a wrong arrow planted in each kind of place it guards:
#   include_layers_test.sh CHECK SRC
set -euo pipefail
check=$1 src=$2
"$check" "$src" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
plant() {  # FILE LINE: the check must fail on the copy and name FILE
  rm -rf "$work/src" && cp -r "$src" "$work/src"
  echo "$2" >> "$work/src/$1"
  if out=$("$check" "$work/src" 2>&1); then
    echo "a planted $2 in $1 passed the check"
    status=1
  elif ! grep -qF "$1" <<<"$out"; then
    echo "a planted $2 in $1 failed without naming it: $out"
    status=1
  fi
}
plant shared/text.h '#include "platform/clock.h"'
plant interbbs/packet.h '#include "door/door.h"'
plant platform/clock.h '#include "utilities/utilities.h"'
plant watch/watch_session.h '#include "interbbs/packet.h"'
plant door/door.h '#include <libtelnet.h>'
plant shared/text.cpp '#include "text.h"'
exit $status
