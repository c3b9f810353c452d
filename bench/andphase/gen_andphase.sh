#!/bin/sh
# gen_andphase.sh CASE N: writes one design of the fitter's complement growth on stdout.
#   pos N    EQN file: y = (a0 + b0) * (a1 + b1) * ... * (a<N-1> + b<N-1>), for zorn7180 -ifmt eqn
#   eq N     DROM source for qzv7180q100: the N-bit equality y = (a == b) written active low,
#            !y as the 2N products of a != b
#   wide N   DROM source for qzv7180q100: one output of 6 N + 7 products over N inputs, each
#            product of 5 to 8 literals drawn by a fixed generator (N = 32 gives 199 products)
# Every complement of these has about 2^N products (wide: many). Used by andphase.sh; never
# run by the tests.
set -eu
usage='usage: gen_andphase.sh pos|eq|wide N'
kind=${1:?"$usage"}
n=${2:?"$usage"}
case $kind in
  pos)
    awk -v n="$n" 'BEGIN {
      printf "INORDER ="
      for (i = 0; i < n; i++) printf " a%d b%d", i, i
      print ";\nOUTORDER = y;"
      printf "y ="
      for (i = 0; i < n; i++) printf "%s(a%d + b%d)", i ? " * " : " ", i, i
      print ";"
    }' ;;
  eq)
    awk -v n="$n" 'BEGIN {
      print "NAME eq" n "; PARTNO E1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom;"
      print "ASSEMBLY none; LOCATION none;"
      print "DEVICE qzv7180q100;"
      printf "PIN = [a0..%d];\nPIN = [b0..%d];\nPIN = y;\n", n - 1, n - 1
      printf "!y ="
      for (i = 0; i < n; i++) printf "%s a%d & !b%d # !a%d & b%d", i ? "\n  #" : "", i, i, i, i
      print ";"
    }' ;;
  wide)
    awk -v n="$n" 'BEGIN {
      print "NAME wide" n "; PARTNO W1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom;"
      print "ASSEMBLY none; LOCATION none;"
      print "DEVICE qzv7180q100;"
      printf "PIN = [x0..%d];\nPIN = y;\n", n - 1
      s = 12345
      printf "y ="
      for (t = 0; t < 6 * n + 7; t++) {
        s = (s * 1103515245 + 12345) % 2147483648; k = 5 + int(s / 65536) % 4; if (k > n) k = n
        split("", used); printf "%s", t ? "\n  # " : " "
        for (j = 0; j < k; j++) {
          do { s = (s * 1103515245 + 12345) % 2147483648; v = int(s / 65536) % n } while (v in used)
          used[v] = 1
          s = (s * 1103515245 + 12345) % 2147483648
          printf "%s%sx%d", j ? " & " : "", int(s / 65536) % 2 ? "!" : "", v
        }
      }
      print ";"
    }' ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
