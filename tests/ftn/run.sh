#!/usr/bin/env bash
# The two-system InterBBS test on the FTN software the field runs: two FTN systems on this
# machine, A (21:1/100 on 127.0.0.2) and B (21:1/200 on 127.0.0.3), each with its own binkd
# and its own crashmail with an FSX_DAT area linked to the other system, and a Brimquill board
# as each system's point (21:1/100.1, 21:1/200.1) with a binkd of its own that polls its system.
# Callers post through the real doors; scan, toss and poll carry the posts. A third system,
# 21:4/1, feeds both tossers too (the test drops its packets into A's inbound; nothing polls it). Needs binkd and
# crashmail (Debian's; installed here when run as root). Every process it starts is stopped and
# its folder removed at the end, also when a step fails; a binkd service of the system on its
# usual port is never touched.
#
#   tests/ftn/run.sh            after ./brim build (or ./brim test)
#   BRIM_FTN_KEEP=1 tests/ftn/run.sh    the same, keeping the systems' folders and logs
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$top/build"

say() { printf '\033[1mftn:\033[0m %s\n' "$*" >&2; }

if [ ! -x "$build/tests/ftn_tests" ]; then
  say "build first: ./brim build"
  exit 1
fi
missing=()
command -v binkd >/dev/null 2>&1 || [ -x /usr/sbin/binkd ] || missing+=(binkd)
command -v crashmail >/dev/null 2>&1 || missing+=(crashmail)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    say "needs ${missing[*]}: run it as root to install them, or install them first"
    exit 1
  fi
  say "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # The package's own binkd service is not started here (policy-rc.d may say so, or not).
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
binkd=$(command -v binkd || echo /usr/sbin/binkd)

