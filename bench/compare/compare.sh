#!/bin/sh
# compare.sh BUILD_DIR [--before BUILD_DIR] [--from N] [--to N] [--repeat R] [--timeout S] [--devices LIST]
# Times `drom -ju` on the comparison a > b of two n-bit numbers (gen_gt.sh), n from 8 to 16
# by 2 by default, for the devices virtual (the compiler alone), qzv7180q100 and qzv7140c84
# (the compiler, then zorn7180 or zorn7140 fitting or refusing the design); --devices
# takes another list (words in one argument). Prints a
# Markdown table: the median wall clock of R runs (default 1), the peak resident size (GNU
# time), drom's exit status and its last numbered message. A run past S seconds (default
# 300) is stopped and shown as "> S". With --before, a second build (e.g. one of an
# earlier commit) is timed beside the first. BUILD_DIR/root/Shared must hold drom, drom.dl,
# zorn7180 and zorn7140. Needs /usr/bin/time (Debian package time); use Release builds.
# Never run by the tests.
set -eu
usage='usage: compare.sh BUILD_DIR [--before BUILD_DIR] [--from N] [--to N] [--repeat R] [--timeout S] [--devices LIST]'
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../timed_run.sh"
[ $# -ge 1 ] || usage_exit
root=$(cd "$here/../.." && pwd)
after_dir=$1
shift
before_dir=
from=8
to=16
repeat=1
limit=300
devices='virtual qzv7180q100 qzv7140c84'
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage_exit
  if [ "$1" = --devices ]; then devices=$2; else sweep_option "$1" "$2" || usage_exit; fi
  shift 2
done
need_time compare.sh

sweep_setup
report_start "Compile and fit time of the comparison a > b of two n-bit numbers" "$here/compare.sh"
printf ' --from %s --to %s --repeat %s --timeout %s --devices "%s"`\n' "$from" "$to" "$repeat" "$limit" "$devices"
echo "- \`drom -ju\` on \`gt = a<n-1> & !b<n-1> # !(a<n-1> \$ b<n-1>) & (...)\` (gen_gt.sh); time is"
echo "  the median wall clock of $repeat runs, peak the largest resident size (GNU time); the sum"
echo "  has 2^n - 1 products"
echo
table_head
for device in $devices; do
  n=$from
  while [ "$n" -le "$to" ]; do
    sweep_row "$here/gen_gt.sh" "$device" "$n"
    n=$((n + 2))
  done
done
