# zsh -f zsh_complete.zsh FOLDER LINE: the matches zsh's completion system offers for the end
# of LINE, with the completion functions in FOLDER: one a line, as zsh would insert them.
#
# An interactive zsh on a pseudo-terminal runs compinit, LINE is typed there followed by Tab,
# and compadd is wrapped so that every match it adds is also written to a file; the shell ends
# once the completion is done.
zmodload zsh/zpty
folder=$1 line=$2
# Removed at the end, not by a trap, which the pseudo-terminal's forked shell would run too.
out=$(mktemp)
zpty session zsh -f -i
zpty -w session "PS1=''; fpath=(${(q)folder} \${(M)fpath:#*/functions/Completion*})
autoload -Uz compinit; compinit -u -D"
# Calls that only ask (-O, -A) or describe (-D) add nothing and pass through.
zpty -w session "compadd() {
  if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi
  local -a hits
  builtin compadd -O hits \"\$@\"
  (( \$#hits )) && print -rl -- \$hits >>${(q)out}
  builtin compadd \"\$@\"
}"
zpty -w session "finished() { print -- --end-- >>${(q)out}; exit }; comppostfuncs=(finished)"
zpty -w session "bindkey '^I' complete-word"
zpty -w -n session "$line"$'\t'
for i in {1..200}; do
  grep -qx -- --end-- $out && break
  sleep 0.05
done
zpty -d session
local -a words=("${(@f)$(<$out)}")
rm -f $out
[[ ${words[-1]} == --end-- ]] || { print -u2 "zsh did not complete '$line'"; exit 1; }
(( $#words > 1 )) && print -rl -- ${(u)words[1,-2]}
exit 0
