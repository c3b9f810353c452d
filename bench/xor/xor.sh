#!/bin/sh
# xor.sh BUILD_DIR [--before BUILD_DIR] [--from N] [--to N] [--repeat R] [--timeout S]
# Times `drom -ju` on the XOR of n inputs (gen_xor.sh), n from 8 to 16 by 2 by default,
# for the devices virtual, p22v10, qzv7100 and qzv7180q100, and on n = 17 and 40 (past the bound of
# 65,535 products, refused with message 28). Prints a Markdown table: the median wall
# clock of R runs (default 1), the peak resident size (GNU time), drom's exit status and
# its last numbered message. The build before is not run past n = --to (an exponential
# tree may take all memory). A run past S seconds (default 300) is stopped and shown as
# "> S". With --before, a second build (e.g. one of an earlier commit) is timed beside
# the first. BUILD_DIR/root/Shared must hold drom and drom.dl; when it holds no zorn7100,
# drom stops at the fitter's start on the qzv7100 (message 0005dk), so the time is all
# drom's own; likewise zorn7180 for the qzv7180q100. Needs /usr/bin/time (Debian package time); use Release builds. Never run by
# the tests.
set -eu
usage='usage: xor.sh BUILD_DIR [--before BUILD_DIR] [--from N] [--to N] [--repeat R] [--timeout S]'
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
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage_exit
  sweep_option "$1" "$2" || usage_exit
  shift 2
done
need_time xor.sh

sweep_setup
report_start "Compile time of the XOR of n inputs" "$here/xor.sh"
printf ' --from %s --to %s --repeat %s --timeout %s`\n' "$from" "$to" "$repeat" "$limit"
echo "- \`drom -ju\` on \`p = x0 \$ x1 \$ ... \$ x<n-1>\` (gen_xor.sh); time is the median wall clock"
echo "  of $repeat runs, peak the largest resident size (GNU time); the sum has 2^(n-1) products"
echo
table_head
for device in virtual p22v10 qzv7100 qzv7180q100; do
  n=$from
  sizes=
  while [ "$n" -le "$to" ]; do sizes="$sizes $n"; n=$((n + 2)); done
  for n in $sizes 17 40; do
    # The p22v10 has 21 pins for inputs.
    [ "$device" != p22v10 ] || [ "$n" -le 21 ] || continue
    if [ "$n" -gt "$to" ]; then
      # The build before may need more memory than the machine has.
      sweep_row "$here/gen_xor.sh" "$device" "$n" after-only
    else
      sweep_row "$here/gen_xor.sh" "$device" "$n"
    fi
  done
done
