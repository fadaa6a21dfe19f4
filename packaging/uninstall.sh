#!/usr/bin/env bash
# Removes exactly the files an install put in place, as CMake listed them when installing (its
# install manifest), below $DESTDIR when that is set, as it was for the install. Folders are
# left where they are: others may have made them, or put files in them since. Each file
# removed is named; a file already gone is passed by.
#
# Usage: [DESTDIR=...] uninstall.sh MANIFEST
set -euo pipefail

manifest=$1
if [ ! -f "$manifest" ]; then
  echo "nothing to uninstall: $manifest lists nothing (make install writes it)" >&2
  exit 1
fi
removed=0
# The manifest's last line has no line break.
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  path=${DESTDIR:-}$file
  if [ -e "$path" ] || [ -L "$path" ]; then
    rm -f -- "$path"
    echo "removed $path"
    removed=$((removed + 1))
  fi
done <"$manifest"
rm -f -- "$manifest"
echo "$removed files removed"
