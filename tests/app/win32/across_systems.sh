#!/usr/bin/env bash
# A message crosses between the systems both ways, and hiding is the same on both:
#  1. the Windows window (under Wine) hides a typed message with a password in a copy of a
#     picture, window.jpg;
#  2. the Linux veyla-cli reads it, and hides the same message with the same password in
#     another copy, linux.jpg: the two files must be byte for byte the same;
#  3. the Windows window and veyla-cli.exe read linux.jpg.
#
#   across_systems.sh LINUX-VEYLA-CLI WINDOWS-TEST-PROGRAM WINE-RUN-COMMAND...
#
# WINE-RUN-COMMAND runs a Windows program with a display (scripts/wine-run.sh ... --display).
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 LINUX-VEYLA-CLI WINDOWS-TEST-PROGRAM WINE-RUN-COMMAND..." >&2; exit 64; }
linux_cli=$1
test_program=$2
shift 2
if [ ! -x "$linux_cli" ]; then
  echo "The Linux veyla-cli is not built ($linux_cli); make test-windows builds it first," >&2
  echo "or: cmake --preset release && cmake --build --preset release --target veyla-cli" >&2
  exit 1
fi

exchange=$(mktemp -d)
trap 'rm -rf "$exchange"' EXIT
# Wine shows the host's root as drive Z:.
export VEYLA_EXCHANGE_FOLDER="Z:${exchange//\//\\}"

windows_step() {
  "$@" "$test_program" --gtest_filter="AcrossSystemsTest.$step"
}

step=HideInTheWindow windows_step "$@"
message=$(cat "$exchange/message.txt")
password=$(cat "$exchange/password.txt")

printf '%s\n' "$message" >"$exchange/expected.txt"
"$linux_cli" read "$exchange/window.jpg" --password "$password" >"$exchange/read.txt"
cmp "$exchange/expected.txt" "$exchange/read.txt" || {
  echo "veyla-cli on Linux read something else than the window hid" >&2; exit 1; }

cp "$exchange/picture.jpg" "$exchange/linux.jpg"
"$linux_cli" hide "$exchange/linux.jpg" --message "$message" --password "$password"
cmp "$exchange/window.jpg" "$exchange/linux.jpg" || {
  echo "the same message and password gave different blocks on Windows and Linux" >&2; exit 1; }

step=ReadInTheWindow windows_step "$@"
echo "across systems: the same block on both, read on both"
