#!/usr/bin/env bash
# Makes the Windows packages into a scratch folder and checks them under Wine:
# - the installer asks for no administrator rights (its manifest says asInvoker);
# - /S installs silently for the current user: the programs, README.txt and the manual
#   veyla-cli.txt (UTF-8 with a byte-order mark, CRLF) under %LOCALAPPDATA%\Programs, the
#   Start-menu shortcuts, the entry under Settings > Apps with its size, publisher, version and
#   help link, the window under "Open with" for .jpg and .jpeg, and the program folder at the
#   end of the user's PATH, all in HKCU and nothing in HKLM;
# - the user's PATH keeps its type and entries, a new console finds veyla-cli through it, and
#   an entry that is there already or a PATH too long to edit safely is left alone; installed
#   again with /NOPATH, the entry goes again;
# - the default program for .jpg stays the user's;
# - the uninstaller (/S) takes all of it away again: HKEY_CURRENT_USER is as it was before the
#   install, the user's PATH included, and no Veyla folder is left;
# - the zip holds the programs and the same two texts in one folder, and they run from there.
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

# user_registry: every value under HKEY_CURRENT_USER, one a line: "KEY|NAME|TYPE DATA", KEY
# as reg names it (HKEY_CURRENT_USER\...), NAME empty for a key's default value. A default
# value that is not set (shown as "(value not set)") is left out.
user_registry() {
  win reg query HKCU /s | sed -nE '/^HKEY_/h; /^    /{ /    \(value not set\)$/d
    s/^    (.*)    (REG_[A-Z_]+)    (.*)$/\1|\2 \3/; s/^\(Default\)\|/|/; G; s/^(.*)\n(.*)$/\2|\1/; p; }'
}
# value_of REGISTRY KEY NAME: "TYPE DATA" of the value NAME of KEY (HKCU\...) in REGISTRY (from
# user_registry); nothing when there is none.
value_of() {
  K="HKEY_CURRENT_USER${2#HKCU}" N=$3 awk -F'|' \
    '$1 == ENVIRON["K"] && $2 == ENVIRON["N"] { sub(/^[^|]*[|][^|]*[|]/, ""); print }' <<<"$1"
}
# expect_value REGISTRY KEY NAME TYPE_DATA (empty: no such value)
expect_value() {
  local actual
  actual=$(value_of "$1" "$2" "$3")
  [ "$actual" = "$4" ] || fail "$2 ${3:-(default)} is '$actual', not '$4'"
}

# The user's PATH: set_user_path TYPE DATA sets it, set_user_path - removes it.
environment_key='HKCU\Environment'
set_user_path() {
  if [ "$1" = - ]; then
    win reg delete "$environment_key" /v Path /f >/dev/null 2>&1 || true
  else
    win reg add "$environment_key" /v Path /t "$1" /d "$2" /f >/dev/null
  fi
}

# export_user_registry FILE: HKEY_CURRENT_USER as regedit exports it, as UTF-8, but for Wine's
# own settings, which Wine may change for programs of other tests running at the same time.
export_user_registry() {
  win regedit /e "Z:${out//\//\\}\\export.reg" HKEY_CURRENT_USER
  iconv -f UTF-16 -t UTF-8 "$out/export.reg" |
    awk '/^\[/ { wine = index($0, "[HKEY_CURRENT_USER\\Software\\Wine") == 1 } !wine' >"$1"
}

