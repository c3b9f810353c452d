#!/bin/sh
# Simulations of two designs at the same time in one directory never mix. The shipped
# counter and the decoder, each with its own test program, are compiled once beforehand
# (drom -ja, one after the other); then twenty times over `tvax -jl counter` and
# `tvax -jl decoder` start together in that directory. Every run must exit 0 and leave
# its own design's listing, waveform file and JEDEC file with test vectors exactly as a
# lone run leaves them (byte for byte, the listing's CREATED time aside), and no work
# file of any run may remain.
#
# Usage: simulate_pairs.sh <source dir> <shared dir>   (PAIRS=n sets the number of pairs)
set -u
source_dir=$(cd "$1" && pwd) || exit 1
shared=$(cd "$2" && pwd) || exit 1
pairs=${PAIRS:-20}
designs="counter decoder"

work=$(mktemp -d "${TMPDIR:-/tmp}/drom_simulate_pairs.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
export LIBDROM="$shared/drom.dl"
status=0
fail() {
  echo "simulate_pairs: $*"
  status=1
}

# The listing without its creation time, the only line that changes from run to run.
listing() { grep -v '^CREATED ' "$1"; }

# ---- the designs, compiled once ----------------------------------------------------------
mkdir "$work/lone" "$work/pairs" "$work/logs"
cp "$source_dir/examples/counter.pld" "$source_dir/examples/counter.si" \
  "$source_dir/examples/decoder.pld" "$source_dir/tests/fixtures/simulation/decoder.si" "$work/pairs/"
for design in $designs; do
  if ! (cd "$work/pairs" && "$shared/drom" -ja "$design.pld") >"$work/logs/drom.$design" 2>&1; then
    cat "$work/logs/drom.$design"
    fail "drom -ja $design.pld failed"
    exit 1
  fi
done
cp "$work/pairs/"* "$work/lone/"

# ---- what a lone run leaves -----------------------------------------------------------------
for design in $designs; do
  if ! (cd "$work/lone" && "$shared/tvax" -jl "$design") >"$work/logs/lone.$design" 2>&1; then
    cat "$work/logs/lone.$design"
    fail "a lone tvax -jl $design failed"
    exit 1
  fi
  listing "$work/lone/$design.so" >"$work/logs/$design.so"
done

# ---- the pairs ----------------------------------------------------------------------------
pair=1
while [ "$pair" -le "$pairs" ]; do
  for design in $designs; do
    (
      cd "$work/pairs" && "$shared/tvax" -jl "$design" >"$work/logs/run.$design" 2>&1
      echo $? >"$work/logs/status.$design"
    ) &
  done
  wait
  for design in $designs; do
    run_status=$(cat "$work/logs/status.$design")
    if [ "$run_status" != 0 ]; then
      cat "$work/logs/run.$design"
      fail "pair $pair: tvax -jl $design exited with $run_status"
    fi
    listing "$work/pairs/$design.so" | cmp -s - "$work/logs/$design.so" ||
      fail "pair $pair: $design.so differs from a lone run's"
    for ext in wo jed; do
      cmp -s "$work/pairs/$design.$ext" "$work/lone/$design.$ext" ||
        fail "pair $pair: $design.$ext differs from a lone run's"
    done
  done
  [ "$status" = 0 ] || exit 1
  pair=$((pair + 1))
done

# ---- nothing else left behind ---------------------------------------------------------------
left=$(cd "$work/pairs" && ls -A)
expected=$(cd "$work/lone" && ls -A)
if [ "$left" != "$expected" ]; then
  fail "files left beside the designs:"
  printf '%s\n' "$left" | grep -vxF "$expected"
fi
[ "$status" = 0 ] && echo "simulate_pairs: $pairs pairs of simulations in one directory, each with its own results"
exit "$status"
