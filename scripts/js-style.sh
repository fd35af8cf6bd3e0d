#!/usr/bin/env bash
# The house style of the JavaScript (the page, its build tools, its tests and the benchmark),
# kept with the npm tools pinned in tests/web/package-lock.json:
#   format  lays the files out in place with Prettier (.prettierrc.json: 140 columns, 4-space indent)
#   lint    fails when a file is not laid out so, or on any finding of ESLint (tests/web/eslint.config.mjs)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}

mapfile -t files < <(find src/platform/web bench tests/web -path tests/web/node_modules -prune -o \( -name '*.js' -o -name '*.mjs' \) -print | sort)
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
bin=tests/web/node_modules/.bin

case "$mode" in
  format)
    "$bin/prettier" --write --log-level warn "${files[@]}"
    ;;
  lint)
    start_s=$(date +%s)
    "$bin/prettier" --check --log-level warn "${files[@]}" || { echo "lint: run make format to lay out the JavaScript above" >&2; exit 1; }
    "$bin/eslint" --config tests/web/eslint.config.mjs --max-warnings 0 "${files[@]}"
    echo "lint: JavaScript clean ($(( $(date +%s) - start_s )) s, ${#files[@]} files)"
    ;;
  *)
    echo "usage: $0 format|lint" >&2
    exit 2
    ;;
esac
