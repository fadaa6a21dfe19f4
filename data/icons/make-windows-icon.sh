#!/usr/bin/env bash
# Packs veyla-*.png into veyla.ico, the icon built into veyla.exe (needs qt6-base-dev).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046  # pkg-config gives several words on purpose
g++ -std=c++17 -fPIC -o "$work/make_windows_icon" "$here/make_windows_icon.cpp" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_windows_icon" "$here/veyla" "$here/veyla.ico"
