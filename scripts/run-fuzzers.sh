#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz/ at the same time for the given number of seconds
# (default 60), each from its seeds in tests/fuzz/corpus/ and what it found before in
# build-fuzz/corpus/, with tests/fuzz/<target>.dict where there is one. Prints the executions
# per second of each; fails when a target found a crash, a hang or a broken invariant, and
# names the input that shows it.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
mkdir -p "$build/logs" "$build/artifacts"

names=()
pids=()
for target in "$build"/tests/fuzz/*_fuzz; do
  name="$(basename "$target" _fuzz)"
  mkdir -p "$build/corpus/$name"
  dictionary=()
  [ -f "$root/tests/fuzz/$name.dict" ] && dictionary=(-dict="$root/tests/fuzz/$name.dict")
  "$target" -max_total_time="$seconds" -max_len=1024 -timeout=10 -print_final_stats=1 "${dictionary[@]}" \
    -artifact_prefix="$build/artifacts/$name-" \
    "$build/corpus/$name" "$root/tests/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
[ ${#names[@]} -gt 0 ] || { echo "error: no fuzz targets in $build/tests/fuzz" >&2; exit 1; }

status=0
for i in "${!names[@]}"; do
  name="${names[$i]}"
  log="$build/logs/$name.log"
  if wait "${pids[$i]}"; then result="ok"; else result="FAILED"; status=1; fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  printf 'fuzz %-13s %-6s %10s runs in %s s, %s per second\n' "$name" "$result" "${runs:-?}" "$seconds" "${rate:-?}"
  if [ "$result" != "ok" ]; then
    grep -E 'invariant broken|ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -n 30 "$log" >&2
  fi
done
exit $status
