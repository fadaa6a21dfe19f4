#!/usr/bin/env bash
# veyla-cli.exe speaks the user's UI language, as Wine takes it from LC_ALL: Simplified
# Chinese gives the built-in Chinese catalogue, any other language (Traditional Chinese
# included) English; the bytes written are UTF-8, as on Linux.
#
# Usage: language_test.sh VEYLA_CLI_EXE WINE_RUN...   (WINE_RUN: scripts/wine-run.sh --prefix DIR)
set -euo pipefail
cli=$1
shift
wine_run=("$@")
# fail and make_scratch, as the packaging tests have them.
source "$(dirname "$0")/../../../packaging/tests/lib.sh"

# The locales, made here (the system need not have them) and found by LOCPATH, so that the
# shell that starts Wine takes them without a complaint.
make_scratch locales
for locale in zh_CN zh_TW en_US; do
  localedef -i $locale -f UTF-8 "$locales/$locale.UTF-8" 2>/dev/null ||
    [ -d "$locales/$locale.UTF-8" ] || fail "cannot make the locale $locale.UTF-8"
done
export LOCPATH=$locales

chinese="veyla-cli: 未知命令 'chek'；你是不是要用 'check'？
用法：veyla-cli COMMAND [OPTION]... FILE...
参见 'veyla-cli help'"
english="veyla-cli: unknown command 'chek'; did you mean 'check'?
usage: veyla-cli COMMAND [OPTION]... FILE...
see 'veyla-cli help'"
for case in "zh_CN.UTF-8:$chinese" "zh_TW.UTF-8:$english" "en_US.UTF-8:$english"; do
  locale=${case%%:*} expected=${case#*:}
  status=0
  said=$(LC_ALL=$locale "${wine_run[@]}" -- "$cli" chek 2>&1) || status=$?
  [ "$status" -eq 1 ] || fail "under $locale a usage error exits with $status: $said"
  [ "$said" = "$expected" ] || fail "under $locale a usage error says: $said"
done
echo "usage errors in Chinese under zh_CN, in English under zh_TW and en_US"
