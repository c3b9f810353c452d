#!/bin/sh
# Builds the fuzz targets (device library reader, preprocessor, parser, the minimizer's and the
# QZV7100 fitter's PLA readers) with clang and libFuzzer and runs each for a bounded number of
# inputs. Exit 77 (skipped) when clang is missing.
set -eu
source_dir="$(cd "$1" && pwd)"
mkdir -p "$2"
work="$(cd "$2" && pwd)"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzz target skipped"
  exit 77
fi
cmake -S "$source_dir" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDROM_FUZZ=ON -DDROM_TESTS=OFF >/dev/null
cmake --build "$work" --target device_library_fuzz device_library_seed preprocessor_fuzz parser_fuzz pla_fuzz small_pla_fuzz >/dev/null
find_target() { find "$work" -name "$1" -type f -perm -u+x | head -n 1; }

# The corpora and the fuzzers' own files live in a scratch directory, the current one while
# they run, removed on every exit. An input that makes a fuzzer fail is kept in the build
# folder ($work/crash-..., -artifact_prefix) to be replayed.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/drom_fuzz_XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM
cd "$scratch"
artifacts="-artifact_prefix=$work/"

# The device library reader, from a small valid library.
corpus="$scratch/corpus_library"
mkdir "$corpus"
"$(find_target device_library_seed)" "$corpus/seed.dl"
"$(find_target device_library_fuzz)" -runs=40000 -max_total_time=60 -max_len=40000 -seed=1 "$artifacts" "$corpus"
echo "fuzzing the device library reader found no fault"

# The preprocessor, from sources that use its constructs; a hang fails the run.
corpus="$scratch/corpus_preprocessor"
mkdir "$corpus"
cp "$source_dir"/compiler/phases/preprocessor/fuzz/seeds/* "$corpus/"
"$(find_target preprocessor_fuzz)" -runs=60000 -max_total_time=90 -max_len=4096 -timeout=10 -seed=1 "$artifacts" "$corpus"
echo "fuzzing the preprocessor found no fault"

# The parser behind the preprocessor, from designs that use every statement; the first
# byte of an input chooses the device. A hang fails the run.
corpus="$scratch/corpus_parser"
mkdir "$corpus"
cp "$source_dir"/compiler/phases/parser/fuzz/seeds/* "$corpus/"
"$(find_target parser_fuzz)" -runs=60000 -max_total_time=90 -max_len=4096 -timeout=10 -seed=1 "$artifacts" "$corpus"
echo "fuzzing the parser found no fault"

# The minimizer's PLA reader, record set-up and writers, from PLAs that use every keyword;
# the first byte of an input chooses the type and switches. A hang fails the run.
corpus="$scratch/corpus_pla"
mkdir "$corpus"
cp "$source_dir"/fitters/minimizer/espresso/fuzz/seeds/* "$corpus/"
"$(find_target pla_fuzz)" -runs=60000 -max_total_time=90 -max_len=4096 -timeout=10 -seed=1 "$artifacts" "$corpus"
echo "fuzzing the PLA reader found no fault"

# The QZV7100 fitter's PLA reader, its writers and the equations of a small PLA, from the
# fitter's PLAs of every supporting tool; the first byte chooses the complement and the
# splits. A hang fails the run.
corpus="$scratch/corpus_small_pla"
mkdir "$corpus"
cp "$source_dir"/fitters/small/fuzz/seeds/* "$corpus/"
"$(find_target small_pla_fuzz)" -runs=40000 -max_total_time=60 -max_len=4096 -timeout=10 -seed=1 "$artifacts" "$corpus"
echo "fuzzing the fitter's PLA reader found no fault"
