#!/usr/bin/env bash
# veyla-cli.exe under Wine reading its message from a standard input that is no Windows pipe:
# a Linux pipe (written at once, or slowly), a Linux file, and /dev/null, each as the shell
# gives it. Wine calls a Linux pipe a pipe, yet cannot look into it as into a named pipe.
#
# Usage: standard_input_test.sh SCRATCH_FOLDER RUN_PROGRAM... VEYLA_CLI_EXE
#   RUN_PROGRAM: the command that runs a Windows program (under Wine)
set -u

scratch=$1
shift
cli=${*: -1}
run=("${@:1:$#-1}")
rm -rf "$scratch"
mkdir -p "$scratch" || exit 1
cd "$scratch" || exit 1
failures=0

# A bare JPEG: start and end of image.
printf '\xff\xd8\xff\xd9' >picture.jpg
printf 'from a file' >message.txt

expect() {  # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAILED: $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

hidden_and_read() {  # WHAT MESSAGE; the hide's standard input is this function's
  local status=0 errors
  # Wine's view of a Unix folder keeps no alternate streams, so a hide there says first that
  # it can keep no record; that notice is the only line allowed.
  errors=$("${run[@]}" "$cli" hide picture.jpg 2>&1 >/dev/null) || status=$?
  errors=$(printf '%s' "$errors" | sed '/: notice: no record of this hide/d')
  expect "$1: hide" "0 " "$status $errors"
  expect "$1: read" "$2" "$("${run[@]}" "$cli" read picture.jpg 2>&1)"
}

hidden_and_read "a Linux pipe" "hello" < <(printf 'hello')
hidden_and_read "a slow Linux pipe" "later" < <(sleep 1; printf 'later')
hidden_and_read "a Linux file" "from a file" <message.txt

status=0
errors=$("${run[@]}" "$cli" hide picture.jpg 2>&1 </dev/null) || status=$?
expect "/dev/null" "1 veyla-cli: the message is empty; nothing was hidden" "$status $errors"

[ "$failures" -eq 0 ] && echo "standard input: every kind read"
exit $((failures > 0))
