#!/usr/bin/env bash
# Checks that the includes of src/ go one way, in the order below, which docs/architecture.md
# lists folder by folder: each file includes only its own folder, the service interfaces of
# platform/ and what its folder may see. Prints every include that runs against the order, and
# every file in a folder that the order does not know, and fails when there is one.
# With --order it prints the order instead: each folder and what it may see, from the top down.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every folder of src/ that holds C++, from the top down, and what it may include besides itself
# and the interfaces: "everything"; "below", the folders after it that say "below" too (the
# core); or the folders named.
ORDER='
terminal_program    everything
page_program        everything
narration           below
config              below
export              below platform/tone
app                 below
lessons             below
copycheck           below
controls            below
sources             below
keying              below
screen              below
morse               below
platform
platform/tone
platform/posix
platform/sim        platform/tone
platform/terminal   platform/posix
platform/device     platform/tone platform/posix
platform/alsa       platform/device platform/tone platform/posix
platform/pulse      platform/device platform/tone platform/posix
platform/audiofile  platform/tone platform/posix
platform/web        platform/tone
'

folders=()
declare -A sees=() position=()
while read -r folder rule; do
  [ -n "$folder" ] || continue
  position[$folder]=${#folders[@]}
  folders+=("$folder")
  sees[$folder]=$rule
done <<<"$ORDER"

if [ "${1-}" = --order ]; then
  for folder in "${folders[@]}"; do
    echo "$folder${sees[$folder]:+: ${sees[$folder]}}"
  done
  exit 0
fi

is_core() { [[ " ${sees[$1]-} " == *" below "* ]]; }

# Whether a file of folder $1 may include one of folder $2.
may_see() {
  local from=$1 to=$2 named
  [ "$to" = "$from" ] || [ "$to" = platform ] && return 0
  for named in ${sees[$from]}; do
    case "$named" in
      everything) return 0 ;;
      below) is_core "$to" && [ "${position[$to]}" -gt "${position[$from]}" ] && return 0 ;;
      *) [ "$named" = "$to" ] && return 0 ;;
    esac
  done
  return 1
}

violations=0
while IFS= read -r -d '' file; do
  from=$(dirname "${file#src/}")
  if [ "$from" = . ]; then
    echo "$file: a file at the top of src/, outside every folder"
    violations=$((violations + 1))
    continue
  elif [ -z "${position[$from]+known}" ]; then
    echo "$file: in a folder that the order does not know"
    violations=$((violations + 1))
    continue
  fi
  while IFS= read -r include; do
    to=$(dirname "$include")
    if [ -z "${position[$to]+known}" ]; then
      echo "$file: includes \"$include\", from a folder that the order does not know"
      violations=$((violations + 1))
    elif ! may_see "$from" "$to"; then
      echo "$file: includes \"$include\" ($from may not see $to)"
      violations=$((violations + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "$violations" -gt 0 ]; then
  core=()
  for folder in "${folders[@]}"; do
    is_core "$folder" && core+=("$folder")
  done
  chain=$(printf ' > %s' "${core[@]}")
  echo "includes: $violations against the order${chain# >} > platform (scripts/check-includes.sh --order)" >&2
  exit 1
fi
echo "includes: one way"