work=$(mktemp -d "$build/ftn.XXXXXX")
pids=()
cleanup() {
  local status=$?
  set +e
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  [ $status -ne 0 ] && [ -d "$work" ] && tail -n 20 "$work"/*/node/*.log "$work"/*/point/*.log >&2
  if [ -n "${BRIM_FTN_KEEP:-}" ]; then
    say "binkd servers stopped; the systems' folders are kept in $work"
  else
    rm -rf "$work"
  fi
  [ $status -eq 0 ] && say "done; binkd servers stopped" || say "FAILED; binkd servers stopped"
  exit $status
}
trap cleanup EXIT
trap "exit 143" TERM INT HUP

# A port of the address that nothing listens on: not binkd's usual one, so a system service
# keeps its own.
free_port() {
  local address=$1 port
  for port in $(seq $((30000 + $$ % 20000)) 2 $((30000 + $$ % 20000 + 400))); do
    if ! (exec 3<>"/dev/tcp/$address/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  say "no free port on $address"
  exit 1
}

# system NAME NODE ADDRESS PORT OTHER_NODE OTHER_ADDRESS OTHER_PORT
system() {
  local name=$1 node=$2 ip=$3 port=$4 other=$5 oip=$6 oport=$7
  local s="$work/$name"
  mkdir -p "$s"/node/{inbound,insecure,outbound,packets,tmp,create,bad} "$s"/point/{outbound,tmp} \
    "$s"/board/{in,out}
  cat >"$s/node/binkd.cfg" <<CFG
domain fsxnet $s/node/outbound 21
address 21:1/$node@fsxnet
sysname "System $name"
sysop "Sysop $name"
location "Test"
nodeinfo 115200,TCP,BINKP
listen $ip:$port
bindaddr $ip
inbound $s/node/inbound
inbound-nonsecure $s/node/insecure
temp-inbound $s/node/tmp
log $s/node/binkd.log
loglevel 4
conlog 0
node 21:1/$node.1@fsxnet - POINT$name
node 21:1/$other@fsxnet $oip:$oport LINKPW
CFG
  # The board's own binkd, from the configuration shipped in contrib/ with its addresses,
  # password, folders and the system's host and port set, as a sysop sets them; bound to the
  # system's loopback address.
  sed -e "s#/srv/ftn/brimquil/in#$s/board/in#g" -e "s#/srv/ftn/brimquil/out#$s/board/out#g" \
    -e "s#/srv/ftn/brimquil/bso#$s/point/outbound#g" -e "s#/srv/ftn/brimquil#$s/point#g" \
    -e "s#21:1/100#21:1/$node#g" -e "s#127.0.0.1:24554#$ip:$port#" -e "s#SESSIONPW#POINT$name#" \
    "$top/contrib/interbbs/binkd-point.cfg" >"$s/point/binkd.cfg"
  echo "bindaddr $ip" >>"$s/point/binkd.cfg"
  cat >"$s/node/crashmail.prefs" <<CFG
SYSOP "Sysop $name"
LOGFILE "$s/node/crashmail.log"
LOGLEVEL 3
DUPEFILE "$s/node/dupes" 2000
DUPEMODE KILL
INBOUND "$s/node/inbound"
OUTBOUND "$s/node/outbound"
TEMPDIR "$s/node/tmp"
CREATEPKTDIR "$s/node/create"
PACKETDIR "$s/node/packets"
STATSFILE "$s/node/stats"
CHECKSEENBY
CHECKPKTDEST
AKA 21:1/$node.0
DOMAIN "fsxnet"
NODE 21:1/$node.1 "" "PW$name"
NODE 21:1/$other.0 "" "LINKPW"
NODE 21:4/1.0 "" "FARPW"
AREA "BAD" 21:1/$node.0 MSG "$s/node/bad"
AREA "FSX_DAT" 21:1/$node.0
EXPORT 21:1/$node.1 21:1/$other.0 21:4/1.0
CFG
  cat >"$s/board/BRIMQUIL.NET" <<CFG
# Board $name, a point of system $name
address = 21:1/$node.1
uplink = 21:1/$node
bbs = Board $name
inbound = in
outbound = out
password = PW$name
CFG
}

a_port=$(free_port 127.0.0.2)
b_port=$(free_port 127.0.0.3)
system A 100 127.0.0.2 "$a_port" 200 127.0.0.3 "$b_port"
system B 200 127.0.0.3 "$b_port" 100 127.0.0.2 "$a_port"
for name in A B; do printf 'zorkmid\r\n' >"$work/$name/board/BQFILTER.DAT"; done  # a sysop's word

for name in A B; do
  "$binkd" -q -s "$work/$name/node/binkd.cfg" >"$work/$name/node/binkd.out" 2>&1 &
  pids+=($!)
done
for target in "127.0.0.2/$a_port" "127.0.0.3/$b_port"; do
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/$target") 2>/dev/null && break; sleep 0.1; done
done

# The shipped cron line's command, for a board of the test: its folders and addresses set as a
# sysop sets them, brimquil-round from contrib/ and brimutil from the build.
round_of() {
  local name=$1 node=$2
  sed -n 's#^[^#]* bbs \(/.*\)$#\1#p' "$top/contrib/interbbs/brimquil-interbbs.cron" |
    sed -e "s#/usr/local/sbin/brimquil-round#/bin/sh $top/contrib/interbbs/brimquil-round#" \
      -e "s#/srv/brimquil#$work/$name/board#" -e "s#/usr/sbin/binkd#$binkd#" \
      -e "s#/srv/ftn/brimquil#$work/$name/point#" -e "s#21:1/100#21:1/$node#"
}
round_a=$(round_of A 100)
round_b=$(round_of B 200)
[ -n "$round_a" ] || { say "no command in contrib/interbbs/brimquil-interbbs.cron"; exit 1; }

# carry.sh FROM TO: the posts of FROM's board to TO's board: each board's round as cron runs it
# (scan, the board's binkd polls its system, toss), the systems' tossers and their link between.
# carry.sh util NAME COMMAND: brimutil COMMAND in NAME's board folder.
cat >"$work/carry.sh" <<CARRY
#!/usr/bin/env bash
set -euo pipefail
w="$work"
export BRIMUTIL="$build/src/brimutil"
util() { (cd "\$w/\$1/board" && "\$BRIMUTIL" "\$2"); }
node_of() { [ "\$1" = A ] && echo 100 || echo 200; }
round() { if [ "\$1" = A ]; then sh -c '$round_a'; else sh -c '$round_b'; fi; }
if [ "\$1" = util ]; then util "\$2" "\$3"; exit; fi
from=\$1 to=\$2
round "\$from"
crashmail SETTINGS "\$w/\$from/node/crashmail.prefs" TOSS >/dev/null
"$binkd" -q -p -P "21:1/\$(node_of "\$to")@fsxnet" "\$w/\$from/node/binkd.cfg"
crashmail SETTINGS "\$w/\$to/node/crashmail.prefs" TOSS >/dev/null
round "\$to"
CARRY
chmod +x "$work/carry.sh"

say "systems A (127.0.0.2:$a_port) and B (127.0.0.3:$b_port) are up"
start=$(date +%s%N)
BRIM_FTN_ROOT="$work" "$build/tests/ftn_tests"
say "the test took $((($(date +%s%N) - start) / 1000000)) ms"
