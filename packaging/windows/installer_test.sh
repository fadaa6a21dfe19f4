#!/usr/bin/env bash
# Makes the Windows packages into a scratch folder and checks them under Wine:
# - the installer asks for no administrator rights (its manifest says asInvoker);
# - /S installs silently for the current user: the programs under %LOCALAPPDATA%\Programs,
#   the Start-menu shortcuts, the entry under Settings > Apps in HKCU and nothing in HKLM;
# - the installed veyla-cli.exe runs;
# - the uninstaller (/S) takes all of it away again;
# - the zip holds the programs in one folder, and they run from there.
#
# Usage: installer_test.sh BIN_DIR VERSION WINE_RUN...
#   WINE_RUN: the command that runs a Windows program under Wine (scripts/wine-run.sh --prefix DIR)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/lib.sh"
unset VEYLA_PASSWORD

bin_dir=$1 version=$2
shift 2
wine_run=("$@")

# Runs a Windows program; its output without the console's carriage returns.
win() { "${wine_run[@]}" -- "$@" | tr -d '\r'; }
unix_path() { win winepath -u "$1"; }

make_scratch out
bash "$here/make-packages.sh" "$bin_dir" "$out" "$version" >"$out/make.log" 2>&1 ||
  { cat "$out/make.log" >&2; fail "make-packages.sh failed"; }
name=veyla-$version-win64
setup=$out/$name-setup.exe
archive=$out/$name.zip
[ -f "$setup" ] || fail "no $(basename "$setup") among: $(ls "$out")"
[ -f "$archive" ] || fail "no $(basename "$archive") among: $(ls "$out")"

programs=(veyla-cli.exe)
[ ! -f "$bin_dir/veyla.exe" ] || programs+=(veyla.exe)

grep -aq 'level="asInvoker"' "$setup" || fail "the installer's manifest asks for more than the user's rights"

local_app_data=$(win cmd /c 'echo %LOCALAPPDATA%')
app_data=$(win cmd /c 'echo %APPDATA%')
install_dir_win="$local_app_data\\Programs\\Veyla"
install_dir=$(unix_path "$install_dir_win")
menu_dir=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Veyla")
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veyla'

# An earlier run that failed half-way may have left an install behind.
if [ -f "$install_dir/uninstall.exe" ]; then
  win "$install_dir_win\\uninstall.exe" /S >/dev/null || true
  for _ in $(seq 100); do [ -e "$install_dir" ] || break; sleep 0.2; done
fi

win "$setup" /S >/dev/null || fail "the silent install failed"

# The programs and the uninstaller, nothing else.
expect_exact_files "$install_dir" . "${programs[@]}" uninstall.exe
[ -f "$menu_dir/Veyla command line.lnk" ] || fail "no Start-menu shortcut to the command line: $(ls "$menu_dir" 2>&1)"
if [ -f "$bin_dir/veyla.exe" ]; then
  [ -f "$menu_dir/Veyla.lnk" ] || fail "no Start-menu shortcut to the window: $(ls "$menu_dir")"
fi
uninstall_command=$(win reg query "$uninstall_key" /v UninstallString) ||
  fail "no entry under Settings > Apps ($uninstall_key)"
grep -qF "$install_dir_win\\uninstall.exe" <<<"$uninstall_command" ||
  fail "the Apps entry does not name the uninstaller: $uninstall_command"
if win reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veyla' >/dev/null 2>&1; then
  fail "the per-user install wrote to HKLM"
fi

installed_version=$(win "$install_dir_win\\veyla-cli.exe" --version) ||
  fail "the installed veyla-cli.exe does not start"
[ "$installed_version" = "veyla-cli $version" ] || fail "the installed veyla-cli.exe says '$installed_version'"

# The uninstaller runs from a copy of itself in the temporary folder, so that it can remove
# its own file, and ends after the command that started it.
win "$install_dir_win\\uninstall.exe" /S >/dev/null || fail "the silent uninstall failed"
for _ in $(seq 150); do [ -e "$install_dir" ] || break; sleep 0.2; done
[ ! -e "$install_dir" ] || fail "the uninstaller left $install_dir: $(ls -A "$install_dir")"
[ ! -e "$menu_dir" ] || fail "the uninstaller left the Start-menu folder: $(ls -A "$menu_dir")"
if win reg query "$uninstall_key" >/dev/null 2>&1; then
  fail "the uninstaller left the Apps entry"
fi

# The zip: one folder with the programs, which run from wherever it is unpacked.
make_scratch unpacked
(cd "$unpacked" && unzip -q "$archive")
expect_exact_files "$unpacked" "$name" "${programs[@]}"
unpacked_version=$(win "$unpacked/$name/veyla-cli.exe" --version) ||
  fail "veyla-cli.exe from the zip does not start"
[ "$unpacked_version" = "veyla-cli $version" ] || fail "veyla-cli.exe from the zip says '$unpacked_version'"
echo "installer and zip checked"
