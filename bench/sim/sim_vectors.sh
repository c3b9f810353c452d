#!/bin/sh
# sim_vectors.sh BUILD_DIR [VECTORS] [--memory]
# The simulator bench: engine A on the shipped 22V10 counter and engine V on the vbench
# design (16-bit counter, 16-bit shift register, four benchmark PLAs) against iverilog and
# Verilator on the same vectors; see sim_bench.py and bench/README.md. Never run by the tests.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/sim_bench.py" "$@"
