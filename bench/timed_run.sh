# Shared by the scripts that time the programs on generated designs (bench/xor/xor.sh,
# bench/compare/compare.sh, bench/growth/growth.sh, bench/growth/registers.sh,
# bench/andphase/andphase.sh); sourced, never run. The caller sets root (the repository),
# usage (its usage line), and, before calling run, repeat (runs a design) and limit
# (seconds a run).

# sweep_option NAME VALUE: takes an option every script has (--before, --from, --to,
# --repeat, --timeout) into before_dir, from, to, repeat or limit; fails on any other name.
sweep_option() {
  case $1 in
    --before) before_dir=$2 ;;
    --from) from=$2 ;;
    --to) to=$2 ;;
    --repeat) repeat=$2 ;;
    --timeout) limit=$2 ;;
    *) return 1 ;;
  esac
}

# usage_exit: the usage line on standard error, exit status 2.
usage_exit() {
  echo "$usage" >&2
  exit 2
}

# need_time SCRIPT: stops unless GNU time is installed.
need_time() {
  [ -x /usr/bin/time ] || { echo "$1: needs /usr/bin/time (Debian package time)" >&2; exit 2; }
}

# shared_of BUILD_DIR: the absolute path of the build's program directory.
shared_of() { (cd "$1/root/Shared" && pwd); }
# rel PATH: PATH relative to the repository's root, for the command line the table names.
rel() { realpath -m --relative-to="$root" "$1"; }

# run SHARED DIR DEVICE: compiles DIR/x.pld R times; prints "seconds|peak MB|status|message".
run() {
  : > "$2/times"
  i=0
  while [ "$i" -lt "$repeat" ]; do
    status=0
    (cd "$2" && /usr/bin/time -f '%e %M' -o stats timeout "$limit" "$1/drom" -ju "$1/drom.dl" "$3" x.pld \
      > console 2>&1) || status=$?
    if [ "$status" -eq 124 ]; then
      echo "> $limit | - | - | stopped"
      return
    fi
    tail -1 "$2/stats" >> "$2/times"
    i=$((i + 1))
  done
  message=$(grep -o '\[[0-9]*[a-z][a-z]\].*' "$2/console" | tail -1 | sed 's/|/\\|/g')
  sort -n "$2/times" | awk -v s="$status" -v m="${message:--}" \
    '{ t[NR] = $1; if ($2 > p) p = $2 } END { printf "%.2f | %.0f | %s | %s\n", t[int((NR + 1) / 2)], p / 1024, s, m }'
}

# table_head: the header of the table of run rows, with the build before's columns when
# before is set.
table_head() {
  if [ -n "$before" ]; then
    echo "| device | n | before s | before MB | before status | after s | after MB | after status | after's last message |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---|"
  else
    echo "| device | n | s | MB | status | last message |"
    echo "|---|---:|---:|---:|---:|---|"
  fi
}

# sweep_row GENERATOR DEVICE N [after-only]: writes the design GENERATOR N DEVICE into work
# and prints its table row: the build after's run, beside the build before's unless there is
# none or the row is after-only ("not run": a size the build before may not survive).
sweep_row() {
  dir="$work/$2-$3"
  mkdir -p "$dir/after"
  "$1" "$3" "$2" > "$dir/after/x.pld"
  after_row=$(run "$after" "$dir/after" "$2")
  if [ -z "$before" ]; then
    echo "| $2 | $3 | $after_row |"
  elif [ "${4:-}" = after-only ]; then
    echo "| $2 | $3 | not run | | | $after_row |"
  else
    mkdir -p "$dir/before"
    cp "$dir/after/x.pld" "$dir/before/"
    before_row=$(run "$before" "$dir/before" "$2" | cut -d'|' -f1-3 | sed 's/ *$//')
    echo "| $2 | $3 | $before_row | $after_row |"
  fi
}

# sweep_setup: a scratch folder in work (removed at exit) and the program folders after and
# before (empty without --before) of the builds after_dir and before_dir.
sweep_setup() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  after=$(shared_of "$after_dir")
  before=
  [ -z "$before_dir" ] || before=$(shared_of "$before_dir")
}

# report_start TITLE SCRIPT: the report's title, date, machine and the start of its command
# line (the script, the builds), left open for the script's own options.
report_start() {
  echo "# $1"
  echo
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- machine: nproc $(nproc)"
  printf -- '- command, from the repository'"'"'s root: `%s' "$(rel "$2") $(rel "$after_dir")"
  [ -z "$before_dir" ] || printf ' --before %s' "$(rel "$before_dir")"
}
