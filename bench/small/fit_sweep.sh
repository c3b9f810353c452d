#!/bin/sh
# fit_sweep.sh BUILD_DIR DEBUG_BUILD_DIR [--timeout SECONDS] FOLDER...
# Fits every benchmark PLA of the folders that the QZV7100 can hold (at most 32 outputs,
# 36 inputs and outputs) and the DROM designs of designs/, each checked with berkeley-abc
# (see fit_sweep.py). BUILD_DIR gives zorn7100 (a Release build, for the times);
# DEBUG_BUILD_DIR any build with the compiler and its device library, which only turn the
# designs into PLAs. Never run by the tests.
here=$(cd "$(dirname "$0")" && pwd)
zorn=$1/root/Shared/zorn7100
shared=$2/root/Shared
shift 2
if [ ! -x "$zorn" ] || [ ! -x "$shared/drom" ]; then
  echo "$0: $zorn or $shared/drom not found; build the zorn7100, drom and device_library targets" >&2
  exit 2
fi
set -- "$@"
for design in "$here"/designs/*.pld; do
  set -- --design "$design" "$@"
done
exec python3 "$here/fit_sweep.py" --zorn "$zorn" --drom "$shared/drom" --library "$shared/drom.dl" "$@"
