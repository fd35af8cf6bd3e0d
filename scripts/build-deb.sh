#!/usr/bin/env bash
# Builds the Debian package build/quentaro_VERSION_ARCH.deb: the program in a build folder of
# its own (build-deb, installed under /usr) with Debian's compiler flags and hardening, packed
# by CPack, then checked by lintian, which fails the build on an error or a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh deb

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset deb \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset deb -j "${JOBS:-$(nproc)}" --target quentaro
rm -f build/quentaro_*.deb
(cd build-deb && cpack -G DEB >cpack.log 2>&1) || { cat build-deb/cpack.log >&2; exit 1; }
package=$(ls build/quentaro_*.deb)
echo "$package"
# Everything lintian says is shown, down to the pedantic and the informational; an error or a
# warning fails. It warns that it runs as root, which does not matter here: it only reads.
status=0
report=$(lintian --fail-on error,warning --pedantic --display-info "$package" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "lintian found errors or warnings in $package" >&2; exit 1; }
