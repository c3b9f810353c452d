#!/bin/sh
# Runs the random designs' program over COUNT seeds from FIRST in JOBS processes (each its own
# range) and sums their tallies. Usage:
#   bench/random/run_bench.sh BUILD_DIR FIRST COUNT [JOBS] [OUT] [DEVICES]
# OUT (default bench/random/out) gets part<k>/ of each process (its tally.md, its log and the
# designs it kept) and tally.md, the sum. DEVICES (default: all five, "qzv7180q100 qzv7140c84
# qzv7120c44 g22v10 qzv7100") names the records to compile for, e.g. "qzv7100" for the
# QZV7100 leg alone.
set -u
build=$1 first=$2 count=$3 jobs=${4:-4} out=${5:-bench/random/out}
[ -n "${6:-}" ] && export DROM_RANDOM_DEVICES="$6"
program=$build/bench/random_designs
[ -x "$program" ] || { echo "no $program: build the random_designs target" >&2; exit 2; }
mkdir -p "$out"
per=$(( (count + jobs - 1) / jobs ))
k=0
while [ $k -lt "$jobs" ]; do
  start=$(( first + k * per ))
  n=$per
  [ $(( k * per + n )) -gt "$count" ] && n=$(( count - k * per ))
  if [ "$n" -gt 0 ]; then
    mkdir -p "$out/part$k"
    DROM_RANDOM_SEED=$start DROM_RANDOM_COUNT=$n DROM_RANDOM_OUT="$out/part$k" \
      "$program" > "$out/part$k/log.txt" 2>&1 &
  fi
  k=$(( k + 1 ))
done
wait
# The sum of the parts' rows, device by device.
cat "$out"/part*/tally.md | awk -F'|' -v first="$first" -v count="$count" '
  /^\| qzv|^\| g22/ { d = $2; gsub(/ /, "", d); if (!(d in seen)) { seen[d] = 1; order[++n] = d }
                      for (c = 3; c <= 11; c++) sum[d, c] += $c }
  END { printf "seeds %d .. %d\n", first, first + count - 1
        print "| device | designs | fitted | refused | read-back agree | disagree | not compared | models agree | disagree | not compared |"
        print "|---|---|---|---|---|---|---|---|---|---|"
        for (i = 1; i <= n; i++) { d = order[i]; line = "| " d
          for (c = 3; c <= 11; c++) line = line " | " sum[d, c]; print line " |" } }' > "$out/tally.md"
cat "$out/tally.md"
