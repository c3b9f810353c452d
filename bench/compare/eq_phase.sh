#!/bin/bash
# The equality a == b of n bits (bench/family/gen_family.py eq n) compiled as a user does
# (drom -ju, the compiler runs the fitter) on the QZV7180 PQFP100 and PQFP160 and the
# QZV7100: one row per device and size with the exit status, drom's last numbered message,
# the ".tt2"'s phase and product count, the fit's macrocells and product terms, and the wall
# seconds of the whole run.
# Usage: eq_phase.sh SHARED_DIR [sizes...]   (SHARED_DIR: a build's root/Shared)
set -u
shared=$(cd "$1" && pwd); shift
sizes=${*:-12 14 16 18 20 22 24}
here=$(cd "$(dirname "$0")/../family" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| device | n | exit | last message | .phase | .p | macrocells | pts | seconds |"
echo "|---|---|---|---|---|---|---|---|---|"
for dev in qzv7180q100 qzv7180q160 qzv7100; do
  for n in $sizes; do
    d="$work/$dev-$n"
    python3 "$here/gen_family.py" eq "$n" "$dev" "$d" > /dev/null
    start=$(date +%s.%N)
    (cd "$d" && timeout 600 "$shared/drom" -ju "$shared/drom.dl" "$dev" x.pld > out.txt 2>&1)
    rc=$?
    secs=$(echo "$(date +%s.%N) - $start" | bc)
    msg=$(grep -o '\[[0-9]\{4\}[a-z][a-z]\][^:]*' "$d/out.txt" | tail -1)
    phase=$(grep '^\.phase' "$d/x.tt2" 2>/dev/null | awk '{print $2}')
    p=$(grep '^\.p ' "$d/x.tt2" 2>/dev/null | awk '{print $2}')
    cells=$(grep -oP 'Total Logic cells used\s+\K\d+' "$d/x.fit" 2>/dev/null | head -1)
    pts=$(grep -oP 'Total Pts\s+\K\d+' "$d/x.fit" 2>/dev/null | head -1)
    printf "| %s | %s | %s | %s | %s | %s | %s | %s | %.1f |\n" "$dev" "$n" "$rc" "${msg:--}" "${phase:--}" \
      "${p:--}" "${cells:--}" "${pts:--}" "$secs"
  done
done
