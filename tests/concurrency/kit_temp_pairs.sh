#!/bin/sh
# Twenty pairs of kit_run processes, all started at once in one directory that is also
# their FITTERDIR: each makes temporary files (which start runs in the same ten seconds
# share names with), writes its process id into them and checks they still hold it; every
# run must end with status 0 and the directory must end holding no file at all.
#   kit_temp_pairs.sh <kit_run program>
kit_run=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") || exit 1
pairs=20

scratch=$(mktemp -d "${TMPDIR:-/tmp}/drom_kit_temp_pairs.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/runs" "$scratch/logs"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

cd "$scratch/runs" || exit 1
i=1
while [ $i -le $pairs ]; do
  for side in a b; do
    name="${side}_$i"
    (
      FITTERDIR="$scratch/runs" "$kit_run" -c "temp 6; check; temp 3 -silent; check; temp 4; check" \
        >"$scratch/logs/$name.txt" 2>&1
      echo $? >"$scratch/logs/$name.status"
    ) &
  done
  i=$((i + 1))
done
wait

i=1
while [ $i -le $pairs ]; do
  for side in a b; do
    name="${side}_$i"
    run_status=$(cat "$scratch/logs/$name.status" 2>/dev/null)
    [ "$run_status" = 0 ] || fail "$name ended with status '$run_status': $(cat "$scratch/logs/$name.txt")"
  done
  i=$((i + 1))
done

left=$(ls -A)
[ -z "$left" ] || fail "temporary files remain: $left"
exit $status