# expect_windows_text FILE: UTF-8 with a byte-order mark, every line ended by CRLF.
expect_windows_text() {
  [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$1 does not start with a UTF-8 byte-order mark"
  iconv -f UTF-8 -t UTF-8 "$1" >/dev/null || fail "$1 is not UTF-8"
  [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$1 does not end with CRLF"
  if grep -q $'[^\r]$' "$1" || grep -q $'^$' "$1"; then
    fail "$1 has a line not ended by CRLF"
  fi
}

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
texts=(README.txt veyla-cli.txt)

grep -aq 'level="asInvoker"' "$setup" || fail "the installer's manifest asks for more than the user's rights"

local_app_data=$(win cmd /c 'echo %LOCALAPPDATA%')
app_data=$(win cmd /c 'echo %APPDATA%')
install_dir_win="$local_app_data\\Programs\\Veyla"
install_dir=$(unix_path "$install_dir_win")
menu_dir=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Veyla")
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veyla'
classes='HKCU\Software\Classes'
user_choice='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.jpg\UserChoice'

uninstall() {
  win "$install_dir_win\\uninstall.exe" /S >/dev/null || fail "the silent uninstall failed"
  # The uninstaller runs from a copy of itself in the temporary folder, so that it can remove
  # its own file, and ends after the command that started it.
  for _ in $(seq 150); do [ -e "$install_dir" ] || break; sleep 0.2; done
  [ ! -e "$install_dir" ] || fail "the uninstaller left $install_dir: $(ls -A "$install_dir")"
}

# An earlier run that failed half-way may have left an install behind.
if [ -f "$install_dir/uninstall.exe" ]; then
  uninstall
  sleep 2
fi

# The user has chosen another program for .jpg pictures.
win reg add "$classes\\.jpg" /ve /d 'Viewer.Picture' /f >/dev/null
win reg add "$user_choice" /v ProgId /d 'Viewer.Picture' /f >/dev/null

# The user's PATH before the install (its type and data; "-": none), and after it (INSTALL_DIR:
# the program folder); "unchanged": left as it was. Every case is installed and uninstalled
# once; the first is checked in full.
long_path="C:\\Tools\\$(printf 'x%.0s' $(seq 1100))"
path_cases=(
  'REG_EXPAND_SZ|%USERPROFILE%\bin;C:\Tools|REG_EXPAND_SZ %USERPROFILE%\bin;C:\Tools;INSTALL_DIR'
  'REG_SZ|C:\Tools;|REG_SZ C:\Tools;INSTALL_DIR;'
  '-||REG_EXPAND_SZ INSTALL_DIR'
  'REG_EXPAND_SZ|C:\Tools;INSTALL_DIR\|unchanged'
  "REG_SZ|$long_path|unchanged"
)
first=1
for case in "${path_cases[@]}"; do
  IFS='|' read -r path_type path_data path_after <<<"$case"
  path_data=${path_data//INSTALL_DIR/$install_dir_win}
  path_after=${path_after//INSTALL_DIR/$install_dir_win}
  [ "$path_after" != unchanged ] || path_after="$path_type $path_data"
  [ "$path_type" != - ] || path_after=${path_after#- }
  set_user_path "$path_type" "$path_data"
  export_user_registry "$out/before.reg"

  win "$setup" /S >/dev/null || fail "the silent install failed"
  installed=$(user_registry)
  expect_value "$installed" "$environment_key" Path "$path_after"

  if [ $first -eq 1 ]; then
    first=0
    # The programs, the two texts and the uninstaller, nothing else.
    expect_exact_files "$install_dir" . "${programs[@]}" "${texts[@]}" uninstall.exe
    [ -f "$menu_dir/Veyla command line.lnk" ] || fail "no Start-menu shortcut to the command line: $(ls "$menu_dir" 2>&1)"
    if [ -f "$bin_dir/veyla.exe" ]; then
      [ -f "$menu_dir/Veyla.lnk" ] || fail "no Start-menu shortcut to the window: $(ls "$menu_dir")"
    fi

    # README.txt is README.md, and veyla-cli.txt the manual page as text, with every section.
    for text in "${texts[@]}"; do expect_windows_text "$install_dir/$text"; done
    tail -c +4 "$install_dir/README.txt" | tr -d '\r' | cmp -s - "$here/../../README.md" ||
      fail "README.txt is not README.md"
    manual=$(tr -d '\r' <"$install_dir/veyla-cli.txt")
    if grep -q $'[\b\e]' <<<"$manual"; then fail "veyla-cli.txt holds terminal escapes or overstriking"; fi
    if grep -q '‐$' <<<"$manual"; then fail "veyla-cli.txt breaks words at the line ends"; fi
    while read -r heading; do
      grep -qxF "$heading" <<<"$manual" || fail "veyla-cli.txt lacks the section $heading"
    done < <(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$here/../veyla-cli.1")

    # The Apps entry: the uninstaller, and the size (KiB), publisher, version and help link.
    expect_value "$installed" "$uninstall_key" UninstallString "REG_SZ \"$install_dir_win\\uninstall.exe\""
    expect_value "$installed" "$uninstall_key" Publisher 'REG_SZ Veyla maintainers'
    expect_value "$installed" "$uninstall_key" DisplayVersion "REG_SZ $version"
    expect_value "$installed" "$uninstall_key" HelpLink "REG_SZ $install_dir_win\\README.txt"
    sizes=$(find "$install_dir" -type f -printf '%s+')
    installed_bytes=$((${sizes}0))
    size=$(value_of "$installed" "$uninstall_key" EstimatedSize)
    [[ $size =~ ^REG_DWORD\ 0x([0-9a-f]+)$ ]] || fail "the Apps entry's EstimatedSize is '$size'"
    size_kib=$((16#${BASH_REMATCH[1]}))
    if [ "$size_kib" -lt $((installed_bytes / 1024)) ] || [ "$size_kib" -gt $((installed_bytes / 1024 + 1)) ]; then
      fail "the Apps entry's EstimatedSize, $size_kib KiB, is not the installed $installed_bytes bytes"
    fi
    if win reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veyla' >/dev/null 2>&1; then
      fail "the per-user install wrote to HKLM"
    fi

    # "Open with" for both extensions; the default stays the user's choice.
    if [ -f "$bin_dir/veyla.exe" ]; then
      open_command="REG_SZ \"$install_dir_win\\veyla.exe\" \"%1\""
      icon="REG_SZ $install_dir_win\\veyla.exe,0"
      while IFS='|' read -r key value expected; do
        expect_value "$installed" "$classes\\$key" "$value" "$expected"
      done <<EXPECTED
Applications\\veyla.exe|FriendlyAppName|REG_SZ Veyla
Applications\\veyla.exe\\DefaultIcon||$icon
Applications\\veyla.exe\\shell\\open\\command||$open_command
Applications\\veyla.exe\\SupportedTypes|.jpg|REG_SZ 
Applications\\veyla.exe\\SupportedTypes|.jpeg|REG_SZ 
Veyla.Picture|FriendlyTypeName|REG_SZ JPEG picture
Veyla.Picture\\DefaultIcon||$icon
Veyla.Picture\\shell\\open\\command||$open_command
.jpg\\OpenWithProgids|Veyla.Picture|REG_NONE 
.jpeg\\OpenWithProgids|Veyla.Picture|REG_NONE 
.jpg||REG_SZ Viewer.Picture
.jpeg||
EXPECTED
      expect_value "$installed" "$user_choice" ProgId 'REG_SZ Viewer.Picture'
    fi

    # A new console finds veyla-cli through the user's PATH, from any folder.
    on_path=$(win cmd /c 'cd /d C:\ && veyla-cli --version') || fail "veyla-cli is not found on the user's PATH"
    [ "$on_path" = "veyla-cli $version" ] || fail "veyla-cli on the PATH says '$on_path'"

    # The user adds an entry after it; installed again with the PATH choice unchecked, the
    # entry goes, and only it.
    set_user_path "$path_type" "${path_after#* };C:\Later"
    win "$setup" /S /NOPATH >/dev/null || fail "the silent install without PATH failed"
    expect_value "$(user_registry)" "$environment_key" Path "$path_type $path_data;C:\Later"
    set_user_path "$path_type" "$path_data"
  fi

  uninstall
  [ ! -e "$menu_dir" ] || fail "the uninstaller left the Start-menu folder: $(ls -A "$menu_dir")"
  # Whatever the uninstaller still does after the folder is gone ends within a few seconds.
  for attempt in $(seq 10); do
    export_user_registry "$out/after.reg"
    ! cmp -s "$out/before.reg" "$out/after.reg" || break
    [ "$attempt" -lt 10 ] || {
      diff "$out/before.reg" "$out/after.reg" >&2 || true
      fail "HKEY_CURRENT_USER after the uninstall differs from before the install (< before, > after)"
    }
    sleep 1
  done
done

set_user_path -
win reg delete "$classes\\.jpg" /f >/dev/null
win reg delete "$user_choice" /f >/dev/null

# The zip: one folder with the programs and the texts; the programs run from wherever it is
# unpacked.
make_scratch unpacked
(cd "$unpacked" && unzip -q "$archive")
expect_exact_files "$unpacked" "$name" "${programs[@]}" "${texts[@]}"
unpacked_version=$(win "$unpacked/$name/veyla-cli.exe" --version) ||
  fail "veyla-cli.exe from the zip does not start"
[ "$unpacked_version" = "veyla-cli $version" ] || fail "veyla-cli.exe from the zip says '$unpacked_version'"
for text in "${texts[@]}"; do expect_windows_text "$unpacked/$name/$text"; done
echo "installer and zip checked"
