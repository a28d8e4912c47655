#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/spdx-headers.sh on a scratch tree: --check lists exactly the files without the
# licence line, adding puts it in the right place once (a second run changes nothing), and
# the project's own tree passes --check.
set -euo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
tag="SPDX-License-Identifier: GPL-3.0-or-later"

mkdir -p "$scratch/scripts" "$scratch/src" "$scratch/cmake" "$scratch/.ci" "$scratch/build"
cp "$src/scripts/spdx-headers.sh" "$scratch/scripts/"
chmod +x "$scratch/scripts/spdx-headers.sh"
# name | contents before (printf format) | contents after
cases=(
  "src/a.cpp|int a;\n|// $tag\nint a;\n"
  "src/a.h|#pragma once\n|// $tag\n#pragma once\n"
  "cmake/V.h.in|#define V \"@V@\"\n|// $tag\n#define V \"@V@\"\n"
  "src/run.sh|#!/usr/bin/env bash\necho hi\n|#!/usr/bin/env bash\n# $tag\necho hi\n"
  "src/plain.sh|echo hi\n|# $tag\necho hi\n"
  "src/tool.py|#!/usr/bin/env python3\nprint(1)\n|#!/usr/bin/env python3\n# $tag\nprint(1)\n"
  "src/CMakeLists.txt|add_library(x a.cpp)\n|# $tag\nadd_library(x a.cpp)\n"
  "cmake/T.cmake|set(X 1)\n|# $tag\nset(X 1)\n"
  ".ci/run|#!/usr/bin/env bash\nexit 0\n|#!/usr/bin/env bash\n# $tag\nexit 0\n"
  "src/done.cpp|// $tag\nint d;\n|// $tag\nint d;\n"
  "src/notes.md|# Notes\n|# Notes\n"
  "src/data.txt|x\n|x\n"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name before _ <<<"$c"
  printf "$before" > "$scratch/$name"
done
chmod +x "$scratch/.ci/run" "$scratch/src/run.sh"
printf 'int b;\n' > "$scratch/build/ignored.cpp"
(cd "$scratch" && git init -q && printf 'build/\n' > .gitignore && git add -A)

expected_missing=".ci/run cmake/T.cmake cmake/V.h.in src/CMakeLists.txt src/a.cpp src/a.h src/plain.sh src/run.sh src/tool.py"
if out=$(bash "$scratch/scripts/spdx-headers.sh" --check 2>&1); then
  fail "--check passed on files without the line"
fi
listed=$(sed -n 's/^  //p' <<<"$out" | sort | tr '\n' ' ' | sed 's/ $//')
[ "$listed" = "$expected_missing" ] || fail "--check listed: $listed"

bash "$scratch/scripts/spdx-headers.sh" >/dev/null
for c in "${cases[@]}"; do
  IFS='|' read -r name _ after <<<"$c"
  [ "$(cat "$scratch/$name"; echo .)" = "$(printf "$after"; echo .)" ] || fail "$name after adding: $(head -c 200 "$scratch/$name")"
done
[ "$(cat "$scratch/build/ignored.cpp")" = "int b;" ] || fail "an ignored build file was changed"
[ -x "$scratch/.ci/run" ] && [ -x "$scratch/src/run.sh" ] || fail "a script lost its executable mode"

before=$(cd "$scratch" && find . -path ./.git -prune -o -type f -print0 | sort -z | xargs -0 md5sum)
bash "$scratch/scripts/spdx-headers.sh" >/dev/null
after=$(cd "$scratch" && find . -path ./.git -prune -o -type f -print0 | sort -z | xargs -0 md5sum)
[ "$before" = "$after" ] || fail "a second run changed files"
bash "$scratch/scripts/spdx-headers.sh" --check >/dev/null 2>&1 || fail "--check fails after adding"

bash "$src/scripts/spdx-headers.sh" --check || fail "the project's tree has files without the licence line"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "licence lines as expected"
