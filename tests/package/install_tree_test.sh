#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the package's component of a build folder into a scratch root and checks the
# tree: exactly the expected files, programs that run from there, a menu entry whose Exec
# and Icon name installed files, and an icon that is a well-formed SVG.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failures=0
check() {  # check <description> <command...>
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what" >&2
    failures=$((failures + 1))
  fi
}

DESTDIR=$stage cmake --install "$build" --prefix /usr --component Runtime >/dev/null

icon_sizes=(16 22 24 32 48 64 128 256)
doc=usr/share/doc/kestrel-datautility
expected=(
  usr/bin/kestrel-datautility
  usr/bin/kestrel-receiver-sim
  usr/share/applications/kestrel-datautility.desktop
  usr/share/metainfo/io.github.kestrel_datautility.DataUtility.metainfo.xml
  usr/share/man/man1/kestrel-datautility.1.gz
  usr/share/man/man1/kestrel-receiver-sim.1.gz
  $doc/CHANGELOG.md $doc/README.md $doc/changelog.gz $doc/copyright $doc/exchange-formats.md
  $doc/kestrel-receiver-sim.md $doc/user-guide.md
  usr/share/icons/hicolor/scalable/apps/kestrel-datautility.svg
  usr/share/bash-completion/completions/kestrel-datautility
)
# The guide's pictures, beside it: Help > User Guide shows them from there.
for picture in main-window memory-tab memch-dialog offset-list searchbank-tab searchbank-dialog \
  scan-group search-group conflict-dialog terminal; do
  expected+=("$doc/$picture.png")
done
for size in "${icon_sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/kestrel-datautility.png")
done
have=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
check "installed files differ: $(diff <(echo "$want") <(echo "$have") | grep '^[<>]' | tr '\n' ' ')" \
  test "$have" = "$want"

for prog in kestrel-datautility kestrel-receiver-sim; do
  check "$prog is not executable" test -x "$stage/usr/bin/$prog"
done
check "installed simulator does not answer --help" \
  bash -c '"$1" --help | grep -q -- --com' _ "$stage/usr/bin/kestrel-receiver-sim"

desktop=$stage/usr/share/applications/kestrel-datautility.desktop
key() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
check "desktop entry is not first group" test "$(head -n1 "$desktop")" = "[Desktop Entry]"
check "desktop Name" test "$(key Name)" = "Kestrel DataUtility"
check "desktop Type" test "$(key Type)" = "Application"
check "desktop Terminal" test "$(key Terminal)" = "false"
exec_prog=$(key Exec | awk '{print $1}')
check "desktop Exec '$exec_prog' is not an installed program" \
  test -n "$exec_prog" -a -x "$stage/usr/bin/$exec_prog"
icon=$(key Icon)
check "desktop Icon '$icon' is not an installed icon" \
  test -n "$icon" -a -f "$stage/usr/share/icons/hicolor/scalable/apps/$icon.svg"
check "icon is not a well-formed SVG with a square viewBox" python3 - "$stage/usr/share/icons/hicolor/scalable/apps/$icon.svg" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg", root.tag
x, y, w, h = (float(v) for v in root.get("viewBox").split())
assert w == h > 0, root.get("viewBox")
PY

# Each PNG icon is a PNG of the size its folder names.
# The guide's pictures, beside it: Help > User Guide shows them from there.
for picture in main-window memory-tab memch-dialog offset-list searchbank-tab searchbank-dialog \
  scan-group search-group conflict-dialog terminal; do
  expected+=("$doc/$picture.png")
done
for size in "${icon_sizes[@]}"; do
  png=$stage/usr/share/icons/hicolor/${size}x${size}/apps/kestrel-datautility.png
  check "icon ${size}x${size} is not a PNG of that size" python3 - "$png" "$size" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
w, h = struct.unpack(">II", data[16:24])
assert w == h == int(sys.argv[2]), (w, h)
PY
done

# Compressed without a name or time stamp (gzip -n), and readable: a manual page that
# names its program, the Debian changelog's first entry.
for gz in usr/share/man/man1/kestrel-datautility.1.gz usr/share/man/man1/kestrel-receiver-sim.1.gz \
          "$doc/changelog.gz"; do
  check "$gz is not gzip without a time stamp" \
    python3 -c 'import sys; d = open(sys.argv[1], "rb").read(10); sys.exit(not (d[:2] == b"\x1f\x8b" and d[3] & 8 == 0 and d[4:8] == b"\0\0\0\0"))' "$stage/$gz"
done
for prog in kestrel-datautility kestrel-receiver-sim; do
  check "manual page of $prog does not name it" \
    bash -c 'zcat "$1" | grep -q "^$2 \\\\-"' _ "$stage/usr/share/man/man1/$prog.1.gz" "$prog"
done
check "Debian changelog does not start with a kestrel-datautility entry" \
  bash -c 'zcat "$1" | head -n1 | grep -q "^kestrel-datautility ("' _ "$stage/$doc/changelog.gz"

# The completion offers the subcommands and each one's options, with or without
# bash-completion's helpers.
complete_line() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kestrel_datautility; echo "${COMPREPLY[*]}"' \
    _ "$stage/usr/share/bash-completion/completions/kestrel-datautility" "$@"
}
check "completion does not offer the subcommands" test "$(complete_line kestrel-datautility '')" = \
  "ports read write diff export-csv import-csv help --help --version"
check "completion does not offer the subcommands after help" test "$(complete_line kestrel-datautility help e)" = \
  "export-csv"
check "completion does not offer write's options" test "$(complete_line kestrel-datautility write --c)" = "--changes-only"
check "completion does not offer the parts to read" test "$(complete_line kestrel-datautility read --what memory,se)" = \
  "memory,searchbanks"
# Each subcommand's options as the program's own help lists them: the completion must not drift.
for sub in read write diff export-csv import-csv; do
  from_help=$(env -u DISPLAY QT_QPA_PLATFORM= "$build/bin/kestrel-datautility" help "$sub" |
    grep -o -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' ')
  from_completion=$(complete_line kestrel-datautility "$sub" -- | tr ' ' '\n' | grep -- '^--' | sort -u | tr '\n' ' ')
  check "completion of $sub offers [$from_completion], its help lists [$from_help]" \
    test "$from_help" = "$from_completion"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree as expected"
