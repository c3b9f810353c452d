#!/bin/sh
# gen_gt.sh N DEVICE
# Writes on standard output a design whose one output is the magnitude comparison a > b
# of two N-bit numbers given as pins a[N-1..0] and b[N-1..0], written as the usual chain
# from the most significant bit down, one line a bit:
#   gt = a<N-1> & !b<N-1> # !(a<N-1> $ b<N-1>) & (a<N-2> & !b<N-2> # ... (a0 & !b0))
# Pins are declared without numbers. Its sum of products has 2^N - 1 products. Used by
# compare.sh; never run by the tests.
set -eu
n=${1:?usage: gen_gt.sh N DEVICE}
device=${2:?usage: gen_gt.sh N DEVICE}
awk -v n="$n" -v device="$device" 'BEGIN {
  print "NAME gt" n "; PARTNO X1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom;"
  print "ASSEMBLY none; LOCATION none;"
  print "DEVICE " device ";"
  printf "PIN = [a0..%d];\nPIN = [b0..%d];\nPIN = gt;\n", n - 1, n - 1
  # One line a bit, the most significant first; the parentheses close on the last line.
  printf "gt ="
  for (i = n - 1; i > 0; i--) printf " a%d & !b%d # !(a%d $ b%d) & (\n     ", i, i, i, i
  printf "a0 & !b0"
  for (i = 1; i < n; i++) printf ")"
  print ";"
}'
