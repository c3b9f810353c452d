#!/bin/sh
# Builds the fuzz target over the device library reader with clang and libFuzzer and
# runs it for a bounded number of inputs. Exit 77 (skipped) when clang is missing.
set -eu
source_dir="$1"
work="$2"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzz target skipped"
  exit 77
fi
cmake -S "$source_dir" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDROM_FUZZ=ON -DDROM_TESTS=OFF >/dev/null
cmake --build "$work" --target device_library_fuzz device_library_seed >/dev/null
fuzzer="$(find "$work" -name device_library_fuzz -type f -perm -u+x | head -n 1)"
seed="$(find "$work" -name device_library_seed -type f -perm -u+x | head -n 1)"
corpus="$work/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
"$seed" "$corpus/seed.dl"
"$fuzzer" -runs=40000 -max_total_time=60 -max_len=40000 -seed=1 "$corpus"
echo "fuzzing the device library reader found no fault"
