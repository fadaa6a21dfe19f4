#!/usr/bin/env bash
# The bash completion that `veyla-cli completion bash` writes, run as bash runs it on a few
# command lines in a folder of pictures and other files: commands, each command's own options,
# any file after an option that takes one, and pictures (or folders) where a FILE goes; then the
# zsh and fish scripts, run by their shells on the same kind of lines.
#
# Usage: completion_test.sh VEYLA_CLI
set -euo pipefail
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
# fail and make_scratch, as the packaging tests have them.
source "$here/../../packaging/tests/lib.sh"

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

# zsh and fish run their own scripts the same way: zsh's completion system from a function on
# its fpath (in a pseudo-terminal, see zsh_complete.zsh), fish's `complete -C`. Each shows a
# file and a folder in its own way.
for shell in zsh fish; do
  command -v $shell >/dev/null || fail "$shell is not installed (scripts/install-deps.sh installs it)"
done
# (The function's folder is not among the pictures' folders, which would offer it.)
make_scratch functions
"$cli" completion zsh >"$functions/_veyla-cli" || fail "veyla-cli completion zsh failed"
"$cli" completion fish >"$work/veyla-cli.fish" || fail "veyla-cli completion fish failed"
zsh -n "$functions/_veyla-cli" || fail "zsh cannot parse the zsh completion"
fish -n "$work/veyla-cli.fish" || fail "fish cannot parse the fish completion"
zsh_completes() { zsh -f "$here/zsh_complete.zsh" "$functions" "$1" | sort; }
fish_completes() {
  fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$work/veyla-cli.fish" "$1" | cut -f1 | sort
}
# expect_in SHELL LINE WORD...: SHELL offers exactly WORD... for the end of LINE.
expect_in() {
  local shell=$1 line=$2 got want
  shift 2
  got=$(${shell}_completes "$line") || fail "$shell failed to complete '$line'"
  want=$(if (($#)); then lines "$@"; else echo; fi)
  [ "$got" = "$want" ] || fail "$shell: '$line' completes to [$(echo $got)], not [$(echo $want)]"
  count=$((count + 1))
}
expect_in zsh 'veyla-cli ' check hide read list repair strip help --help -h --version -V
expect_in zsh 'veyla-cli re' read repair
expect_in zsh 'veyla-cli check --' --recursive --follow --all-files --null --json --help
expect_in zsh 'veyla-cli read a.jpg --' --password --password-file --ask-password --raw --help
expect_in zsh 'veyla-cli hide ' a.jpg b.JPEG 'c\ d.jpg' 'my\ pictures' sub
expect_in zsh 'veyla-cli check sub/' y.jpeg
expect_in zsh 'veyla-cli hide a.jpg --message-file n' notes.txt
expect_in zsh 'veyla-cli help h' hide help
expect_in zsh 'veyla-cli completion ' bash zsh fish
expect_in zsh 'veyla-cli wipe '
expect_in fish 'veyla-cli ' check hide read list repair strip help
expect_in fish 'veyla-cli -' --help -h --version -V
expect_in fish 'veyla-cli re' read repair
expect_in fish 'veyla-cli check --' --recursive --follow --all-files --null --json --help
expect_in fish 'veyla-cli read a.jpg --' --password --password-file --ask-password --raw --help
expect_in fish 'veyla-cli hide ' a.jpg b.JPEG 'c d.jpg' 'my pictures/' sub/
expect_in fish 'veyla-cli list my\ pictures/' 'my pictures/x.Jpg'
expect_in fish 'veyla-cli hide a.jpg --message-file n' notes.txt
expect_in fish 'veyla-cli hide a.jpg --message '
expect_in fish 'veyla-cli help h' hide help
expect_in fish 'veyla-cli help hide '
expect_in fish 'veyla-cli completion ' bash zsh fish
echo "$count command lines complete as expected in bash, zsh and fish"
