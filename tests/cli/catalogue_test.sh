#!/usr/bin/env bash
# The Chinese catalogue of veyla-cli translates every text the sources mark for it: xgettext
# extracts them afresh, as `veyla-cli-pot` does, and each must have a translation in
# po/zh_CN.po, which msgfmt must take without a complaint.
#
# Usage: catalogue_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
# fail and make_scratch, as the packaging tests have them.
source "$(dirname "$0")/../../packaging/tests/lib.sh"

make_scratch work
xgettext -C --from-code=UTF-8 --keyword=Tr --keyword=ToTranslate --package-name=veyla-cli \
  --no-location --sort-output -o "$work/veyla-cli.pot" "$source_dir"/src/cli/*.cpp "$source_dir"/src/cli/*.h ||
  fail "xgettext cannot extract the texts"
msgfmt --check --check-accelerators -o /dev/null "$source_dir/po/zh_CN.po" 2>"$work/msgfmt.log" ||
  { cat "$work/msgfmt.log" >&2; fail "msgfmt rejects po/zh_CN.po"; }
msgcmp "$source_dir/po/zh_CN.po" "$work/veyla-cli.pot" 2>"$work/msgcmp.log" ||
  { cat "$work/msgcmp.log" >&2; fail "po/zh_CN.po lacks a translation of a text the sources mark"; }
# The steps the layers below name a failure by, and the causes they give where no errno says
# one, reach the user through the same catalogue.
{
  grep -rPzoh '(ErrorFromErrno|ErrorFromWindows|LastError)\(\s*"[^"]*"|Error\{[\w:.]+,\s*[^,{}]+,\s*"[^"]*"' \
    "$source_dir/src" --include='*.cpp' --include='*.h' --exclude-dir=window --exclude-dir=win32 \
    --exclude-dir=web | tr '\0' '\n' | grep -o '"[^"]*"$'
  sed -n '/^const char\* KindWords/,/^}/p' "$source_dir/src/common/error.cpp" | grep -o 'return "[^"]*"' |
    grep -o '"[^"]*"'
} | sort -u | sed 's/.*/msgid &\nmsgstr ""\n/' >"$work/below.pot"
[ "$(grep -c '^msgid' "$work/below.pot")" -gt 30 ] || fail "the words from below were not found"
msgcmp "$source_dir/po/zh_CN.po" "$work/below.pot" 2>"$work/below.log" ||
  { cat "$work/below.log" >&2; fail "po/zh_CN.po lacks a step or cause the layers below name"; }
# Each translation keeps the English text's "{}" places, as many of them.
msgexec -i "$source_dir/po/zh_CN.po" sh -c '
  [ -n "$MSGEXEC_MSGID" ] || exit 0
  english=$(printf %s "$MSGEXEC_MSGID" | grep -o "{}" | wc -l)
  chinese=$(grep -o "{}" | wc -l)
  [ "$english" = "$chinese" ] || { echo "\"$MSGEXEC_MSGID\" has $english places, its translation $chinese"; exit 1; }
' >/dev/null 2>"$work/places.log" || { cat "$work/places.log" >&2; fail "a translation loses or adds a place"; }
echo "$(($(grep -c "^msgid \"" "$work/veyla-cli.pot") - 1)) texts, each translated"
