#!/bin/sh
# run_bench.sh [BUILD_DIR] [options of espresso_bench.py]
# Runs the Release espresso_run driver (heuristic mode) over every PLA of the benchmark
# folders, checks each result (berkeley-abc, and point by point with primes up to 20 inputs)
# and prints the Markdown table with the median time and the slowest file.
# BUILD_DIR defaults to build-rel; build it first with
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DDROM_TESTS=OFF
#   cmake --build build-rel --target espresso_run
# Exit status 1 when a result is wrong, missing or timed out.
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-rel}
[ "$#" -gt 0 ] && shift
program=$build/fitters/minimizer/espresso/espresso_run
if [ ! -x "$program" ]; then
  echo "$0: $program not found; build the espresso_run target in a Release tree" >&2
  exit 2
fi
exec python3 "$here/espresso_bench.py" --program "$program" "$@"
