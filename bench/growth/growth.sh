#!/bin/sh
# growth.sh BUILD_DIR [--before BUILD_DIR] [--equations N] [--registers N] [--rows N] [--repeat R]
# Times `drom -a` on the target `virtual` for generated designs (gen_design.sh), each at
# n, 2n and 4n: N independent equations (default 2000), N D registers on one clock
# (default 0) and a TABLE of N rows (default 2500); an N of 0 leaves that design out. Prints a Markdown report: the median wall-clock
# time over R runs (default 3), the peak resident size, the sizes of the absolute and signal
# files, and the time per unit that should stay flat: per MB of the absolute file for the
# equations and registers (every frame of the product-term files holds a bit per symbol, so those files
# grow with n squared), per row for the table. With --before, a
# second build (e.g. one of an earlier commit) is timed on the same designs beside the
# first, and the two builds' outputs must be byte for byte the same. Needs GNU time
# (/usr/bin/time, Debian package "time"); use Release builds. Never run by the tests; see
# bench/README.md.
set -eu
usage='usage: growth.sh BUILD_DIR [--before BUILD_DIR] [--equations N] [--registers N] [--rows N] [--repeat R]'
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../timed_run.sh"
[ $# -ge 1 ] || usage_exit
root=$(cd "$here/../.." && pwd)
after_dir=$1
shift
before_dir=
equations=2000
registers=0
rows=2500
repeat=3
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage_exit
  case $1 in
    --equations) equations=$2 ;;
    --registers) registers=$2 ;;
    --rows) rows=$2 ;;
    --before | --repeat) sweep_option "$1" "$2" ;;
    *) usage_exit ;;
  esac
  shift 2
done
need_time growth.sh

after=$(shared_of "$after_dir")
before=
[ -z "$before_dir" ] || before=$(shared_of "$before_dir")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run SHARED DIR: compiles DIR/growth.pld R times; prints "median-seconds peak-kB".
run() {
  i=0
  : > "$2/times"
  while [ "$i" -lt "$repeat" ]; do
    if ! (cd "$2" && LIBDROM="$1/drom.dl" /usr/bin/time -v -o stats "$1/drom" -a growth.pld > console 2>&1); then
      echo "growth.sh: drom failed in $2:" >&2
      cat "$2/console" >&2
      exit 1
    fi
    awk '/Elapsed \(wall clock\)/ { n = split($NF, p, ":"); s = 0; for (j = 1; j <= n; j++) s = s * 60 + p[j]; e = s }
         /Maximum resident set size/ { m = $NF }
         END { print e, m }' "$2/stats" >> "$2/times"
    i=$((i + 1))
  done
  sort -n "$2/times" | awk '{ t[NR] = $1; if ($2 > m) m = $2 } END { printf "%.2f %d\n", t[int((NR + 1) / 2)], m }'
}

size_of() { wc -c < "$1" | tr -d ' '; }

echo "# Growth of compile time and memory with the design's size"
echo
echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "- machine: nproc $(nproc)"
printf -- '- command, from the repository'"'"'s root: `%s' "$(rel "$here/growth.sh") $(rel "$after_dir")"
[ -z "$before_dir" ] || printf ' --before %s' "$(rel "$before_dir")"
printf ' --equations %s --registers %s --rows %s --repeat %s`\n' "$equations" "$registers" "$rows" "$repeat"
echo "- each design is compiled with \`drom -a\` for \`virtual\`; time is the median wall clock of $repeat runs,"
echo "  peak the largest resident size (GNU time); \"x\" is the time against the row above (2.0 is linear)"
echo

for kind in equations registers table; do
  if [ "$kind" = equations ]; then
    base=$equations what="independent equations" unit="ms per .abs MB"
  elif [ "$kind" = registers ]; then
    base=$registers what="D registers on one clock" unit="ms per .abs MB"
  else
    base=$rows what="truth-table rows" unit="us per row"
  fi
  [ "$base" -gt 0 ] || continue
  echo "## $what"
  echo
  if [ -n "$before" ]; then
    echo "| n | before s | x | before peak MB | after s | x | after peak MB | after $unit | .abs bytes | .sim bytes |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  else
    echo "| n | s | x | peak MB | $unit | .abs bytes | .sim bytes |"
    echo "|---:|---:|---:|---:|---:|---:|---:|"
  fi
  last=
  last_before=
  for m in 1 2 4; do
    n=$((base * m))
    dir="$work/$kind-$n"
    mkdir -p "$dir/after"
    "$here/gen_design.sh" "$kind" "$n" > "$dir/after/growth.pld"
    set -- $(run "$after" "$dir/after")
    t=$1 peak=$2
    ratio=$(awk -v a="$t" -v b="$last" 'BEGIN { if (b == "" || b == 0) print "-"; else printf "%.1f", a / b }')
    last=$t
    abs=$(size_of "$dir/after/growth.abs")
    sim=$(size_of "$dir/after/growth.sim")
    peak_mb=$(awk -v k="$peak" 'BEGIN { printf "%.0f", k / 1024 }')
    if [ "$kind" != table ]; then
      per=$(awk -v t="$t" -v b="$abs" 'BEGIN { printf "%.1f", t * 1000 / (b / 1048576) }')
    else
      per=$(awk -v t="$t" -v n="$n" 'BEGIN { printf "%.1f", t * 1000000 / n }')
    fi
    if [ -n "$before" ]; then
      mkdir -p "$dir/before"
      cp "$dir/after/growth.pld" "$dir/before/"
      set -- $(run "$before" "$dir/before")
      ratio_before=$(awk -v a="$1" -v b="$last_before" 'BEGIN { if (b == "" || b == 0) print "-"; else printf "%.1f", a / b }')
      last_before=$1
      for f in growth.abs growth.sim; do
        cmp -s "$dir/before/$f" "$dir/after/$f" || { echo "growth.sh: $f differs between the builds at n=$n ($kind)" >&2; exit 1; }
      done
      printf '| %d | %s | %s | %.0f | %s | %s | %s | %s | %s | %s |\n' "$n" "$1" "$ratio_before" \
        "$(awk -v k="$2" 'BEGIN { print k / 1024 }')" "$t" "$ratio" "$peak_mb" "$per" "$abs" "$sim"
    else
      printf '| %d | %s | %s | %s | %s | %s | %s |\n' "$n" "$t" "$ratio" "$peak_mb" "$per" "$abs" "$sim"
    fi
  done
  echo
done
[ -z "$before" ] || echo "Both builds wrote the same absolute and signal files, byte for byte, for every design."
