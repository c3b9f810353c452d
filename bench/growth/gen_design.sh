#!/bin/sh
# gen_design.sh equations|registers|chain|table N
# Writes a design for the target `virtual` on standard output:
#   equations  N independent equations, y<i> from a<i> and b<i> (AND, OR and XOR in turn),
#              3N pins declared without numbers;
#   registers  N D registers q<i> from d<i> (alternately d<i> and its complement) on one
#              clock clk, 2N + 1 pins declared without numbers;
#   chain      N D registers in a chain on one clock clk: q0 from din, q<i> from q<i-1>,
#              N + 2 pins declared without numbers (3N + 5 symbols against the registers
#              design's 4N + 4, so a group holds 16,384 of them);
#   table      one TABLE of N rows from the inputs i<k-1>..i0 (2^k >= N) to four outputs,
#              row r giving (7r + 3) mod 16 (hexadecimal numbers).
# Used by growth.sh; never run by the tests.
set -eu
kind=${1:?usage: gen_design.sh equations|registers|chain|table N}
n=${2:?usage: gen_design.sh equations|registers|chain|table N}
awk -v kind="$kind" -v n="$n" -v q="'" 'BEGIN {
  print "NAME growth; PARTNO G1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom;"
  print "ASSEMBLY none; LOCATION none;"
  print "DEVICE virtual;"
  if (kind == "equations") {
    printf "PIN = [a0..%d];\nPIN = [b0..%d];\nPIN = [y0..%d];\n", n - 1, n - 1, n - 1
    for (i = 0; i < n; i++) {
      op = i % 3 == 0 ? "&" : i % 3 == 1 ? "#" : "$"
      printf "y%d = a%d %s b%d;\n", i, i, op, i
    }
  } else if (kind == "registers") {
    printf "PIN = clk;\nPIN = [d0..%d];\nPIN = [q0..%d];\n", n - 1, n - 1
    for (i = 0; i < n; i++) {
      printf "q%d.d = %sd%d;\n", i, i % 2 == 0 ? "" : "!", i
      printf "q%d.ck = clk;\n", i
    }
  } else if (kind == "chain") {
    printf "PIN = clk;\nPIN = din;\nPIN = [q0..%d];\n", n - 1
    print "q0.d = din;"
    for (i = 1; i < n; i++) printf "q%d.d = q%d;\n", i, i - 1
    for (i = 0; i < n; i++) printf "q%d.ck = clk;\n", i
  } else if (kind == "table") {
    k = 1
    while (2 ^ k < n) k++
    printf "PIN = [i0..%d];\nPIN = [o0..3];\n", k - 1
    printf "TABLE [i%d..0] => [o3..0] {\n", k - 1
    for (r = 0; r < n; r++) printf "  %sh%s%x => %sh%s%x;\n", q, q, r, q, q, (7 * r + 3) % 16
    print "}"
  } else {
    print "gen_design.sh: unknown kind " kind > "/dev/stderr"
    exit 2
  }
}'
