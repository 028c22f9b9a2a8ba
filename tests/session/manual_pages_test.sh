#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages, English and Russian, as man and the whatis index read them: each renders in UTF-8
# with no troff error (a line too long to justify is allowed), lexgrog finds its NAME line, and the
# Russian page has a section for each of the English page's sections and the same exit statuses.
#
#   manual_pages_test.sh ENGLISH-PAGE RUSSIAN-PAGE
set -uo pipefail
english=$1
russian=$2
failures=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

for page in "$english" "$russian"; do
  name=$(basename "$page")
  rendered=$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$log")
  warnings=$(grep -v 'cannot adjust line' "$log")
  [ -z "$warnings" ] || fail "$name: man: $warnings"
  [ -n "$rendered" ] || fail "$name: man rendered nothing"
  # An escape troff did not know is left in the text as it was written.
  grep -q '\\(' <<<"$rendered" && fail "$name: an escape left unrendered: $(grep -m1 '\\(' <<<"$rendered")"
  whatis=$(lexgrog "$page" 2>&1) || fail "$name: lexgrog: $whatis"
  grep -q ': "komptest - ' <<<"$whatis" || fail "$name: lexgrog finds no NAME line: $whatis"
  echo "$name: $whatis"
done

# The sections and exit statuses, from each page's own source.
sections() { grep -c '^\.SH ' "$1"; }
statuses() { awk '/^\.SH /{ s = $0 } s ~ /EXIT STATUS|КОД ВОЗВРАТА/ && /^\.B [0-9]+$/ { print $2 }' "$1" | tr '\n' ' '; }
[ "$(sections "$english")" -eq "$(sections "$russian")" ] ||
  fail "the English page has $(sections "$english") sections, the Russian $(sections "$russian")"
{ [ -n "$(statuses "$english")" ] && [ "$(statuses "$english")" = "$(statuses "$russian")" ]; } ||
  fail "exit statuses: English '$(statuses "$english")', Russian '$(statuses "$russian")'"
rendered=$(LANG=C.UTF-8 MANWIDTH=80 man -l "$russian" 2>/dev/null)
for heading in ИМЯ СИНТАКСИС ОПИСАНИЕ КИОСК "КОД ВОЗВРАТА"; do
  grep -q "^$heading" <<<"$rendered" || fail "the Russian page renders no heading $heading"
done
[ "$failures" -eq 0 ] && echo "PASS manual pages"
[ "$failures" -eq 0 ]
