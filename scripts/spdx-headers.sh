#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence line on every source file that lacks it: first line of C++ files, after
# any shebang in shell, Python and CMake files. Idempotent.
#   scripts/spdx-headers.sh           add the line where it is missing
#   scripts/spdx-headers.sh --check   list the files without it; exit 1 if there are any
set -euo pipefail
# Read whole before it runs: the script may add the line to itself.
{
cd "$(dirname "$0")/.."
tag="SPDX-License-Identifier: GPL-3.0-or-later"
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

# Tracked and new files, not ignored ones (build folders); outside git, all but build*.
list() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path './build*' -prune -o -path './.git' -prune -o -type f -print | sed 's|^\./||'
  fi
}
is_source() {
  case "$1" in
    *.cpp | *.h | *.h.in | *.sh | *.py | CMakeLists.txt | */CMakeLists.txt | *.cmake) return 0 ;;
    *) case "${1##*/}" in *.*) return 1 ;; esac ;;
  esac
  # Scripts without a suffix (such as the CI entry point) go by their shebang.
  head -n1 "$1" 2>/dev/null | grep -Eq '^#!.*(ba)?sh|^#!.*python'
}
files=()
while IFS= read -r f; do
  [ -f "$f" ] && is_source "$f" && files+=("$f")
done < <(list | sort -u)

has_tag() { head -n 3 "$1" | grep -qF "$tag"; }

missing=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  has_tag "$f" && continue
  missing+=("$f")
  [ "$check" -eq 1 ] && continue
  case "$f" in
    *.cpp | *.h | *.h.in) line="// $tag" ;;
    *) line="# $tag" ;;
  esac
  tmp=$(mktemp)
  if [ "$line" != "// $tag" ] && head -n1 "$f" | grep -q '^#!'; then
    { head -n1 "$f"; echo "$line"; tail -n +2 "$f"; } > "$tmp"
  else
    { echo "$line"; cat "$f"; } > "$tmp"
  fi
  cat "$tmp" > "$f"  # keeps the file's mode
  rm -f "$tmp"
done

if [ "$check" -eq 1 ]; then
  if [ ${#missing[@]} -ne 0 ]; then
    echo "files without \"$tag\":" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
  fi
  echo "every source file has its licence line (${#files[@]} files)"
elif [ ${#missing[@]} -ne 0 ]; then
  echo "licence line added to ${#missing[@]} file(s)"
fi
exit 0
}
