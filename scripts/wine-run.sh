#!/usr/bin/env bash
# Runs a Windows program under Wine, for the tests and packaging checks of the Windows build.
#
#   wine-run.sh --prefix DIR [--display] [--] PROGRAM [ARGUMENT...]
#   wine-run.sh --prefix DIR --prepare
#
# DIR is a throwaway Wine prefix (a folder below build/). It is made on first use, by one
# caller at a time: the first start of Wine takes a while, and two at once in one empty
# prefix would both try. --prepare only makes it.
#
# The program's exit status is this script's (Wine passes its low 8 bits). Standard input,
# output and error are the script's own. Wine's debug channels are quiet unless WINEDEBUG is
# set.
#
# --display gives the program an X display for windows: a private Xvfb started for this run,
# or the display named by VEYLA_WINE_DISPLAY (e.g. one a screenshot is taken from). Runs with
# a display have the prefix to themselves; VEYLA_WINE_SCREEN sets the private display's size
# (1280x1024 unless set); when one ends, every Wine process left in the
# prefix (the desktop process Wine starts for windows) ends with it, so none is left holding
# a display that goes away. Runs without one share the prefix.
set -euo pipefail

usage() {
  echo "usage: $0 --prefix DIR [--display] [--] PROGRAM [ARGUMENT...] | --prefix DIR --prepare" >&2
  exit 64
}

prefix=
display=0
prepare=0
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) [ $# -ge 2 ] || usage; prefix=$2; shift 2 ;;
    --display) display=1; shift ;;
    --prepare) prepare=1; shift ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ -n "$prefix" ] || usage
[ $prepare -eq 1 ] || [ $# -ge 1 ] || usage

find_tool() {
  local candidate
  for candidate in "$@"; do
    if [ -x "$candidate" ]; then echo "$candidate"; return 0; fi
    if command -v "$candidate" >/dev/null 2>&1; then command -v "$candidate"; return 0; fi
  done
  echo "Wine is not installed (scripts/install-deps.sh windows installs it)" >&2
  exit 69
}
# Debian's 64-bit loader, called directly: the `wine` wrapper asks for the 32-bit one too.
wine=$(find_tool /usr/lib/wine/wine64 wine64 wine)
wineserver=$(find_tool /usr/lib/wine/wineserver wineserver)

mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or HTML engine downloads, and no menu entries or file associations on the host
# for shortcuts an installer makes inside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# The lock file sits beside the prefix, so removing the prefix does not remove it. Wine's
# processes do not inherit it (9>&-): the lingering wineserver must not hold it.
exec 9>"$prefix.lock"
flock -x 9
if [ ! -e "$prefix/.prepared" ]; then
  rm -rf "$prefix"  # what an interrupted first start left
  if ! "$wine" wineboot --init >"$prefix.log" 2>&1 9>&- || ! "$wineserver" -w 9>&-; then
    echo "wine-run: could not prepare the Wine prefix $prefix:" >&2
    cat "$prefix.log" >&2
    exit 70
  fi
  touch "$prefix/.prepared"
fi
[ $prepare -eq 0 ] || exit 0

if [ $display -eq 0 ]; then
  flock -s 9  # turns the exclusive lock into a shared one
  set +e
  "$wine" "$@" 9>&-
  exit $?
fi

# A wineserver that runs on after the programs of earlier runs without a display (it lingers a
# few seconds) would serve this run too, with the desktop it made for no display or for a
# display that is gone: windows would then never appear. The exclusive lock says that no
# program runs in the prefix now, so it is ended first.
"$wineserver" -k 2>/dev/null 9>&- || true
"$wineserver" -w 2>/dev/null 9>&- || true

xvfb_pid=
finish() {
  "$wineserver" -k 2>/dev/null 9>&- || true
  "$wineserver" -w 2>/dev/null 9>&- || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  [ -z "${display_file:-}" ] || rm -f "$display_file"
}
trap finish EXIT

if [ -n "${VEYLA_WINE_DISPLAY:-}" ]; then
  export DISPLAY=$VEYLA_WINE_DISPLAY
else
  display_file=$(mktemp)
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "${VEYLA_WINE_SCREEN:-1280x1024}x24" 3>"$display_file" >/dev/null 2>&1 9>&- &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "wine-run: Xvfb did not start" >&2; exit 70; }
    sleep 0.1
  done
  [ -s "$display_file" ] || { echo "wine-run: Xvfb gave no display" >&2; exit 70; }
  export DISPLAY=:$(head -n1 "$display_file")
fi

set +e
"$wine" "$@" 9>&-
status=$?
set -e
exit $status
