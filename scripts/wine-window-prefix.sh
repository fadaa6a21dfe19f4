#!/usr/bin/env bash
# Makes a Wine prefix show windows the way Windows does, for the window's tests and its
# screenshot:
#
#   wine-window-prefix.sh PREFIX [--dpi N] WINE-RUN-COMMAND...
#
# WINE-RUN-COMMAND runs a Windows program in PREFIX (scripts/wine-run.sh --prefix PREFIX).
#  - Wine draws frames and title bars itself: no window manager runs on a virtual display, and
#    for windows it hands to one Wine would wait for it, seconds each time a window closes.
#  - The title bar's font (Tahoma) links a Chinese font in, as a Chinese Windows does.
#  - Wine's own Marlett font draws the caption buttons (it lives outside the prefix).
#  - With --dpi, the screen has N pixels per inch (96 is 100 %, 144 150 %, 192 200 %).
# Done once per prefix.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX [--dpi N] WINE-RUN-COMMAND..." >&2; exit 64; }
prefix=$1
shift
dpi=
if [ "$1" = --dpi ]; then
  dpi=$2
  shift 2
fi
marker=$prefix/.window-settings
[ -e "$marker" ] && exit 0

"$@" -- reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
"$@" -- reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
  /v Tahoma /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK SC' /f >/dev/null
for font in /usr/share/wine/fonts/marlett.ttf; do
  [ -e "$font" ] && cp "$font" "$prefix/drive_c/windows/Fonts/"
done
if [ -n "$dpi" ]; then
  "$@" -- reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
fi
touch "$marker"
