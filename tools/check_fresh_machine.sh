#!/usr/bin/env bash
# Runs the README's test command as a new user would on a fresh Debian 12 machine: in a
# clean Debian 12 root made with mmdebstrap (installed when missing), into which the
# project is cloned from its committed state.  Run by hand, as root, before an issue is
# resolved (it takes minutes: it installs every package the set-up installs):
#   bash tools/check_fresh_machine.sh [--runs N] [--keep]
# --runs N   N rounds in a row, each in a root of its own (default 1); stops at the
#            first failure
# --keep     leave the last root in place (its path is printed)
# Each round prints its wall time, and on failure the last lines of its log; the whole
# log is kept beside the root.  Stopped (Ctrl+C, SIGTERM, SIGHUP), it stops the test
# command in the root too and unmounts what it mounted.  Inside the root proc, sys, dev/pts and a tmpfs /tmp are
# mounted for the run and unmounted again.  Downloaded .deb files are kept in a cache
# shared by the rounds (/var/tmp/quorvel-fresh-cache): apt still installs each package
# into each new root, so a missing install step still fails.
set -euo pipefail

runs=1
keep=0
while (($#)); do
  case "$1" in
    --runs) runs=${2:?--runs takes a number}; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: bash tools/check_fresh_machine.sh [--runs N] [--keep]" >&2; exit 2 ;;
  esac
done
if ((EUID != 0)); then
  echo "check_fresh_machine: run as root (it makes a Debian root and mounts inside it)" >&2
  exit 2
fi
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if ! command -v mmdebstrap >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y mmdebstrap </dev/null
fi

cache=/var/tmp/quorvel-fresh-cache
mkdir -p "$cache"
# The same package sources as this machine's apt.
mirrors=()
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [[ -s "$list" ]] && mirrors+=("$list")
done

mounted=()
child=""  # what runs now (mmdebstrap, the test command): the leader of a session of its own
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}
stop_all() {
  if [[ -n "$child" ]]; then
    kill -TERM -- "-$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
    child=""
  fi
  unmount_all
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
run_child() {  # run_child COMMAND...: in a session of its own, its status returned
  setsid "$@" &
  child=$!
  local status=0
  wait "$child" || status=$?
  child=""
  return "$status"
}
mount_in() {  # mount_in TARGET mount-arguments...
  local target=$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

for ((round = 1; round <= runs; round++)); do
  work=$(mktemp -d /var/tmp/quorvel-fresh.XXXXXX)
  tree=$work/root
  log=$work/test.log
  echo "round $round of $runs: a clean Debian 12 root in $tree"
  started=$(date +%s)
  run_child mmdebstrap --variant=apt --include=ca-certificates,git \
    --aptopt='Acquire::Check-Valid-Until "false"' --aptopt='Acquire::Check-Date "false"' \
    bookworm "$tree" "${mirrors[@]}" >"$work/mmdebstrap.log" 2>&1 </dev/null || {
    echo "mmdebstrap failed:" >&2
    tail -n 30 "$work/mmdebstrap.log" >&2
    exit 1
  }
  cp /etc/resolv.conf "$tree/etc/resolv.conf"
  git clone --quiet --no-checkout "$project" "$tree/root/quorvel"
  git -C "$tree/root/quorvel" checkout --quiet "$(git -C "$project" rev-parse HEAD)"

  mount_in "$tree/proc" -t proc proc
  mount_in "$tree/sys" -t sysfs sysfs
  mount_in "$tree/dev/pts" -t devpts -o newinstance,ptmxmode=0666 devpts
  mount_in "$tree/tmp" -t tmpfs -o mode=1777 tmpfs
  mount_in "$tree/var/cache/apt/archives" --bind "$cache"

  # No display, no standard input, a plain environment: as CI runs it.
  status=0
  run_child chroot "$tree" /usr/bin/env -i HOME=/root LANG=C.UTF-8 CI=true \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c 'cd /root/quorvel && bash tools/setup.sh test' </dev/null >"$log" 2>&1 || status=$?
  unmount_all
  seconds=$(($(date +%s) - started))
  printf 'round %d: %s in %dm%02ds (log: %s)\n' "$round" \
    "$([[ $status == 0 ]] && echo passed || echo "FAILED (status $status)")" \
    $((seconds / 60)) $((seconds % 60)) "$log"
  if ((status != 0)); then
    tail -n 60 "$log"
    echo "the root is kept for a look: $tree"
    exit 1
  fi
  if ((keep && round == runs)); then
    echo "the root is kept: $tree"
  else
    rm -rf "$tree"
  fi
done
