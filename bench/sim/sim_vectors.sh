#!/bin/sh
# sim_vectors.sh BUILD_DIR [VECTORS]
# Measures how many test vectors per second engine A simulates on the shipped 22V10
# counter (examples/counter.pld), side by side with iverilog running a Verilog model of
# the same counter on the same vectors. Never run by the tests; see bench/README.md.
set -eu
build=${1:?usage: sim_vectors.sh BUILD_DIR [VECTORS]}
count=${2:-100000}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
shared=$(cd "$build/root/Shared" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/examples/counter.pld" "$here/counter_tb.v" .

# The same pseudo-random vectors for both: clear once, then count up or down.
awk -v n="$count" 'BEGIN { srand(1); print "1 1 0 0 0"; for (i = 0; i < n; i++) print "1 0 1 " (rand() < 0.5 ? 1 : 0) " 0" }' > vectors.txt
{
  sed -n '1,/^LOCATION/p' "$root/examples/counter.si"
  echo "ORDER: clk, clear, en, up, reset, q0, q1, q2, q3, carry;"
  echo "VECTORS:"
  awk '{ print ($1 ? "C" : "0") " " $2 " " $3 " " $4 " " $5 " *****" }' vectors.txt
} > counter.si
awk '{ print $1 $2 $3 $4 $5 }' vectors.txt > vectors.mem
sed -i "s/0:100000/0:$count/; s/i <= 100000/i <= $count/" counter_tb.v

LIBDROM="$shared/drom.dl" "$shared/drom" -a counter.pld > /dev/null
start=$(date +%s.%N)
LIBDROM="$shared/drom.dl" "$shared/tvax" -l counter > /dev/null
end=$(date +%s.%N)
ours=$(echo "$end - $start" | bc)

start=$(date +%s.%N)
iverilog -o tb.vvp counter_tb.v
vvp -n tb.vvp > /dev/null
end=$(date +%s.%N)
theirs=$(echo "$end - $start" | bc)

vectors=$((count + 1))
printf 'vectors: %d\n' "$vectors"
printf 'engine A (tvax -l): %8.2f s  %10.0f vectors/s\n' "$ours" "$(echo "$vectors / $ours" | bc -l)"
printf 'iverilog + vvp:     %8.2f s  %10.0f vectors/s\n' "$theirs" "$(echo "$vectors / $theirs" | bc -l)"
# Both must agree: the counter's outputs, vector by vector.
grep '^#V' counter.wo | awk '{ print $3 }' | sed 's/.*\(.....\)$/\1/; y/LH/01/' > ours.txt
awk '{ print $3 }' counter_iv.wo > theirs.txt
if cmp -s ours.txt theirs.txt; then echo "outputs agree"; else echo "OUTPUTS DIFFER" >&2; exit 1; fi
