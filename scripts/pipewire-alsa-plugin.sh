#!/usr/bin/env bash
# Unpacks the pipewire-alsa plugin (ALSA's PCM and control plugins for PipeWire and their
# configuration) of the installed pipewire's version into a folder, for the audio tests'
# private PipeWire server. On Debian 12 the package pipewire-alsa conflicts with pulseaudio,
# which the tests need as well, so it is not installed: apt-get download fetches it, checked
# against apt's signed package lists, and dpkg-deb -x unpacks it. Nothing is run from it but
# the plugin that ALSA loads in the tests. Does nothing when that version is unpacked already.
#
#     scripts/pipewire-alsa-plugin.sh [FOLDER]     (default build/pipewire-alsa)
set -euo pipefail
cd "$(dirname "$0")/.."
dest=${1:-build/pipewire-alsa}

version=$(dpkg-query -W -f='${Version}' pipewire 2>/dev/null) || {
  echo "error: pipewire is not installed (scripts/install-deps.sh test installs it)" >&2
  exit 1
}
if [ -f "$dest/version" ] && [ "$(cat "$dest/version")" = "$version" ]; then
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
download() { (cd "$work" && apt-get download -qq "pipewire-alsa=$version" 2>/dev/null); }
if ! download; then
  # The package lists may be older than the installed pipewire.
  if [ "$(id -u)" -eq 0 ]; then apt-get update -qq; else sudo apt-get update -qq; fi
  download
fi
deb=$(ls "$work"/pipewire-alsa_*.deb)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "error: $deb is not of version $version" >&2; exit 1; }
rm -rf "$dest"
mkdir -p "$dest"
dpkg-deb -x "$deb" "$dest"
echo "$version" >"$dest/version"
echo "pipewire-alsa $version unpacked in $dest"
