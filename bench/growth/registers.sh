#!/bin/sh
# registers.sh BUILD_DIR [--before BUILD_DIR] [--design registers|chain] [--from N] [--to N] [--repeat R]
# Processor time of `drom -a` for the target `virtual` on N D registers on one clock
# (gen_design.sh registers N, the default: q<i>.d = d<i> or !d<i>, q<i>.ck = clk; or
# gen_design.sh chain N: q<i>.d = q<i-1>), N from --from (default 4096) doubling up to --to
# (default 32768). Prints a Markdown table: the median user plus system time of R runs
# (default 3), "x" against the row above (2.0 is linear), the peak resident size (GNU
# time), the exit status and the run's last numbered message. A design with more symbols
# than a group of the intermediate files can count (65,535: from 16,384 registers, or
# 32,768 in a chain) is refused by the parser after reading it whole: the time is then
# that of the preprocessor and the parser. With --before a second build is timed beside
# the first, and both must leave the same absolute and signal files. Needs GNU time
# (/usr/bin/time, Debian package "time"); use Release builds. Never run by the tests.
set -eu
usage='usage: registers.sh BUILD_DIR [--before BUILD_DIR] [--design registers|chain] [--from N] [--to N] [--repeat R]'
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../timed_run.sh"
[ $# -ge 1 ] || usage_exit
root=$(cd "$here/../.." && pwd)
after_dir=$1
shift
before_dir=
from=4096
to=32768
repeat=3
design=registers
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage_exit
  case $1 in
    --design) design=$2 ;;
    *) sweep_option "$1" "$2" || usage_exit ;;
  esac
  shift 2
done
case $design in registers | chain) ;; *) usage_exit ;; esac
need_time registers.sh
sweep_setup

# cpu SHARED DIR: compiles DIR/growth.pld R times; prints "median-cpu-seconds peak-MB status message".
cpu() {
  : > "$2/times"
  i=0
  while [ "$i" -lt "$repeat" ]; do
    status=0
    (cd "$2" && LIBDROM="$1/drom.dl" /usr/bin/time -f '%U %S %M' -o stats "$1/drom" -a growth.pld \
      > console 2>&1) || status=$?
    tail -1 "$2/stats" | awk '{ printf "%.2f %d\n", $1 + $2, $3 }' >> "$2/times"
    i=$((i + 1))
  done
  message=$(grep -o '\[[0-9]*[a-z][a-z]\].*' "$2/console" | tail -1 | sed 's/|/\\|/g; s/  */ /g')
  sort -n "$2/times" | awk -v s="$status" -v m="${message:--}" \
    '{ t[NR] = $1; if ($2 > p) p = $2 } END { printf "%.2f %.0f %s %s\n", t[int((NR + 1) / 2)], p / 1024, s, m }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == "" || b == 0) print "-"; else printf "%.1f", a / b }'; }

report_start "Processor time of D registers on one clock" "$here/registers.sh"
printf ' --design %s --from %s --to %s --repeat %s`\n' "$design" "$from" "$to" "$repeat"
echo "- \`drom -a\` for \`virtual\` on \`gen_design.sh $design N\`; time is the median user plus system"
echo "  time of $repeat runs (GNU time), \"x\" the time against the row above (2.0 is linear)"
echo
if [ -n "$before" ]; then
  echo "| n | before s | x | after s | x | after peak MB | status | last message |"
  echo "|---:|---:|---:|---:|---:|---:|---:|---|"
else
  echo "| n | s | x | peak MB | status | last message |"
  echo "|---:|---:|---:|---:|---:|---|"
fi
last=
last_before=
n=$from
while [ "$n" -le "$to" ]; do
  dir="$work/$n"
  mkdir -p "$dir/after"
  "$here/gen_design.sh" "$design" "$n" > "$dir/after/growth.pld"
  set -- $(cpu "$after" "$dir/after")
  t=$1 peak=$2 status=$3
  shift 3
  message=$*
  x=$(ratio "$t" "$last")
  last=$t
  if [ -n "$before" ]; then
    mkdir -p "$dir/before"
    cp "$dir/after/growth.pld" "$dir/before/"
    set -- $(cpu "$before" "$dir/before")
    xb=$(ratio "$1" "$last_before")
    last_before=$1
    [ "$3" = "$status" ] || { echo "registers.sh: the builds' exit status differs at n=$n" >&2; exit 1; }
    for f in growth.abs growth.sim; do
      [ -f "$dir/after/$f" ] || [ -f "$dir/before/$f" ] || continue
      cmp -s "$dir/before/$f" "$dir/after/$f" || { echo "registers.sh: $f differs between the builds at n=$n" >&2; exit 1; }
    done
    echo "| $n | $1 | $xb | $t | $x | $peak | $status | $message |"
  else
    echo "| $n | $t | $x | $peak | $status | $message |"
  fi
  n=$((n * 2))
done
echo
[ -z "$before" ] || echo "Both builds ended alike and wrote the same absolute and signal files, byte for byte, for every design."
