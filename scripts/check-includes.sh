#!/usr/bin/env bash
# Checks that the includes of src/ go one way, as the README's layout section says: each folder
# of the core includes only itself, the folders below it and the service interfaces of
# platform/, and each folder under platform/ only the interfaces, itself and the libraries it
# builds on. Prints every include that runs against the order and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# The core from the top down: a folder may include the ones after it.
core_order=(narration app lessons copycheck controls sources keying screen morse)
# What each backend folder under platform/ may build on besides the interfaces.
declare -A backend_allows=(
  [tone]="" [posix]="" [sim]="tone" [terminal]="posix" [device]="tone posix" [alsa]="device tone posix" [pulse]="device tone posix" [audiofile]="tone posix" [web]="tone"
)

rank_of() {
  local i
  for i in "${!core_order[@]}"; do
    [ "${core_order[$i]}" = "$1" ] && { echo $(( ${#core_order[@]} - i )); return; }
  done
  echo -1
}

# What the include target is: a core folder, the interfaces ("platform"), a backend
# ("platform/alsa"), or "top" (a file of src/ itself).
target_of() {
  local include=$1
  case "$include" in
    platform/*/*) echo "platform/${include#platform/}" | cut -d/ -f1-2 ;;
    platform/*) echo platform ;;
    */*) echo "${include%%/*}" ;;
    *) echo top ;;
  esac
}

violations=0
while IFS= read -r -d '' file; do
  relative=${file#src/}
  case "$relative" in
    # Each program's room chooses the backends and fills the settings: it may include anything.
    terminal_program/*|page_program/*) continue ;;
    # The bounds of an export's choices, which both programs read, are those of the tone library.
    export/*) continue ;;
    */*) ;;
    *) echo "$file: a file at the top of src/, outside every folder"; violations=$((violations + 1)); continue ;;
  esac
  case "$relative" in
    # A backend's build tools are programs of their own, beside the backend's library, as
    # the programs are beside the core: page_numbers.cpp writes what the page shares with the program.
    platform/*/tools/*) continue ;;
  esac
  case "$relative" in
    platform/*/*) from="platform/$(echo "${relative#platform/}" | cut -d/ -f1)" ;;
    platform/*) from=platform ;;
    *) from=${relative%%/*} ;;
  esac
  while IFS= read -r include; do
    to=$(target_of "$include")
    allowed=no
    if [ "$to" = "$from" ]; then
      allowed=yes
    elif [ "$to" = platform ]; then
      allowed=yes
    elif [ "$from" = platform ]; then
      allowed=no
    elif [[ $from == platform/* ]]; then
      for lower in ${backend_allows[${from#platform/}]-}; do
        [ "$to" = "platform/$lower" ] && allowed=yes
      done
    elif [[ $to != platform/* && $to != top ]]; then
      from_rank=$(rank_of "$from")
      to_rank=$(rank_of "$to")
      [ "$from_rank" -ge 0 ] && [ "$to_rank" -ge 0 ] && [ "$to_rank" -lt "$from_rank" ] && allowed=yes
    fi
    if [ "$allowed" = no ]; then
      echo "$file: includes \"$include\" ($from may not see $to)"
      violations=$((violations + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "$violations" -gt 0 ]; then
  echo "includes: $violations against the order narration > app > lessons > copycheck > controls > sources > keying > screen > morse > platform" >&2
  exit 1
fi
echo "includes: one way"
