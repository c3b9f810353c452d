# Shared by the scripts that time `drom -ju` on generated designs (bench/xor/xor.sh,
# bench/compare/compare.sh); sourced, never run. The caller sets root (the repository),
# repeat (runs a design) and limit (seconds a run).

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
