# Sourced by the bench/cli scripts: the veyla-cli to run, a scratch folder to work in, and
# the timing of one run and the median of several.
#
#   side_by_side_start CLI NAME   resolves CLI (exits when it is not built) and enters a
#                                 scratch folder NAME.XXXXXX removed at the end

side_by_side_start() {
  cli=$1
  [ -x "$cli" ] || { echo "no $cli: build it first (make build)" >&2; exit 1; }
  cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
  work=$(mktemp -d "${TMPDIR:-/var/tmp}/$2.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work"
  # A small JPEG-shaped file: start and end markers around 2 KiB.
  { printf '\377\330\377\340'; head -c 2000 /dev/zero; printf '\377\331'; } >plain.jpg
}

seconds() {  # runs "$@" once with its output discarded; prints the wall time in seconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo "scale=4; ($end - $start) / 1000000000" | bc
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

load() { cut -d' ' -f1-3 /proc/loadavg; }
