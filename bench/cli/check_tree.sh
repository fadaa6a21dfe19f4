#!/usr/bin/env bash
# `veyla-cli check -r` over 20,000 small JPEG files in a tree, against the cheapest shell way
# to read the end of every file: `find DIR -type f -print0 | xargs -0 tail -q -c 12`. Both run
# on the same tree with a warm cache, alternately, ROUNDS times; the medians and their ratio
# are printed (target: at most 1.0x).
#
# COLD=1: the cache is dropped before every run, and the floor reads with eight processes at
# once (`xargs -0 -P8 -n 256 tail`). Dropping the cache takes root; otherwise the cold runs are
# skipped with a note.
#
#   bench/cli/check_tree.sh [path/to/veyla-cli]   (default build/bin/veyla-cli)
#   ROUNDS=9 FILES_PER_FOLDER=100 FOLDERS=200 bench/cli/check_tree.sh
#   sudo COLD=1 ROUNDS=3 bench/cli/check_tree.sh
set -euo pipefail

cli=${1:-build/bin/veyla-cli}
rounds=${ROUNDS:-7}
cold=${COLD:-0}
if [ "$cold" = 1 ] && [ "$(id -u)" != 0 ]; then
  echo "COLD=1 drops the cache, which takes root: skipped (run as root, or without COLD)" >&2
  exit 0
fi
folders=${FOLDERS:-200}
per_folder=${FILES_PER_FOLDER:-100}
source "$(dirname "$0")/side_by_side.sh"
side_by_side_start "$cli" veyla-check-bench

# A small JPEG-shaped file, and the same with a hidden block's shape at its end (8 bytes of
# ciphertext, flag 0, length 8, "1973") for every tenth.
{ cat plain.jpg; head -c 12 /dev/zero; printf '\010\000\000\0001973'; } >carrier.jpg

# One folder of files, copied: 20,000 files in 200 folders of 100, two levels deep.
mkdir -p first
for ((i = 0; i < per_folder; i++)); do
  name=$(printf 'first/IMG_%04d.jpg' "$i")
  if ((i % 10 == 0)); then cp carrier.jpg "$name"; else cp plain.jpg "$name"; fi
done
for ((f = 0; f < folders; f++)); do
  mkdir -p "tree/$((f / 10))"
  cp -r first "tree/$((f / 10))/$f"
done
count=$(find tree -type f | wc -l)

drop() { if [ "$cold" = 1 ]; then sync && echo 3 >/proc/sys/vm/drop_caches; fi; }
veyla() { "$cli" check -r tree; }
if [ "$cold" = 1 ]; then
  shell() { find tree -type f -print0 | xargs -0 -P8 -n 256 tail -q -c 12; }
  floor='find DIR -type f -print0 | xargs -0 -P8 -n 256 tail -q -c 12'
  cache=cold
else
  shell() { find tree -type f -print0 | xargs -0 tail -q -c 12; }
  floor='find DIR -type f -print0 | xargs -0 tail -q -c 12'
  cache=warm
fi

veyla >/dev/null; shell >/dev/null  # warm the cache
: >veyla.times; : >shell.times
for ((r = 0; r < rounds; r++)); do
  drop; seconds veyla >>veyla.times
  drop; seconds shell >>shell.times
done
v=$(median <veyla.times)
s=$(median <shell.times)
echo "$count files, $cache cache, median of $rounds alternating runs on $(nproc) cores," \
  "load $(load)"
printf '  %-58s %6.3f s\n' "veyla-cli check -r DIR" "$v"
printf '  %-58s %6.3f s\n' "$floor" "$s"
printf '  ratio %.2fx (target at most 1.00x)\n' "$(echo "scale=4; $v / $s" | bc)"
