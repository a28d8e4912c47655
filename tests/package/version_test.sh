#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One version everywhere: both programs' --version, the changelogs, the AppStream releases
# and the manual pages show the version CMake defines. Also: the AppStream screenshots are
# pictures the tree has in docs/.
set -euo pipefail
src=$1
build=$2
version=$3
failures=0
same() {  # same <what> <found>
  if [ "$2" != "$version" ]; then
    echo "FAIL: $1 says '$2', CMake says '$version'" >&2
    failures=$((failures + 1))
  fi
}

same "kestrel-datautility --version" "$("$build/bin/kestrel-datautility" --version | sed -n 's/^kestrel-datautility //p')"
same "kestrel-receiver-sim --version" "$("$build/bin/kestrel-receiver-sim" --version | sed -n 's/^kestrel-receiver-sim //p')"
same "CHANGELOG.md's latest release" \
  "$(sed -n 's/^## \[\([0-9][^]]*\)\].*/\1/p' "$src/CHANGELOG.md" | head -n1)"
same "the Debian changelog" "$(sed -n '1s/^kestrel-datautility (\([^)]*\)).*/\1/p' "$src/packaging/changelog")"
metainfo=$(ls "$src"/packaging/*.metainfo.xml)
same "the AppStream metadata's latest release" \
  "$(python3 -c 'import sys, xml.etree.ElementTree as ET
print(ET.parse(sys.argv[1]).getroot().find("releases/release").get("version"))' "$metainfo")"
for page in kestrel-datautility.1 kestrel-receiver-sim.1; do
  same "manual page $page" "$(sed -n 's/^\.TH .*"Kestrel DataUtility \([^"]*\)".*/\1/p' "$build/packaging/$page")"
done

missing=$(python3 - "$metainfo" "$src/docs" <<'PY'
import os, sys, xml.etree.ElementTree as ET
shots = [i.text for i in ET.parse(sys.argv[1]).getroot().iter("image")]
print(" ".join(s for s in shots if not os.path.isfile(os.path.join(sys.argv[2], os.path.basename(s)))) or
      ("" if shots else "no-screenshots"))
PY
)
if [ -n "$missing" ]; then
  echo "FAIL: AppStream screenshots not in docs/: $missing" >&2
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "version $version everywhere"
