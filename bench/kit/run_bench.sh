#!/bin/sh
# run_bench.sh [BUILD_DIR] [kit_bench options...]
# Builds kit_bench in a Release tree (default build-rel, configured when missing) and prints
# its table: FctSimplify and FctMinimizeLocal on 10,000 generated equations.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-rel}
[ "$#" -gt 0 ] && shift
cd "$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDROM_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target kit_bench >/dev/null
"$build/bench/kit_bench" "$@"
