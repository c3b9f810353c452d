#!/bin/sh
# Twenty pairs of fits of two different designs, all started at once in one directory:
# every run must print what a lone run of its design prints (its own design's messages and
# pass headers), end with the lone run's exit status, leave the files a lone run leaves
# (each equal to the lone run's), and no temporary file may remain, neither in the
# directory nor in the temporary directory the runs share. Every other pair keeps its
# temporary files in the directory itself (FITTERDIR), the others in the shared one (TMPDIR).
#   fit_pairs.sh <zorn7180 program>
fitter=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") || exit 1
pairs=20
designs="counter parity"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/drom_fit_pairs.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/designs" "$scratch/lone" "$scratch/runs" "$scratch/logs" "$scratch/tmp"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# A two-bit counter, fitted with the default pin pre-assignment.
cat >"$scratch/designs/counter.tt2" <<'EOF'
#$ TOOL DROM
#$ PINS 3 clk q0 q1
.i 3
.o 4
.ilb clk q0 q1
.ob q0.D q0.C q1.D q1.C
.p 4
-0- 1000
1-- 0101
-10 0010
-01 0010
.e
EOF
# A parity output and an AND, with its own strategy: pin pre-assignment ignored, XOR
# synthesis asked for the parity and a signal the design lacks (a message of its own).
cat >"$scratch/designs/parity.tt2" <<'EOF'
#$ TOOL DROM
#$ PROPERTY QUARN preassign ignore
#$ PROPERTY QUARN xor_synthesis = parity nothere
#$ PINS 5 a b c parity y
.i 3
.o 2
.ilb a b c
.ob parity y
.p 5
100 10
010 10
001 10
111 10
11- 01
.e
EOF

# A run's text or file with its design copy's name replaced by the design's own name, and
# without what holds the date or time of the run: the report's head line and run time, the
# JEDEC file's creation line and its transmission checksum (which counts that line).
normalized() {
  sed -e "s/$2/$3/g" -e '/^Quarn QZV.*running/d' -e '/^ZORN.* completed in /d' -e '/^Created on:/d' \
    -e 's/\x03.*$/\x03/' "$1"
}

# fit <design file>: the fitter on it in the current directory, console output and status
# to logs/<name>.txt and logs/<name>.status.
fit() {
  name=$(basename "$1" .tt2)
  "$fitter" "$1" >"$scratch/logs/$name.txt" 2>&1
  echo $? >"$scratch/logs/$name.status"
}

# The reference: one lone run of each design, and the files it leaves.
for design in $designs; do
  cp "$scratch/designs/$design.tt2" "$scratch/lone/"
  (cd "$scratch/lone" && unset FITTERDIR && export TMPDIR="$scratch/tmp" && fit "$design.tt2")
  mv "$scratch/logs/$design.txt" "$scratch/logs/lone_$design.txt"
  mv "$scratch/logs/$design.status" "$scratch/logs/lone_$design.status"
done
grep -q "Fitter_Pass 1, Preassign = KEEP" "$scratch/logs/lone_counter.txt" ||
  fail "lone run of counter: $(cat "$scratch/logs/lone_counter.txt")"
grep -q "## The variable name nothere does not exist" "$scratch/logs/lone_parity.txt" ||
  fail "lone run of parity: $(cat "$scratch/logs/lone_parity.txt")"
[ -z "$(ls -A "$scratch/tmp")" ] || fail "the lone runs left temporary files: $(ls -A "$scratch/tmp")"
[ $status -eq 0 ] || exit 1

expected="$scratch/logs/expected.txt"
: >"$expected"
i=1
while [ $i -le $pairs ]; do
  for design in $designs; do
    cp "$scratch/designs/$design.tt2" "$scratch/runs/${design}_$i.tt2"
    for file in $(ls -A "$scratch/lone" | grep "^$design\."); do
      echo "${design}_$i.${file#"$design".}" >>"$expected"
    done
  done
  i=$((i + 1))
done

# Every run at once.
cd "$scratch/runs" || exit 1
i=1
while [ $i -le $pairs ]; do
  for design in $designs; do
    if [ $((i % 2)) -eq 1 ]; then
      (export FITTERDIR="$scratch/runs" && fit "${design}_$i.tt2") &
    else
      (unset FITTERDIR && export TMPDIR="$scratch/tmp" && fit "${design}_$i.tt2") &
    fi
  done
  i=$((i + 1))
done
wait

i=1
while [ $i -le $pairs ]; do
  for design in $designs; do
    name="${design}_$i"
    run_status=$(cat "$scratch/logs/$name.status" 2>/dev/null)
    lone_status=$(cat "$scratch/logs/lone_$design.status")
    [ "$run_status" = "$lone_status" ] || fail "$name ended with status '$run_status', a lone run with $lone_status"
    normalized "$scratch/logs/$name.txt" "$name" "$design" | cmp -s - "$scratch/logs/lone_$design.txt" ||
      fail "$name printed other than a lone run of $design: $(cat "$scratch/logs/$name.txt")"
    # The files of the run as the lone run's.
    for file in $(ls -A "$scratch/lone" | grep "^$design\."); do
      run_file="$name.${file#"$design".}"
      normalized "$run_file" "$name" "$design" 2>/dev/null >"$scratch/logs/run_file" &&
        normalized "$scratch/lone/$file" "$design" "$design" | cmp -s - "$scratch/logs/run_file" ||
        fail "$run_file is not the $file of a lone run"
    done
  done
  i=$((i + 1))
done

# Nothing but the designs and their outputs; no temporary file anywhere.
ls -A | sort >"$scratch/logs/found.txt"
sort "$expected" -o "$expected"
if ! cmp -s "$expected" "$scratch/logs/found.txt"; then
  fail "the directory holds other files than the designs and their outputs:"
  diff "$expected" "$scratch/logs/found.txt"
fi
[ -z "$(ls -A "$scratch/tmp")" ] || fail "temporary files remain in the shared directory: $(ls -A "$scratch/tmp")"
exit $status
