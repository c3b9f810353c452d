#!/bin/sh
# run_bench.sh [BUILD_DIR] [kit_bench options...]
#   Builds kit_bench in a Release tree (default build-rel, configured when missing) and prints
#   its table: FctSimplify and FctMinimizeLocal on 10,000 generated equations.
# run_bench.sh [BUILD_DIR] --pla [--repeat R] [--jobs N] [--timeout S] [--self-test] [FOLDERS...]
#   Runs pla_bench.py with that kit_bench over the benchmark PLAs (default: lgsynth91/,
#   berkeley/ and hard/ of ../shared/bench/pla), the mapping tables of --map after its tables;
#   exit status 1 when a result fails its check.
# run_bench.sh [BUILD_DIR] --map [--jobs N] [--timeout S] [--self-test] [FOLDERS...]
#   The same run with only the mapping tables: each factorised PLA and abc's own flow mapped by
#   berkeley-abc on the genlib of aprim.lib that the build writes (pla_bench.py --map-only).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-rel}
[ "$#" -gt 0 ] && shift
cd "$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDROM_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target kit_bench cell_libraries >/dev/null
if [ "${1:-}" = "--pla" ] || [ "${1:-}" = "--map" ]; then
  if [ "$1" = "--map" ]; then
    mode=--map-only
  else
    mode=
  fi
  shift
  folders=
  for arg in "$@"; do
    if [ -d "$arg" ] || [ "${arg%.pla}" != "$arg" ]; then folders=yes; fi
  done
  if [ -z "$folders" ]; then
    shared=$root/../shared/bench/pla
    set -- "$@" "$shared/lgsynth91" "$shared/berkeley" "$shared/hard"
  fi
  exec python3 bench/kit/pla_bench.py --kit-bench "$build/bench/kit_bench" \
    --genlib "$build/root/Shared/aprim.genlib" $mode "$@"
fi
"$build/bench/kit_bench" "$@"
