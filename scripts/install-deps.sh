#!/usr/bin/env bash
# Installs the Debian packages that building and running need, when any is missing; with
# "test", also those of the audio test (a private PulseAudio server with a null sink) and of
# the fuzz targets; with "fuzz", those of the fuzz targets (clang and its libFuzzer runtime).
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  libncurses-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
)
if [ "${1:-}" = "test" ]; then
  packages+=(pulseaudio pulseaudio-utils libasound2-plugins)
fi
if [ "${1:-}" = "test" ] || [ "${1:-}" = "fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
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
