#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need, when any is
# missing; with "test", also those of the tests (GoogleTest, Google Benchmark, libvterm, the
# audio test's private PulseAudio server, and the tools that check the package and the
# manual page); with "deb", those that build and check the Debian package.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  libncurses-dev libasound2-dev
)
package_tools=(dpkg-dev file lintian)
case "${1:-}" in
  "") ;;
  test) packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
    pulseaudio pulseaudio-utils libasound2-plugins
    "${package_tools[@]}" mandoc groff man-db
  ) ;;
  deb) packages+=("${package_tools[@]}") ;;
  *) echo "usage: $0 [test|deb]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "error: these Debian packages are missing and neither root nor sudo is available to install them:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them (apt-get install ${missing[*]}) and run the command again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
