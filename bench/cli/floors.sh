#!/usr/bin/env bash
# Each path of veyla-cli beside the least any program doing the same job must spend, in the
# same run: the floor and veyla-cli run alternately ROUNDS times, and the medians and their
# ratio are printed with the load average. On a shared machine the absolute times move with the
# load; the ratio is the figure to read.
#
#   bench/cli/floors.sh [path/to/veyla-cli] [PATH_NAME...]   (default build/bin/veyla-cli, all)
#   ROUNDS=9 SIZE_MIB=512 bench/cli/floors.sh build/bin/veyla-cli hide read
#
# Paths and their floors:
#   check       one small file, 50 times        tail -c 12, 50 times
#   hide        SIZE_MIB of bytes (--data-file) dd appending in 4 MiB pieces, then fdatasync
#   hide-pipe   the same from a pipe (-)        the same dd
#   read        --raw to a pipe                 dd of the ciphertext to a pipe (the copy alone)
#   hide-text   SIZE_MIB of text (--message-file)  the same bytes hidden with --data-file
#   read-text   the text read back to a pipe    the same bytes read with --raw
set -euo pipefail

cli=${1:-build/bin/veyla-cli}
shift || true
paths=("$@")
((${#paths[@]})) || paths=(check hide hide-pipe read hide-text read-text)
rounds=${ROUNDS:-7}
mib=${SIZE_MIB:-64}
source "$(dirname "$0")/side_by_side.sh"
side_by_side_start "$cli" veyla-floors

head -c $((mib << 20)) /dev/urandom >data
# Text: mostly ASCII with Chinese between, every line the same length.
{ yes 'Veyla keeps a message at the end of a picture. 藏在图片末尾的一段话。' || true; } |
  head -c $((mib << 20)) >text
# A read carrier for each kind, made once.
cp plain.jpg bytes.jpg && "$cli" hide bytes.jpg --data-file data
cp plain.jpg text.jpg && "$cli" hide text.jpg --message-file text
carrier_bytes=$(stat -c %s plain.jpg)
cipher_bytes=$(($(stat -c %s bytes.jpg) - carrier_bytes - 12))

fresh() { cp plain.jpg carrier.jpg; }  # the bare carrier before each hide

floor_check() { for _ in {1..50}; do tail -c 12 plain.jpg; done; }
veyla_check() { for _ in {1..50}; do "$cli" check plain.jpg; done; }
floor_hide() { fresh; dd if=data of=carrier.jpg bs=4M oflag=append conv=notrunc,fdatasync status=none; }
veyla_hide() { fresh; "$cli" hide carrier.jpg --data-file data; }
floor_hide-pipe() { fresh; cat data | dd of=carrier.jpg bs=4M iflag=fullblock oflag=append conv=notrunc,fdatasync status=none; }
veyla_hide-pipe() { fresh; cat data | "$cli" hide carrier.jpg --data-file -; }
floor_read() {
  dd if=bytes.jpg bs=4M iflag=skip_bytes,count_bytes skip="$carrier_bytes" count="$cipher_bytes" \
    status=none | cat
}
veyla_read() { "$cli" read bytes.jpg --raw | cat; }
floor_hide-text() { fresh; "$cli" hide carrier.jpg --data-file text; }
veyla_hide-text() { fresh; "$cli" hide carrier.jpg --message-file text; }
floor_read-text() { "$cli" read text.jpg --raw | cat; }
veyla_read-text() { "$cli" read text.jpg | cat; }

echo "veyla-cli against each path's floor: median of $rounds alternating runs, $mib MiB," \
  "$(nproc) cores, load $(load)"
printf '  %-10s %10s %10s %7s\n' path floor veyla ratio
for path in "${paths[@]}"; do
  : >floor.times; : >veyla.times
  "floor_$path" >/dev/null; "veyla_$path" >/dev/null  # warm the cache
  for ((r = 0; r < rounds; r++)); do
    seconds "floor_$path" >>floor.times
    seconds "veyla_$path" >>veyla.times
  done
  f=$(median <floor.times)
  v=$(median <veyla.times)
  printf '  %-10s %9.4fs %9.4fs %6.2fx\n' "$path" "$f" "$v" "$(echo "scale=4; $v / $f" | bc)"
done
echo "  load after: $(load)"
