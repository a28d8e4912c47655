#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Kestrel DataUtility (Release, build folder build-pkg unless
# BUILD_DIR says otherwise) and prints the path of the .deb as its last line.
# Extra arguments go to cmake at configure time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir=${BUILD_DIR:-build-pkg}
case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac

# dpkg-dev for dpkg-shlibdeps (the package's library dependencies), desktop-file-utils for
# the menu entry's check.
bash scripts/install-deps.sh dpkg-dev desktop-file-utils >&2

desktop-file-validate packaging/kestrel-datautility.desktop >&2

# Debian's hardening flags (stack protector, _FORTIFY_SOURCE, format checks, relro and
# immediate binding) for the package's build only; position-independent executables are
# the compiler's default on Debian.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cxxflags="$(flags CPPFLAGS) $(flags CXXFLAGS)"
ldflags=$(flags LDFLAGS)

# Only the two programs and the package's files are built; the package must not wait for
# every test program.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DKESTREL_FAST_LINK=OFF \
  "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "$@" >&2
cmake --build "$dir" -j"$(nproc)" --target kestrel-datautility kestrel-receiver-sim kestrel-package-files >&2

rm -f "$dir"/kestrel-datautility_*.deb
(cd "$dir" && cpack -G DEB) >&2
shopt -s nullglob
debs=("$dir"/kestrel-datautility_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "package.sh: expected one kestrel-datautility .deb in $dir, found ${#debs[@]}" >&2
  exit 1
fi
echo "${debs[0]}"
