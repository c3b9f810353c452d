#!/bin/sh
# Twenty pairs of compiles of two different designs, all started at once in one
# directory: every run must end with exit status 0 and its own correct outputs (each equal
# byte for byte to what a lone run of the design writes, but for the JEDEC file's date and
# the transmission checksum that covers it), and no work file may remain: afterwards the
# directory holds exactly the sources and their outputs.
#   compile_pairs.sh <shared directory of the build> <examples directory>
shared=$(cd "$1" && pwd) || exit 1
examples=$(cd "$2" && pwd) || exit 1
pairs=20
drom="$shared/drom"
library="$shared/drom.dl"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/drom_compile_pairs.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/lone" "$scratch/runs" "$scratch/logs"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# Letters of pair i: every other pair asks for the absolute and signal files too. With n
# the files are named after the source, so each run's own files can be told apart.
letters() {
  if [ $(($1 % 2)) -eq 1 ]; then echo jan; else echo jn; fi
}

# The JEDEC file without its creation date and the checksum after ETX that covers it.
jedec_without_date() {
  sed -e '/^Created/d' -e 's/\x03.*$/\x03/' "$1"
}

# The reference outputs: one lone run of each design.
for design in counter decoder; do
  cp "$examples/$design.pld" "$scratch/lone/"
  (cd "$scratch/lone" && "$drom" -janu "$library" "$design.pld" >"$scratch/logs/lone_$design.txt" 2>&1) ||
    fail "lone run of $design: $(cat "$scratch/logs/lone_$design.txt")"
  jedec_without_date "$scratch/lone/$design.jed" >"$scratch/logs/$design.jed.ref"
done
[ $status -eq 0 ] || exit 1

expected="$scratch/logs/expected.txt"
: >"$expected"
i=1
while [ $i -le $pairs ]; do
  for design in counter decoder; do
    cp "$examples/$design.pld" "$scratch/runs/${design}_$i.pld"
    echo "${design}_$i.pld" >>"$expected"
    echo "${design}_$i.jed" >>"$expected"
    if [ "$(letters $i)" = jan ]; then
      echo "${design}_$i.abs" >>"$expected"
      echo "${design}_$i.sim" >>"$expected"
    fi
  done
  i=$((i + 1))
done

# Every run at once; each writes its console output and its exit status outside the
# directory of the runs.
cd "$scratch/runs" || exit 1
i=1
while [ $i -le $pairs ]; do
  for design in counter decoder; do
    name="${design}_$i"
    (
      "$drom" "-$(letters $i)u" "$library" "$name.pld" >"$scratch/logs/$name.txt" 2>&1
      echo $? >"$scratch/logs/$name.status"
    ) &
  done
  i=$((i + 1))
done
wait

i=1
while [ $i -le $pairs ]; do
  for design in counter decoder; do
    name="${design}_$i"
    run_status=$(cat "$scratch/logs/$name.status" 2>/dev/null)
    [ "$run_status" = 0 ] || fail "$name ended with status '$run_status': $(cat "$scratch/logs/$name.txt")"
    jedec_without_date "$name.jed" 2>/dev/null | cmp -s - "$scratch/logs/$design.jed.ref" ||
      fail "$name.jed is not the JEDEC file of $design"
    if [ "$(letters $i)" = jan ]; then
      for extension in abs sim; do
        cmp -s "$name.$extension" "$scratch/lone/$design.$extension" ||
          fail "$name.$extension is not the $extension file of $design"
      done
    fi
  done
  i=$((i + 1))
done

# Nothing but the sources and their outputs: no work file, no temporary.
ls -A | sort >"$scratch/logs/found.txt"
sort "$expected" -o "$expected"
if ! cmp -s "$expected" "$scratch/logs/found.txt"; then
  fail "the directory holds other files than the sources and their outputs:"
  diff "$expected" "$scratch/logs/found.txt"
fi
exit $status
