#!/bin/sh
# fit_sweep.sh BUILD_DIR DEBUG_BUILD_DIR [--timeout SECONDS] [--family adder|counter]... FOLDER...
# Fits every benchmark PLA of the folders that the QZV7100 can hold (at most 32 outputs,
# 36 inputs and outputs) and the DROM designs of designs/, each checked with berkeley-abc
# (see fit_sweep.py), and each fitted device read back from its JEDEC and placement files
# by jedutil and the tests' fuse decoder, then checked with berkeley-abc. BUILD_DIR gives
# zorn7100 (a Release build, for the times); DEBUG_BUILD_DIR a build with the tests, which
# gives the compiler and its device library (they only turn the designs into PLAs) and
# the decoder zorn_fuse_decode. Never run by the tests.
here=$(cd "$(dirname "$0")" && pwd)
# The programs run in scratch directories of their own: their paths are made absolute.
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
debug=$(cd "$2" 2>/dev/null && pwd) || debug=$2
zorn=$build/root/Shared/zorn7100
shared=$debug/root/Shared
decoder=$debug/fitters/small/zorn_fuse_decode
shift 2
if [ ! -x "$zorn" ] || [ ! -x "$shared/drom" ] || [ ! -x "$decoder" ]; then
  echo "$0: $zorn, $shared/drom or $decoder not found; build the zorn7100, drom, device_library" \
    "and zorn_fuse_decode targets" >&2
  exit 2
fi
set -- "$@"
for design in "$here"/designs/*.pld; do
  set -- --design "$design" "$@"
done
exec python3 "$here/fit_sweep.py" --zorn "$zorn" --drom "$shared/drom" --library "$shared/drom.dl" \
  --decoder "$decoder" "$@"
