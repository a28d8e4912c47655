#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a .deb into a fresh minimal Debian root (debootstrap, chroot) with its declared
# dependencies only (no recommends), then runs the installed simulator and program there
# (offscreen) and checks that the program lists the simulator's port: a run-time dependency
# the package does not declare shows up as a failure.
#   scripts/clean-root-check.sh PACKAGE.deb
# The bare root is made once and kept as a tarball (CLEAN_ROOT_CACHE, default
# build-pkg/clean-root-<suite>.tar); each run unpacks a new copy and removes it again.
# Needs root (chroot, mounts). Exits 0 with a note when debootstrap cannot be had.
# Prints "clean root check passed" at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
deb=$(realpath "$1")
# shellcheck disable=SC1091
suite=${CLEAN_ROOT_SUITE:-$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")}
mirror=${CLEAN_ROOT_MIRROR:-http://deb.debian.org/debian}
cache=${CLEAN_ROOT_CACHE:-$root/build-pkg/clean-root-$suite.tar}
wait_steps=${CHECK_WAIT_STEPS:-300}  # tenths of a second to wait for each step at most

fail() {
  echo "clean root check FAILED: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root for chroot and its mounts"
if ! command -v debootstrap >/dev/null; then
  bash scripts/install-deps.sh debootstrap >&2 || true
fi
if ! command -v debootstrap >/dev/null; then
  echo "clean root check: debootstrap is not available; only the install on this machine was checked"
  exit 0
fi

mkdir -p "$(dirname "$cache")"
if [ ! -s "$cache" ]; then
  echo "== making a bare $suite root (once; kept in $cache)"
  bare=$(mktemp -d "$(dirname "$cache")/bare-root.XXXXXX")
  debootstrap --variant=minbase "$suite" "$bare" "$mirror" > "$cache.log" 2>&1 \
    || { rm -rf "$bare"; tail -n 20 "$cache.log" >&2; fail "debootstrap"; }
  tar -C "$bare" -cf "$cache.part" . && mv "$cache.part" "$cache"
  rm -rf "$bare"
fi

croot=$(mktemp -d "$(dirname "$cache")/clean-root.XXXXXX")
mounted() { grep -q " $croot/" /proc/mounts; }
cleanup() {
  local rc=$?
  set +e
  umount -R "$croot/dev" 2>/dev/null
  umount "$croot/proc" 2>/dev/null
  # Never delete through a mount that is still there.
  if mounted; then
    echo "clean root check: $croot still has mounts; left in place" >&2
    rc=1
  else
    rm -rf "$croot"
  fi
  exit "$rc"
}
trap cleanup EXIT
tar -C "$croot" -xf "$cache"
mount -t proc proc "$croot/proc"
mount --rbind /dev "$croot/dev"
mount --make-rslave "$croot/dev"
cp /etc/resolv.conf "$croot/etc/resolv.conf"
cp "$deb" "$croot/tmp/package.deb"

in_root() { chroot "$croot" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== installing into the bare root (declared dependencies only)"
in_root apt-get -qq update > "$croot.apt.log" 2>&1 || { cat "$croot.apt.log" >&2; fail "apt-get update"; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /tmp/package.deb \
  >> "$croot.apt.log" 2>&1 || { cat "$croot.apt.log" >&2; fail "apt-get install"; }
rm -f "$croot.apt.log"

echo "== running the installed programs there"
in_root env CHECK_WAIT_STEPS="$wait_steps" bash -s <<'IN_ROOT' || fail "the installed programs in the bare root"
set -u
status=0
bad() { echo "  FAIL: $*"; status=1; }
for prog in kestrel-datautility kestrel-receiver-sim; do
  out=$("/usr/bin/$prog" --version) || bad "$prog --version"
  echo "  $out"
done
# Every library of the programs and of Qt's platform plugins is there.
plugins=$(find /usr/lib -path '*qt6/plugins/platforms/*.so' -name 'libq*.so' | grep -E 'xcb|offscreen')
[ "$(echo "$plugins" | wc -w)" -eq 2 ] || bad "platform plugins xcb and offscreen: $plugins"
for f in /usr/bin/kestrel-datautility /usr/bin/kestrel-receiver-sim $plugins; do
  missing=$(ldd "$f" | grep 'not found')
  [ -z "$missing" ] || bad "$f: $missing"
done

export XDG_RUNTIME_DIR=/tmp/xdg
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
/usr/bin/kestrel-receiver-sim > /tmp/sim.out 2> /tmp/sim.err &
sim=$!
for _ in $(seq "$CHECK_WAIT_STEPS"); do
  grep -q '^port COM' /tmp/sim.out && break
  sleep 0.1
done
com=$(awk '/^port COM/{print $2; exit}' /tmp/sim.out)
[ -n "$com" ] || bad "simulator announced no port: $(cat /tmp/sim.err)"
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="kestrel.ports.debug=true" QT_FORCE_STDERR_LOGGING=1 \
  /usr/bin/kestrel-datautility > /tmp/program.log 2>&1 &
app=$!
found=0
for _ in $(seq "$CHECK_WAIT_STEPS"); do
  if [ -n "$com" ] && grep -qF "port entry ${com}(" /tmp/program.log; then found=1; break; fi
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
alive=0
kill -0 "$app" 2>/dev/null && alive=1
kill "$app" "$sim" 2>/dev/null
wait "$app" "$sim" 2>/dev/null
[ "$found" -eq 1 ] || bad "the program did not list ${com:-the simulator port}: $(tail -n 20 /tmp/program.log)"
[ "$alive" -eq 1 ] || bad "the program ended by itself: $(tail -n 20 /tmp/program.log)"
[ "$status" -eq 0 ] && echo "  program listed $com, simulator and program ran with the declared dependencies"
exit "$status"
IN_ROOT

echo "clean root check passed"
