#!/bin/sh
# Each library of the compiler and simulator exports its entries and nothing else, so
# no helper of one library can bind to another's.
shared="$1"
status=0
check() {
  lib="$1"
  shift
  expected=$(printf '%s\n' "$@" LibMain _wpFprintf _wpPrintf | sort)
  actual=$(nm -D --defined-only "$shared/$lib" | awk '{print $3}' | sort)
  if [ "$expected" != "$actual" ]; then
    echo "$lib exports:"
    echo "$actual"
    status=1
  fi
}
check libdromk.so DromkProc DromkVB
check libdromx.so DromxProc
check libdroma.so DromaProc
check libdromb.so DrombProc
check libdromm.so DrommProc
check libdromc.so DromcProc
check libtvaxk.so TvaxkProc TvaxkVB
check libtvaxa.so TvaxaProc
check libkvaxa.so KvaxaProc
if [ "$status" -eq 0 ]; then echo "every library exports only its entries"; fi
exit "$status"
