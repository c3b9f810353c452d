#!/bin/sh
# Times the peer waveform viewers on the bench's largest document (32,767 vectors, 282
# one-bit signals) written as a VCD by wave_view_bench --vcd: GTKWave under xvfb-run with a
# Tcl script that quits once the file is loaded, and PulseView (its VCD import, run until it
# has loaded and then closed by a timeout) where it starts. Installs what is missing with
# apt-get (as root). Usage: peers.sh <wave_view_bench> [runs]
set -eu
bench=${1:?usage: peers.sh <wave_view_bench> [runs]}
runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

need=""
command -v gtkwave >/dev/null 2>&1 || need="$need gtkwave"
command -v xvfb-run >/dev/null 2>&1 || need="$need xvfb xauth"
command -v pulseview >/dev/null 2>&1 || need="$need pulseview"
if [ -n "$need" ]; then
  apt-get update -qq >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need >/dev/null
fi

"$bench" --repeat 1 --vcd "$work/doc.vcd" >/dev/null || true
printf 'gtkwave::/File/Quit\n' > "$work/quit.tcl"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
time_of() {  # seconds for one run of the command
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

echo "| viewer | load and quit (s), median of $runs |"
echo "|---|---|"
if command -v gtkwave >/dev/null 2>&1; then
  t=$(for i in $(seq "$runs"); do time_of xvfb-run -a gtkwave -S "$work/quit.tcl" "$work/doc.vcd"; done | median)
  version=$(dpkg-query -W -f '${Version}' gtkwave 2>/dev/null || echo '?')
  echo "| GTKWave $version (xvfb-run, Tcl quit after the load) | $t |"
fi
if command -v pulseview >/dev/null 2>&1; then
  # PulseView has no quit-after-load option: a run that is still up after 20 s is stopped
  # and only gives an upper bound; one that ends earlier by itself failed to load.
  version=$(dpkg-query -W -f '${Version}' pulseview 2>/dev/null || echo '?')
  timeout 20 xvfb-run -a pulseview -I vcd -i "$work/doc.vcd" >"$work/pv.log" 2>&1 && status=0 || status=$?
  if [ "$status" -eq 124 ]; then
    echo "| PulseView $version (xvfb-run, VCD import; still running at the 20 s cap) | > 20 |"
  else
    reason=$(grep -v '^QStandardPaths' "$work/pv.log" | tr '\n' ' ' | cut -c1-120)
    echo "| PulseView $version (xvfb-run, VCD import) | not timed: it ended by itself (status $status): $reason |"
  fi
fi
