#!/usr/bin/env bash
# The manual pages in Chinese: po/man/zh_CN.po translates every paragraph of both pages as
# they now are (a paragraph changed without its translation fails here), and each built page
# renders without a single groff warning, with its sections under Chinese names. The examples
# of veyla-cli's page run in Chinese as shown.
#
# Usage: translated_man_pages_test.sh SOURCE_DIR VEYLA_CLI|"" [PAGE...]   (the built Chinese pages)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

source_dir=$1 cli=$2
shift 2
examples=0

make_scratch work
po4a-updatepo -f man -M UTF-8 -m "$source_dir/packaging/veyla-cli.1" -m "$source_dir/packaging/veyla.1" \
  -p "$work/veyla-man.pot" >"$work/updatepo.log" 2>&1 ||
  { cat "$work/updatepo.log" >&2; fail "po4a cannot extract the paragraphs of the pages"; }
msgfmt --check -o /dev/null "$source_dir/po/man/zh_CN.po" 2>"$work/msgfmt.log" ||
  { cat "$work/msgfmt.log" >&2; fail "msgfmt rejects po/man/zh_CN.po"; }
msgcmp "$source_dir/po/man/zh_CN.po" "$work/veyla-man.pot" 2>"$work/msgcmp.log" ||
  { grep -v 'not used' "$work/msgcmp.log" >&2; fail "po/man/zh_CN.po lacks the translation of a paragraph"; }

for page in "$@"; do
  name=$(basename "$page")
  warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1) || fail "groff cannot render $name: $warnings"
  [ -z "$warnings" ] || fail "groff warns about the Chinese $name: $warnings"
  text=$(groff -k -man -Tutf8 -rHY=0 -P-c -P-b -P-o -P-u "$page" 2>/dev/null)
  for section in 名称 概述 描述 选项 退出状态 安全; do
    grep -qx "$section" <<<"$text" || fail "the Chinese $name has no section $section"
  done
  english=$(grep -xE '[A-Z][A-Z ]+' <<<"$text" || true)
  [ -z "$english" ] || fail "the Chinese $name keeps English section names: $english"
  if [ "$name" = veyla-cli.1 ] && [ -n "$cli" ]; then
    examples=$(LC_ALL=C.UTF-8 LANGUAGE=zh_CN run_page_examples "$cli" 示例 "$text")
  fi
done
echo "$(($(grep -c '^msgid "' "$work/veyla-man.pot") - 1)) paragraphs, each translated; $# pages render" \
  "cleanly; $examples examples run in Chinese as shown"
