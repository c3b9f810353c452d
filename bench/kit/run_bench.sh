#!/bin/sh
# run_bench.sh [BUILD_DIR] [kit_bench options...]
#   Builds kit_bench in a Release tree (default build-rel, configured when missing) and prints
#   its table: FctSimplify and FctMinimizeLocal on 10,000 generated equations.
# run_bench.sh [BUILD_DIR] --pla [--repeat R] [--jobs N] [--timeout S] [--self-test] [FOLDERS...]
#   Runs pla_bench.py with that kit_bench over the benchmark PLAs (default: lgsynth91/,
#   berkeley/ and hard/ of ../shared/bench/pla); exit status 1 when a result fails its check.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-rel}
[ "$#" -gt 0 ] && shift
cd "$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDROM_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target kit_bench >/dev/null
if [ "${1:-}" = "--pla" ]; then
  shift
  folders=
  for arg in "$@"; do
    if [ -d "$arg" ] || [ "${arg%.pla}" != "$arg" ]; then folders=yes; fi
  done
  if [ -z "$folders" ]; then
    shared=$root/../shared/bench/pla
    set -- "$@" "$shared/lgsynth91" "$shared/berkeley" "$shared/hard"
  fi
  exec python3 bench/kit/pla_bench.py --kit-bench "$build/bench/kit_bench" "$@"
fi
"$build/bench/kit_bench" "$@"
