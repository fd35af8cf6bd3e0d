#!/usr/bin/env bash
# The include check run on a tree of one file: each case puts one include into a file of a
# folder and says whether the check takes it.
set -uo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# file in src/ | the include | taken or refused
while IFS='|' read -r file include expected; do
  [ -n "$file" ] || continue
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree/scripts" "$tree/src/$(dirname "$file")"
  cp "$script" "$tree/scripts/"
  printf '#include "%s"\n' "$include" >"$tree/src/$file"
  if output=$("$tree/scripts/check-includes.sh" 2>&1); then got=taken; else got=refused; fi
  if [ "$got" != "$expected" ]; then
    echo "FAILED: src/$file including \"$include\" is $got, should be $expected"
    echo "$output"
    failed=1
  fi
done <<'CASES'
app/a.h|morse/b.h|taken
morse/a.h|app/b.h|refused
app/a.h|narration/b.h|refused
lessons/a.h|platform/tone/b.h|refused
export/a.h|app/b.h|taken
export/a.h|platform/tone/b.h|taken
export/a.h|platform/alsa/b.h|refused
export/a.h|terminal_program/b.h|refused
platform/alsa/a.h|platform/device/b.h|taken
platform/web/a.h|platform/posix/b.h|refused
platform/web/a.cpp|export/b.h|refused
page_program/a.cpp|export/b.h|taken
page_program/a.cpp|platform/web/b.h|taken
bands/a.h|platform/console.h|refused
a.cpp|platform/console.h|refused
app/a.h|b.h|refused
CASES
exit $failed
