#!/usr/bin/env bash
# veyla-cli.exe speaks the user's UI language, as Wine takes it from LC_ALL: Simplified
# Chinese gives the built-in Chinese catalogue, any other language (Traditional Chinese
# included) English; the bytes written are UTF-8, as on Linux. A usage error and a file's
# refusal are the samples.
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
# LOCALE|STATUS|WORDS|ARGUMENT...: under LOCALE, veyla-cli ARGUMENT... exits with STATUS and
# says WORDS. A file's refusal names the step and the C runtime's cause in the same words.
cases=(
  "zh_CN.UTF-8|1|$chinese|chek"
  "zh_TW.UTF-8|1|$english|chek"
  "en_US.UTF-8|1|$english|chek"
  "zh_CN.UTF-8|2|veyla-cli: nothere.jpg: 打开: 没有那个文件或目录|read|nothere.jpg"
  "en_US.UTF-8|2|veyla-cli: nothere.jpg: open: No such file or directory|read|nothere.jpg"
)
for case in "${cases[@]}"; do
  IFS='|' read -r -d '' locale expected_status expected arguments < <(printf '%s\0' "$case") || true
  IFS='|' read -r -a arguments <<<"$arguments"
  status=0
  said=$(LC_ALL=$locale "${wine_run[@]}" -- "$cli" "${arguments[@]}" 2>&1) || status=$?
  [ "$status" -eq "$expected_status" ] || fail "under $locale '${arguments[*]}' exits with $status: $said"
  [ "$said" = "$expected" ] || fail "under $locale '${arguments[*]}' says: $said"
done
echo "${#cases[@]} cases: Chinese under zh_CN, English under zh_TW and en_US"
