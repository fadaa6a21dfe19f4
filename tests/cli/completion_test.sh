#!/usr/bin/env bash
# The bash completion that `veyla-cli completion bash` writes, run as bash runs it on a few
# command lines in a folder of pictures and other files: commands, each command's own options,
# any file after an option that takes one, and pictures (or folders) where a FILE goes. The zsh
# and fish scripts are checked by their shells' parsers where those shells are installed.
#
# Usage: completion_test.sh VEYLA_CLI
set -euo pipefail
cli=$1
# fail and make_scratch, as the packaging tests have them.
source "$(dirname "$0")/../../packaging/tests/lib.sh"

make_scratch work
script=$work/veyla-cli.bash
"$cli" completion bash >"$script" || fail "veyla-cli completion bash failed"
# shellcheck source=/dev/null
source "$script"
[ "$(complete -p veyla-cli)" = "complete -F _veyla_cli veyla-cli" ] ||
  fail "the script does not register a completion for veyla-cli"

cd "$work"
mkdir 'my pictures' sub
touch a.jpg b.JPEG 'c d.jpg' notes.txt e.png 'my pictures/x.Jpg' sub/y.jpeg

# completes LINE: the words bash offers for the last word of LINE (a trailing space starts a
# new, empty word), sorted, one a line.
completes() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _veyla_cli veyla-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

lines() { printf '%s\n' "$@" | sort; }

count=0
expect() {
  local line=$1 got want
  shift
  got=$(completes "$line")
  want=$(if (($#)); then lines "$@"; else echo; fi)
  [ "$got" = "$want" ] || fail "'$line' completes to [$(echo $got)], not [$(echo $want)]"
  count=$((count + 1))
}

expect 'veyla-cli ' check hide read list repair strip help --help -h --version -V
expect 'veyla-cli re' read repair
expect 'veyla-cli --v' --version
expect 'veyla-cli check --' --recursive --follow --all-files --null --json --help
expect 'veyla-cli check --a' --all-files
# Only the options of the command at hand: --force is hide's, --json check's.
expect 'veyla-cli read a.jpg --' --password --password-file --ask-password --raw --help
expect 'veyla-cli read a.jpg --f'
expect 'veyla-cli strip a.jpg --a' --all
# Where a FILE goes: pictures in any case and folders, nothing else.
expect 'veyla-cli hide ' a.jpg b.JPEG 'c d.jpg' 'my pictures' sub
expect 'veyla-cli check sub/' sub/y.jpeg
expect 'veyla-cli check my' 'my pictures'
# After an option that names a file: any file; after one that takes text: nothing.
expect 'veyla-cli hide a.jpg --message-file n' notes.txt
expect 'veyla-cli read a.jpg --password-file e' e.png
expect 'veyla-cli hide a.jpg --message '
expect 'veyla-cli help h' hide help
expect 'veyla-cli help hide '
expect 'veyla-cli completion ' bash zsh fish
expect 'veyla-cli wipe '

checked=bash
if command -v zsh >/dev/null; then
  "$cli" completion zsh >"$work/_veyla-cli"
  zsh -n "$work/_veyla-cli" || fail "zsh cannot parse the zsh completion"
  checked+=", zsh"
fi
if command -v fish >/dev/null; then
  "$cli" completion fish >"$work/veyla-cli.fish"
  fish -n "$work/veyla-cli.fish" || fail "fish cannot parse the fish completion"
  checked+=", fish"
fi
echo "$count command lines complete as expected; parsed by $checked"
