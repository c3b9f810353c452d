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
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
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
  case $1 in
    --before) before_dir=${2:?"$usage"}; shift 2 ;;
    --from) from=${2:?"$usage"}; shift 2 ;;
    --to) to=${2:?"$usage"}; shift 2 ;;
    --repeat) repeat=${2:?"$usage"}; shift 2 ;;
    --timeout) limit=${2:?"$usage"}; shift 2 ;;
    --devices) devices=${2:?"$usage"}; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
[ -x /usr/bin/time ] || { echo "compare.sh: needs /usr/bin/time (Debian package time)" >&2; exit 2; }
. "$here/../timed_run.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

after=$(shared_of "$after_dir")
before=
[ -z "$before_dir" ] || before=$(shared_of "$before_dir")

echo "# Compile and fit time of the comparison a > b of two n-bit numbers"
echo
echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "- machine: nproc $(nproc)"
printf -- '- command, from the repository'"'"'s root: `%s' "$(rel "$here/compare.sh") $(rel "$after_dir")"
[ -z "$before_dir" ] || printf ' --before %s' "$(rel "$before_dir")"
printf ' --from %s --to %s --repeat %s --timeout %s --devices "%s"`\n' "$from" "$to" "$repeat" "$limit" "$devices"
echo "- \`drom -ju\` on \`gt = a<n-1> & !b<n-1> # !(a<n-1> \$ b<n-1>) & (...)\` (gen_gt.sh); time is"
echo "  the median wall clock of $repeat runs, peak the largest resident size (GNU time); the sum"
echo "  has 2^n - 1 products"
echo
if [ -n "$before" ]; then
  echo "| device | n | before s | before MB | before status | after s | after MB | after status | after's last message |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---|"
else
  echo "| device | n | s | MB | status | last message |"
  echo "|---|---:|---:|---:|---:|---|"
fi
for device in $devices; do
  n=$from
  while [ "$n" -le "$to" ]; do
    dir="$work/$device-$n"
    mkdir -p "$dir/after"
    "$here/gen_gt.sh" "$n" "$device" > "$dir/after/x.pld"
    after_row=$(run "$after" "$dir/after" "$device")
    if [ -n "$before" ]; then
      mkdir -p "$dir/before"
      cp "$dir/after/x.pld" "$dir/before/"
      before_row=$(run "$before" "$dir/before" "$device" | cut -d'|' -f1-3 | sed 's/ *$//')
      echo "| $device | $n | $before_row | $after_row |"
    else
      echo "| $device | $n | $after_row |"
    fi
    n=$((n + 2))
  done
done
