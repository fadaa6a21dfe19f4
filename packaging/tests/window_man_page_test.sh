#!/usr/bin/env bash
# The manual page of the window renders without a single groff warning (its Chinese labels
# included), and says what the program's own --help and --version say: the same options, the
# same exit statuses, the same version.
#
# Usage: window_man_page_test.sh MAN_PAGE [VEYLA]
set -euo pipefail
source "$(dirname "$0")/lib.sh"

page=$1 window=${2:-}

warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1) || fail "groff cannot render $page: $warnings"
[ -z "$warnings" ] || fail "groff warns about $page: $warnings"

text=$(groff -k -man -Tutf8 -rHY=0 -P-c -P-b -P-o -P-u "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES "SEE ALSO"; do
  grep -qx "$section" <<<"$text" || fail "the page has no $section section"
done
grep -q 'veyla-cli(1)' <<<"$text" || fail "the page does not point to veyla-cli(1)"

[ -n "$window" ] || { echo "no window built: page checked on its own"; exit 0; }

help=$(QT_QPA_PLATFORM=offscreen "$window" --help) || fail "veyla --help failed"
options_in() { grep -oE -- '(^|[ ,])--?[a-zA-Z][a-z-]*' | sed 's/^[ ,]//' | sort -u; }
in_page=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' <<<"$text" | options_in)
for option in $(options_in <<<"$help"); do
  grep -qx -- "$option" <<<"$in_page" || fail "the page does not explain $option"
done
statuses() { sed -n '/^Exit status:$/,$p;/^EXIT STATUS$/,/^[A-Z]/p' | grep -oE '^ +[0-9]+ ' | tr -d ' '; }
[ "$(statuses <<<"$help")" = "$(statuses <<<"$text")" ] ||
  fail "exit statuses differ: --help $(statuses <<<"$help" | xargs), page $(statuses <<<"$text" | xargs)"
version=$("$window" --version | awk '{ print $NF }')
grep -qE "^\.TH .*\"Veyla $version\"" "$page" || fail "the page's title line does not name Veyla $version"
echo "window page renders cleanly; its options and exit statuses agree with veyla --help"
