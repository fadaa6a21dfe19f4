#!/usr/bin/env bash
# Makes the Windows packages from a Windows build's programs:
#   OUT_DIR/veyla-VERSION-win64-setup.exe   the installer (NSIS; per user, no administrator)
#   OUT_DIR/veyla-VERSION-win64.zip         the programs in a folder veyla-VERSION-win64, to
#                                           run from anywhere without installing
# Both hold README.txt and the command line's manual, veyla-cli.txt, made here from README.md
# and the manual page as text in UTF-8 with a byte-order mark and CRLF line ends, so that
# Notepad shows them, Chinese included.
#
# Usage: make-packages.sh BIN_DIR OUT_DIR VERSION
#   BIN_DIR holds veyla-cli.exe and, once it is built, the window veyla.exe.
# The programs are packaged stripped of their symbols; the build's own copies stay as they are.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 BIN_DIR OUT_DIR VERSION" >&2; exit 64; }
bin_dir=$1 out_dir=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
strip=x86_64-w64-mingw32-strip

[ -f "$bin_dir/veyla-cli.exe" ] || { echo "no veyla-cli.exe in $bin_dir" >&2; exit 1; }
programs=(veyla-cli.exe)
nsis_defines=()
if [ -f "$bin_dir/veyla.exe" ]; then
  programs+=(veyla.exe)
  nsis_defines+=(-DWITH_WINDOW)
fi
# The application's icon for the installer and the uninstaller, once the project has one.
icon=$here/../../data/icons/veyla.ico
if [ -f "$icon" ]; then
  nsis_defines+=(-DICON="$(cd "$(dirname "$icon")" && pwd)/veyla.ico")
fi

mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
work=$(mktemp -d "$out_dir/.staging.XXXXXX")
trap 'rm -rf "$work"' EXIT

name=veyla-$version-win64
stage=$work/$name
mkdir -p "$stage"
for program in "${programs[@]}"; do
  "$strip" -o "$stage/$program" "$bin_dir/$program"
done

# windows_text: standard input as a Windows text file on standard output.
windows_text() { printf '\xef\xbb\xbf'; sed 's/\r*$/\r/'; }
windows_text <"$here/../../README.md" >"$stage/README.txt"
# The manual as a terminal shows it, without the bold and underlining made by overstriking,
# ragged right and with no word broken at a line's end.
{ echo .ad l; cat "$here/../veyla-cli.1"; } | groff -k -t -man -Tutf8 -P-cbou -rHY=0 |
  windows_text >"$stage/veyla-cli.txt"

setup=$out_dir/$name-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE_DIR="$stage" -DOUT_FILE="$setup" \
  "${nsis_defines[@]}" "$here/veyla.nsi"

archive=$out_dir/$name.zip
rm -f "$archive"
(cd "$work" && zip -q -X -r "$archive" "$name")

echo "$setup"
echo "$archive"
