#!/usr/bin/env bash
# The manual page passes mandoc's lint (style included), groff's warnings and lexgrog, and
# renders through man without a complaint: every one of them must stay silent.
set -uo pipefail
page=$1
failed=0
check() {
  local output
  output=$("$@" 2>&1)
  local status=$?
  if [ $status -ne 0 ] || [ -n "$output" ]; then
    echo "FAILED ($status): $*"
    echo "$output"
    failed=1
  fi
}
check mandoc -T lint -W style "$page"
check groff -ww -z -man -K utf8 "$page"
check sh -c 'MANWIDTH=80 man --warnings -l "$1" >/dev/null' man "$page"
if ! lexgrog "$page" | grep -q ': "quentaro - Morse code practice in the terminal"$'; then
  echo "FAILED: lexgrog does not find the page's name and summary"
  lexgrog "$page"
  failed=1
fi
exit $failed
