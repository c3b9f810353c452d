#!/bin/sh
# pla_sweep.sh BUILD_DIR [--timeout SECONDS] FOLDER...
# Reads every PLA of the folders as the QZV7100 fitter does and checks, with berkeley-abc,
# that the text read and the fitter's view come back equivalent (see pla_sweep.py). Build
# the driver first: cmake --build BUILD_DIR --target zorn_pla_echo. Never run by the tests.
here=$(cd "$(dirname "$0")" && pwd)
build=$1
shift
program=$build/fitters/small/zorn_pla_echo
if [ ! -x "$program" ]; then
  echo "$0: $program not found; build the zorn_pla_echo target" >&2
  exit 2
fi
exec python3 "$here/pla_sweep.py" --program "$program" "$@"
