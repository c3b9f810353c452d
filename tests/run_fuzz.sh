#!/bin/sh
# The fuzz targets (device library reader, preprocessor, parser, the PLA readers of the
# minimizer and of the QZV7100 fitter, the IDE's option file reader, the waveform editor's
# readers of test programs, signal files and waveform files, the synthesis kit's parameter
# reader, equation reader, cell library readers and pin file reader), built with clang and
# libFuzzer, each run for a bounded number of inputs.
#   run_fuzz.sh <source dir> <build dir> build     configures and builds every target
#                                                  (the fuzz-only tree of tests/fuzz/CMakeLists.txt)
#   run_fuzz.sh <source dir> <build dir> <name>    runs one target (after build)
# The tests run each target as its own test, so they run side by side. Each run is bounded
# by its number of inputs, not by time, so a slow machine does the same work as a fast one:
# about what the earlier time limits (20 to 90 s) allowed on two busy cores (bench/ci).
# Exit 77 (skipped) when clang is missing, except under CI (CI=true), where ./build.sh has
# installed it and a missing clang fails.
set -eu
source_dir="$(cd "$1" && pwd)"
mkdir -p "$2"
work="$(cd "$2" && pwd)"
what="$3"
if ! command -v clang++ >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "clang++ not found: under CI (CI=true) the fuzz targets must run (./build.sh installs clang)" >&2
    exit 1
  fi
  echo "clang++ not found: fuzz target skipped"
  exit 77
fi

if [ "$what" = build ]; then
  # Line tables only (-g1): a fault's report still names file and line. Optimised (-O1):
  # the build costs about a third more, but the runs of the same inputs take a fraction of
  # the time (the parser's 8000 inputs: 306 s unoptimised, 63 s at -O1; -O2 is no faster).
  linker=""
  if command -v mold >/dev/null 2>&1; then
    linker="-fuse-ld=mold"
  fi
  cmake -S "$source_dir" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDROM_FUZZ=ON -DDROM_TESTS=OFF \
    -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_EXE_LINKER_FLAGS="$linker" \
    -DCMAKE_SHARED_LINKER_FLAGS="$linker" -DCMAKE_MODULE_LINKER_FLAGS="$linker" >/dev/null
  cmake --build "$work" --target device_library_fuzz device_library_seed preprocessor_fuzz parser_fuzz pla_fuzz \
    small_pla_fuzz option_file_fuzz si_reader_fuzz sim_reader_fuzz wo_reader_fuzz kit_param_fuzz kit_eqn_fuzz \
    kit_cells_fuzz kit_tt2_fuzz kit_pin_fuzz kit_edif_fuzz >/dev/null
  exit 0
fi

find_target() {
  found="$(find "$work" -name "$1" -type f -perm -u+x | head -n 1)"
  if [ -z "$found" ]; then
    echo "fuzz target $1 is not built" >&2
    exit 1
  fi
  echo "$found"
}

# The corpus and the fuzzer's own files live in a scratch directory, the current one while
# it runs, removed on every exit. An input that makes a fuzzer fail is kept in the build
# folder ($work/crash-..., -artifact_prefix) to be replayed.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/drom_fuzz_XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM
cd "$scratch"
artifacts="-artifact_prefix=$work/"
# libFuzzer ends with 77 on a failing input by default, the code ctest takes for a skipped
# test: a fault it finds must fail the test instead.
failing="-error_exitcode=1"
# A hang fails the run; the limit on one input is far above what any honest input takes
# (the slowest seen, a PLA whose record set-up is large, takes seconds at -O1 with the
# sanitizers), so that a busy machine, or one with many cores running the other suites
# beside it, gives the same verdict as an idle one. The memory limit stays libFuzzer's.
hang="-timeout=300"
corpus="$scratch/corpus"
mkdir "$corpus"

