#!/usr/bin/env bash
# The layout that a page draws (the block that begins with "src/", one folder a line, two
# blanks deeper for each level) names every folder of the include check's order, in that
# order, and no other.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
page=$1

drawn=$(awk '
  /^src\/$/ { inside = 1; next }
  inside && !/^ / { exit }
  inside && match($0, /^ +[a-z_]+\/( |$)/) {
    indent = match($0, /[^ ]/) - 1
    if (indent > 8) next
    level = indent / 2
    name = $1
    sub(/\/$/, "", name)
    path[level] = name
    line = path[1]
    for (i = 2; i <= level; i++) line = line "/" path[i]
    print line
  }' "$page")
order=$("$root/scripts/check-includes.sh" --order | cut -d: -f1)

if [ "$drawn" != "$order" ]; then
  echo "FAILED: the layout in $page is not the include check's order (< the page, > the order):"
  diff <(echo "$drawn") <(echo "$order")
  exit 1
fi
