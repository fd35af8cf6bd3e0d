#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need, when any is
# missing. With a mode, also those of:
#   check   the tests that need no sound server and no browser (make check)
#   test    the tests (GoogleTest, Google Benchmark, libvterm, the audio tests' private
#           PulseAudio and PipeWire servers, and the tools that check the package and the
#           manual page)
#   bench   the same, and the peers that the benchmarks compare with (cwcp, aplay)
#   deb     building and checking the Debian package
#   lint    clang-tidy, and Node.js with npm for the JavaScript's ESLint and Prettier
#   format  clang-format, and Node.js with npm for the JavaScript's Prettier
#   fuzz    the fuzz targets (clang and its libFuzzer runtime); `test` runs them too
#   web     the web page: Emscripten, the console font, Node.js and Chromium for its tests;
#           `test` runs those too
# Without dpkg and apt-get it names what to install and stops.
set -euo pipefail

build_packages=(
  g++ cmake ninja-build make pkg-config
  libncurses-dev libasound2-dev libpulse-dev libsndfile1-dev
)
# The same, named for other systems' package managers.
build_needs=(
  "g++ with C++20 support (the project is built with g++ 12)"
  "CMake 3.25 or newer, Ninja, make and pkg-config"
  "ncurses with wide-character support, development files (ncursesw)"
  "ALSA, development files (alsa-lib)"
  "libpulse (PulseAudio's client library), development files"
  "libsndfile 1.2 or newer with FLAC, Ogg Vorbis, Opus and MP3 (LAME), development files"
)
package_tools=(dpkg-dev file lintian)
# The tests that need no sound server and no browser (make check), and the rest of make test's.
check_packages=(libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev locales "${package_tools[@]}" mandoc groff man-db)
check_needs=(
  "GoogleTest and GoogleMock, development files"
  "Google Benchmark, development files"
  "libvterm, development files"
  "mandoc, groff and man-db (the manual page's checks)"
  "the locale sources and localedef (a terminal test makes a Latin-1 locale of its own)"
  "Debian's dpkg-dev, file and lintian (the package's test)"
)
test_needs=("${check_needs[@]}"
  "PulseAudio with pactl, and ALSA's PulseAudio plugin (alsa-plugins)"
  "PipeWire with pipewire-pulse, WirePlumber, dbus-daemon, and PipeWire's ALSA plugin (pipewire-alsa)"
)
fuzz_packages=(clang-14 libclang-rt-14-dev)
fuzz_needs=("clang 14 with its libFuzzer, ASan and UBSan runtimes")
# Node.js and npm may come from elsewhere than Debian's packages: they are added only when the
# commands are missing.
node_packages=()
command -v node >/dev/null 2>&1 || node_packages+=(nodejs)
command -v npm >/dev/null 2>&1 || node_packages+=(npm)
web_packages=(emscripten console-data chromium python3 brotli gzip "${node_packages[@]}")
web_needs=("Emscripten, Node.js 20 with npm, Python 3, Chromium, brotli and gzip, and the console font default8x16.psf.gz (console-data)")

mode=${1:-}
case "$mode" in
  "")
    packages=("${build_packages[@]}")
    needs=("${build_needs[@]}")
    ;;
  check)
    packages=("${build_packages[@]}" "${check_packages[@]}")
    needs=("${build_needs[@]}" "${check_needs[@]}")
    ;;
  test|bench)
    packages=("${build_packages[@]}" "${check_packages[@]}"
      pulseaudio pulseaudio-utils libasound2-plugins
      pipewire pipewire-pulse wireplumber dbus-daemon
      "${fuzz_packages[@]}" "${web_packages[@]}")
    needs=("${build_needs[@]}" "${test_needs[@]}" "${fuzz_needs[@]}" "${web_needs[@]}")
    if [ "$mode" = bench ]; then
      packages+=(cwcp alsa-utils)
      needs+=("cwcp (unixcw's Morse tutor) and aplay (alsa-utils), to compare with")
    fi
    ;;
  web)
    packages=(cmake ninja-build make "${web_packages[@]}")
    needs=("CMake 3.25 or newer, Ninja and make" "${web_needs[@]}")
    ;;
  deb)
    packages=("${build_packages[@]}" "${package_tools[@]}")
    needs=("${build_needs[@]}" "Debian's dpkg-dev and lintian")
    ;;
  lint)
    packages=("${build_packages[@]}" libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev clang-tidy "${node_packages[@]}")
    needs=("${build_needs[@]}" "${test_needs[@]}" "clang-tidy (with run-clang-tidy)" "Node.js 20 with npm")
    ;;
  fuzz)
    packages=("${build_packages[@]}" "${fuzz_packages[@]}")
    needs=("${build_needs[@]}" "${fuzz_needs[@]}")
    ;;
  format)
    packages=(clang-format "${node_packages[@]}")
    needs=("clang-format" "Node.js 20 with npm")
    ;;
  *)
    echo "usage: $0 [check|test|bench|deb|lint|format|fuzz|web]" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "error: this script installs Debian packages, and this system has no dpkg or apt-get." >&2
  echo "Install these with your system's package manager:" >&2
  for need in "${needs[@]}"; do
    echo "  - $need" >&2
  done
  echo "Then build and test with the CMake presets directly:" >&2
  echo "  cmake --preset default && cmake --build --preset default && ctest --preset default" >&2
  exit 1
fi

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