case "$what" in
  library)
    # The device library reader, from a small valid library.
    "$(find_target device_library_seed)" "$corpus/seed.dl"
    "$(find_target device_library_fuzz)" -runs=40000 -max_len=40000 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the device library reader found no fault"
    ;;
  preprocessor)
    # The preprocessor, from sources that use its constructs; a hang fails the run.
    cp "$source_dir"/compiler/phases/preprocessor/fuzz/seeds/* "$corpus/"
    "$(find_target preprocessor_fuzz)" -runs=60000 -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the preprocessor found no fault"
    ;;
  parser)
    # The parser behind the preprocessor, from designs that use every statement; the first
    # byte of an input chooses the device. A hang fails the run.
    cp "$source_dir"/compiler/phases/parser/fuzz/seeds/* "$corpus/"
    "$(find_target parser_fuzz)" -runs=8000 -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the parser found no fault"
    ;;
  pla)
    # The minimizer's PLA reader, record set-up and writers, from PLAs that use every
    # keyword; the first byte of an input chooses the type and switches. A hang fails the run.
    cp "$source_dir"/fitters/minimizer/espresso/fuzz/seeds/* "$corpus/"
    "$(find_target pla_fuzz)" -runs=1600 -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the PLA reader found no fault"
    ;;
  small_pla)
    # The QZV7100 fitter's PLA reader, its writers and the equations of a small PLA, from
    # the fitter's PLAs of every supporting tool; the first byte chooses the complement and
    # the splits. A hang fails the run.
    cp "$source_dir"/fitters/small/fuzz/seeds/* "$corpus/"
    "$(find_target small_pla_fuzz)" -runs=15000 -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the fitter's PLA reader found no fault"
    ;;
  option_file)
    # The IDE's option file reader, from a default file and damaged ones; what it accepts
    # must write back to the same content.
    cp "$source_dir"/ide/shell/fuzz/seeds/* "$corpus/"
    "$(find_target option_file_fuzz)" -runs=200000 -max_len=2048 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the option file reader found no fault"
    ;;
  kit_param)
    # The synthesis kit's reader of command parameter texts, from command lines of the
    # fitter's kit commands. A hang fails the run.
    cp "$source_dir"/fitters/kit/fuzz/seeds/* "$corpus/"
    "$(find_target kit_param_fuzz)" -runs=100000 -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the kit's parameter reader found no fault"
    ;;
  kit_eqn)
    # The synthesis kit's equation reader, from specifications that use every section,
    # operator and set; what it accepts must be written as EQN that reads back. A hang fails
    # the run.
    cp "$source_dir"/fitters/kit/fuzz/eqn_seeds/* "$corpus/"
    "$(find_target kit_eqn_fuzz)" -runs=40000 -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the kit's equation reader found no fault"
    ;;
  kit_cells)
    # The synthesis kit's cell library readers, from text libraries with every kind of
    # record and their compiled forms; a text library must read back equal from its
    # compiled form. A hang fails the run.
    cp "$source_dir"/fitters/kit/fuzz/cell_seeds/* "$corpus/"
    "$(find_target kit_cells_fuzz)" -runs=40000 -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the kit's cell library readers found no fault"
    ;;
  kit_tt2)
    # The synthesis kit's PLA reader, from one file per register kind and the failure
    # corpus; it must never crash, hang or end the command. A hang fails the run.
    cp "$source_dir"/fitters/kit/tests/fixtures/tt2/*.tt2 "$source_dir"/fitters/kit/tests/fixtures/tt2/fail/* "$corpus/"
    "$(find_target kit_tt2_fuzz)" -runs=40000 -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the kit's PLA reader found no fault"
    ;;
  kit_pin)
    # The synthesis kit's pin file reader, from a file in the fitter's form and a damaged
    # one; a text must read again to the same list. A hang fails the run.
    cp "$source_dir"/fitters/kit/tests/fixtures/pin/*.pin "$corpus/"
    "$(find_target kit_pin_fuzz)" -runs=40000 -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the kit's pin file reader found no fault"
    ;;
  kit_edif)
    # The synthesis kit's EDIF parser and binding, from a netlist of one gate, a hierarchy
    # that contains itself and a net with two sources. A hang fails the run.
    cp "$source_dir"/fitters/kit/fuzz/edif_seeds/* "$corpus/"
    "$(find_target kit_edif_fuzz)" -runs=40000 -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the kit's EDIF reader found no fault"
    ;;
  si | sim | wo)
    # The waveform editor's readers of test programs (.si, read against a fixed design,
    # written back and read again), signal files (.sim) and waveform files (.wo), each from
    # the files of its tests; a document that breaks an invariant, or a write that is no
    # fixed point, fails.
    cp "$source_dir"/waveform/document/fuzz/seeds/"$what"/* "$corpus/"
    case "$what" in
      si) runs=3000 ;;
      sim) runs=8500 ;;
      *) runs=9000 ;;
    esac
    "$(find_target "${what}_reader_fuzz")" -runs="$runs" -max_len=4096 "$hang" -seed=1 "$failing" "$artifacts" "$corpus"
    echo "fuzzing the waveform editor's $what reader found no fault"
    ;;
  *)
    echo "run_fuzz.sh: unknown target $what" >&2
    exit 2
    ;;
esac
