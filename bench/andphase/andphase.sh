#!/bin/sh
# andphase.sh BUILD_DIR [--before BUILD_DIR] [--from N] [--to N] [--step S] [--timeout S]
# Times the QZV7180 fitter's choice of polarity on designs whose complement has about 2^n
# products (gen_andphase.sh): "pos", a product of n sums in an EQN file fitted by zorn7180;
# "eq", the n-bit equality written active low, and "wide", one output of 6 n + 7 products
# over n inputs, both compiled by `drom -ju` for qzv7180q100 (which runs zorn7180). n from 8
# to 24 by 4 by default. Prints a Markdown table: wall clock, peak resident size (GNU time),
# exit status and the last line of the fitter's console. A run past the timeout (default 120
# s) is stopped and shown as "> S"; the build before is not run past a case's first stop.
# CASES (environment) picks cases, e.g. CASES=eq. Needs /usr/bin/time (Debian package time); use Release builds. Never run by the tests.
set -eu
usage='usage: andphase.sh BUILD_DIR [--before BUILD_DIR] [--from N] [--to N] [--step S] [--timeout S]'
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../timed_run.sh"
[ $# -ge 1 ] || usage_exit
after_dir=$1
shift
before_dir=
from=8
to=24
step=4
limit=120
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage_exit
  case $1 in
    --step) step=$2 ;;
    --before | --from | --to | --timeout) sweep_option "$1" "$2" ;;
    *) usage_exit ;;
  esac
  shift 2
done
need_time andphase.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run SHARED CASE N: prints "seconds | peak MB | status | last line".
run() {
  dir="$work/$2-$3-$(basename "$(dirname "$(dirname "$1")")")"
  rm -rf "$dir" && mkdir -p "$dir"
  status=0
  if [ "$2" = pos ]; then
    "$here/gen_andphase.sh" pos "$3" > "$dir/x.eqn"
    (cd "$dir" && /usr/bin/time -f '%e %M' -o stats timeout "$limit" "$1/zorn7180" -i x.eqn -ifmt eqn \
      -dev P7180Q100 > console 2>&1) || status=$?
  else
    "$here/gen_andphase.sh" "$2" "$3" > "$dir/x.pld"
    (cd "$dir" && /usr/bin/time -f '%e %M' -o stats timeout "$limit" "$1/drom" -ju "$1/drom.dl" qzv7180q100 \
      x.pld > console 2>&1) || status=$?
  fi
  if [ "$status" -eq 124 ]; then
    echo "> $limit | - | - | stopped"
    return
  fi
  line=$(grep -v '^ *$' "$dir/console" | grep -v 'Command exited' | tail -1 | sed 's/|/\\|/g; s/^ *//')
  tail -1 "$dir/stats" | awk -v s="$status" -v m="${line:--}" '{ printf "%.2f | %.0f | %s | %s\n", $1, $2 / 1024, s, m }'
}

after=$(shared_of "$after_dir")
before=
[ -z "$before_dir" ] || before=$(shared_of "$before_dir")
echo "| case | n | before s | before MB | before status | after s | after MB | after status | after's last line |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---|"
for kind in ${CASES:-pos eq wide}; do
  stopped=
  n=$from
  while [ "$n" -le "$to" ]; do
    if [ -z "$before" ]; then
      b="- | - | - "
    elif [ -n "$stopped" ]; then
      b="not run | | "
    else
      b=$(run "$before" "$kind" "$n" | cut -d'|' -f1-3)
      case $b in '>'*) stopped=1 ;; esac
    fi
    a=$(run "$after" "$kind" "$n")
    echo "| $kind | $n | $b| $a |"
    n=$((n + step))
  done
done
