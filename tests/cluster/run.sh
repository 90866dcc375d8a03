#!/usr/bin/env bash
# The shared-folder test on a real network file system, as nodes on several hosts use it: a
# one-brick GlusterFS volume on a folder under the build tree, mounted twice on this machine
# as two hosts would mount it, first with the default mount options and then with
# entry-timeout=0. The test kills the brick while doors save and starts it again (with the
# commands below). Needs root (glusterd, mount). Everything it makes is unmounted, stopped and deleted at
# the end, also when a step fails.
#
#   tests/cluster/run.sh            after ./brim build (or ./brim test)
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$top/build"
work="$build/cluster"
volume="brimquil-test-$$"
address=127.0.0.2  # gluster refuses a brick on 127.0.0.1 or localhost

say() { printf '\033[1mcluster:\033[0m %s\n' "$*" >&2; }

if [ "$(id -u)" -ne 0 ]; then
  say "needs root (glusterd and mount)"
  exit 1
fi
if [ ! -x "$build/tests/cluster_tests" ]; then
  say "build first: ./brim build"
  exit 1
fi

missing=()
for p in glusterfs-server glusterfs-client; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

gluster_cli=$(command -v gluster)
gluster() { timeout 60 "$gluster_cli" --mode=script "$@"; }  # a stuck glusterd ends the run

started_glusterd=""
volume_made=""
# Looked up in the mount table: a mount whose brick is down fails the look that mountpoint makes.
mounted() { awk -v m="$1" '$2 == m { found = 1 } END { exit !found }' /proc/mounts; }

cleanup() {
  local status=$?
  set +e
  for m in "$work/mount1" "$work/mount2"; do
    mounted "$m" && { umount "$m" 2>/dev/null || umount -l "$m"; }
  done
  if [ -n "$volume_made" ]; then
    gluster volume stop "$volume" force >/dev/null 2>&1
    gluster volume delete "$volume" >/dev/null 2>&1
  fi
  if [ -n "$started_glusterd" ] && [ -f "$work/glusterd.pid" ]; then
    local pid
    pid=$(cat "$work/glusterd.pid")
    kill "$pid" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null  # still there after 10 s: a glusterd left running would
  fi                               # keep this run's brick in mind for the next
  rm -rf "$work"
  [ $status -eq 0 ] && say "done; volume, mounts and brick removed" || say "FAILED; volume, mounts and brick removed"
  exit $status
}
trap cleanup EXIT
trap "exit 143" TERM INT HUP

rm -rf "$work"
brick="$work/$volume"  # a path of its own each run
mkdir -p "$brick" "$work/mount1" "$work/mount2"

if ! pgrep -x glusterd >/dev/null; then
  glusterd --pid-file="$work/glusterd.pid"
  started_glusterd=1
fi
for _ in $(seq 100); do
  gluster volume list >/dev/null 2>&1 && break
  sleep 0.2
done

# The brick sits on the root file system, which gluster accepts only with force.
gluster volume create "$volume" "$address:$brick" force >/dev/null
volume_made=1
gluster volume start "$volume" >/dev/null

# The brick's process id, for the test to kill it as a crashed server ends, and its start again.
cat >"$work/brick-pid" <<EOF
#!/bin/sh
timeout 60 $gluster_cli --mode=script volume status $volume --xml |
  sed -n 's:.*<pid>\([0-9][0-9]*\)</pid>.*:\1:p' | head -n 1
EOF
cat >"$work/brick-up" <<EOF
#!/bin/sh
exec timeout 60 $gluster_cli --mode=script volume start $volume force >/dev/null
EOF
chmod +x "$work/brick-pid" "$work/brick-up"
export BRIM_CLUSTER_BRICK_PID="$work/brick-pid" BRIM_CLUSTER_BRICK_UP="$work/brick-up"

for options in defaults entry-timeout=0; do
  say "two mounts with $options"
  mount_options=()
  [ "$options" != defaults ] && mount_options=(-o "$options")
  mount -t glusterfs "${mount_options[@]}" "$address:/$volume" "$work/mount1"
  mount -t glusterfs "${mount_options[@]}" "$address:/$volume" "$work/mount2"
  BRIM_CLUSTER_MOUNTS="$work/mount1:$work/mount2" "$build/tests/cluster_tests"
  umount "$work/mount1" "$work/mount2"
done
