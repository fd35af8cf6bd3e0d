#!/usr/bin/env bash
# Checks that the includes of src/ go one way (scripts/check-includes.sh), then runs clang-tidy
# with the checks of .clang-tidy over the project's own sources (src, tests, bench; their
# headers through the header filter), JOBS files at a time, on the compile commands of the
# default preset. Fails when there is any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}

scripts/check-includes.sh
cmake --preset default -DQUENTARO_TESTS=ON >/dev/null
start_s=$(date +%s)
# run-clang-tidy prints each invocation and clang-tidy's count of (suppressed) warnings in
# headers outside the project; only the findings are of interest.
esc=$'\e'
set +e
run-clang-tidy -p build -j "$jobs" -quiet "^$PWD/(src|tests|bench)/" 2>&1 \
  | sed -E -e '/^clang-tidy(-[0-9]+)? /d' -e "s/^(($esc\[[0-9;]*m)*)[0-9]+ [a-z0-9 ]+ generated\.\$/\1/" -e '/^$/d'
status=${PIPESTATUS[0]}
set -e
elapsed_s=$(( $(date +%s) - start_s ))
if [ "$status" -ne 0 ]; then
  echo "lint: findings above (${elapsed_s} s)" >&2
  exit 1
fi
echo "lint: clean (${elapsed_s} s, $jobs jobs)"
