#!/bin/sh
# gen_xor.sh N DEVICE
# Writes on standard output a design whose one output is the XOR of N inputs,
# p = x0 $ x1 $ ... $ x<N-1>, for DEVICE. Pins are declared without numbers, except on the
# p22v10 (which needs them): inputs on pins 1 to 11 and 13 to 22, p on pin 23 (N <= 21).
# Its sum of products has 2^(N-1) products of N literals. Used by xor.sh; never run by
# the tests.
set -eu
n=${1:?usage: gen_xor.sh N DEVICE}
device=${2:?usage: gen_xor.sh N DEVICE}
awk -v n="$n" -v device="$device" 'BEGIN {
  print "NAME xor" n "; PARTNO X1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom;"
  print "ASSEMBLY none; LOCATION none;"
  print "DEVICE " device ";"
  if (device == "p22v10") {
    for (i = 0; i < n; i++) printf "PIN %d = x%d;\n", i < 11 ? i + 1 : i + 2, i
    print "PIN 23 = p;"
  } else {
    printf "PIN = [x0..%d];\nPIN = p;\n", n - 1
  }
  printf "p = x0"
  for (i = 1; i < n; i++) printf " $ x%d", i
  print ";"
}'
