#!/usr/bin/env bash
# One graphical program of the suite on a real X display (Xvfb) under a small window
# manager (openbox), driven by keys with xdotool as a user drives it:
#   start; open the example design; change it and save it (dromstudio; then Ctrl+W opens
#   the compiler options) or save it under a new name (wavoria); open the help window; start a second copy, which ends at once and
#   brings the first to the front; Exit with the help window still open: the program ends
#   and frees its command socket; start again: the main window comes back with the same
#   geometry and the same saved settings; Exit.
#
# usage: session.sh <installation root> dromstudio|wavoria [<screenshot directory>]
# The program runs from a scratch copy of the installation tree (the program file linked,
# everything else pointing at the built tree), with its own settings, temporary and
# runtime directories, so nothing of the build tree or of the user changes.
# Exit status 77 (skipped) when Xvfb, openbox, xdotool or xprop is missing, except under CI
# (CI=true), where ./build.sh has installed them and a missing one fails.
set -euo pipefail

root="$1"
program="$2"
shots="${3:-}"

for tool in Xvfb openbox xdotool xprop; do
  if ! command -v "$tool" >/dev/null; then
    if [ "${CI:-}" = true ]; then
      echo "$tool not found: under CI (CI=true) this test must run (./build.sh installs it)" >&2
      exit 1
    fi
    echo "SKIPPED: $tool is not installed (./build.sh installs it)"
    exit 77
  fi
done

case "$program" in
  dromstudio) main_title='^DromStudio( - .*)?$' help_title='DromStudio Help' design=counter.pld
    settings_file=Merovant/DromStudio/5.0.ini ;;
  wavoria) main_title='^Wavoria( - .*)?$' help_title='Wavoria Help' design=counter.si
    settings_file=Merovant/Wavoria/1.0.ini ;;
  *) echo "usage: session.sh <root> dromstudio|wavoria" >&2; exit 2 ;;
esac

scratch="$(mktemp -d)"
xvfb_pid="" wm_pid="" first_pid="" watcher_pid=""
cleanup() {
  # Only the processes this script started, by their ids.
  for pid in $watcher_pid $first_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $watcher_pid $first_pid $wm_pid $xvfb_pid; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE

# screenshot <step>: a picture of the screen as <screenshots>/Desktop.<program>_<step>.png
# for people to look at, when xwd and ImageMagick's convert are there (never compared).
screenshot() {
  if [ -n "$shots" ] && [ -n "${DISPLAY:-}" ] && command -v xwd >/dev/null && command -v convert >/dev/null; then
    mkdir -p "$shots"
    xwd -root -silent | convert xwd:- "$shots/Desktop.${program}_$1.png" 2>/dev/null || true
  fi
}

fail() {
  echo "FAILED: $*" >&2
  screenshot failed
  exit 1
}

# The installation: <scratch>/root/<program>/<program> is a link of the built program, so
# the program finds this tree from its own path and writes its files here.
mkdir -p "$scratch/root/$program" "$scratch/root/Examples" "$scratch/work" "$scratch/home" \
  "$scratch/config" "$scratch/tmp" "$scratch/runtime"
chmod 700 "$scratch/runtime"
ln "$root/$program/$program" "$scratch/root/$program/$program" 2>/dev/null ||
  cp "$root/$program/$program" "$scratch/root/$program/$program"
for entry in "$root/$program"/*; do
  name="$(basename "$entry")"
  [ "$name" = "$program" ] || ln -s "$entry" "$scratch/root/$program/$name"
done
ln -s "$root/Shared" "$scratch/root/Shared"
cp "$root"/Examples/* "$scratch/root/Examples/"
cp "$root"/Examples/counter.* "$scratch/work/"
exe="$scratch/root/$program/$program"
if [ "$program" = wavoria ]; then
  # The design compiled as the IDE leaves it: the editor reads the signals of counter.sim.
  (cd "$scratch/work" && LIBDROM="$root/Shared/drom.dl" "$root/Shared/drom" -ja counter.pld >/dev/null) ||
    fail "the example design did not compile"
fi

export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" TMPDIR="$scratch/tmp" \
  XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER
cd "$scratch/work"

# wait_for <seconds> <command...>: true once the command succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# The display: Xvfb picks a free number and writes it when it is ready.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
wait_for 20 grep -q '[0-9]' "$scratch/display" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=":$(head -1 "$scratch/display")"
openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
wait_for 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
  fail "openbox did not start: $(cat "$scratch/openbox.log")"
# A script that is killed (a test time-out) runs no trap: this watcher then ends the
# display and the window manager (the programs on the display end with it) and removes
# the scratch directory.
script_pid=$$
(
  exec >/dev/null 2>&1 </dev/null
  while kill -0 "$script_pid"; do sleep 1; done
  kill "$wm_pid" "$xvfb_pid"
  sleep 2
  rm -rf "$scratch"
) &
watcher_pid=$!

main_window() { xdotool search --all --onlyvisible --pid "$1" --name "$main_title" 2>/dev/null | head -1; }
active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }
is_active_name() { [ "$(active_name)" = "$1" ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
geometry() { xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
saved_place() { grep -E '^Main(Left|Top|Width|Height)=' "$XDG_CONFIG_HOME/$settings_file" | tr '\n' ' '; }
running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }
# Keys to the active window, with time for a menu to open between them.
keys() { xdotool key --delay 400 "$@"; }
# menu <window name> <keys...>: a menu's keys until the window of that name is active. Keys
# that came before a new child window's menus were in place, or before a menu showed on a
# busy machine, went elsewhere: the menu is closed and the keys are sent again, slower
# (three times at most).
menu() {
  local name="$1"
  shift
  for delay in 400 1000 2500; do
    xdotool key --delay "$delay" "$@"
    wait_for 5 is_active_name "$name" && return 0
    xdotool key Escape Escape
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 0.5
  done
  fail "no '$name' after the keys $* but '$(active_name)'"
}

# start: the program with its main window shown and placed; sets first_pid and window.
start() {
  "$exe" "$@" >>"$scratch/program.log" 2>&1 &
  first_pid=$!
  wait_for 60 sh -c "[ -n \"\$(xdotool search --all --onlyvisible --pid $first_pid --name '$main_title' 2>/dev/null)\" ]" ||
    fail "no main window: $(tail -20 "$scratch/program.log")"
  window="$(main_window "$first_pid")"
  wait_for 20 is_active "$window" || fail "the main window is not active but '$(active_name)'"
  # The window manager has placed the window when its geometry holds still.
  local before=""
  until [ "$before" = "$(geometry "$window")" ]; do
    before="$(geometry "$window")"
    sleep 0.3
  done
}

# finish: the program ends with status 0 and leaves neither a process nor its socket.
finish() {
  wait_for 30 ended "$first_pid" || fail "the program still runs after Exit"
  local status=0
  wait "$first_pid" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status: $(tail -20 "$scratch/program.log")"
  first_pid=""
  local left
  left="$(ls -l /proc/[0-9]*/exe 2>/dev/null | grep -F -- "-> $exe" || true)"
  [ -z "$left" ] || fail "a process of the program is left: $left"
  if compgen -G "$TMPDIR/drom-*" >/dev/null; then
    fail "the command socket is left: $(ls "$TMPDIR")"
  fi
}

# file_dialog <title> <path>: the file dialog takes the full path. On a busy machine the
# name box's completion list may take the first Return.
file_dialog() {
  wait_for 20 is_active_name "$1" || fail "no $1 dialog but '$(active_name)'"
  xdotool type --delay 10 "$2"
  for _ in 1 2 3; do
    xdotool key Return
    wait_for 5 sh -c "[ \"\$(xdotool getactivewindow getwindowname 2>/dev/null)\" != '$1' ]" && return 0
  done
  fail "the $1 dialog did not take $2"
}

echo "--- first start"
start
first_geometry="$(geometry "$window")"
echo "main window: $first_geometry"
xdotool key ctrl+o
file_dialog Open "$scratch/work/$design"
if [ "$program" = dromstudio ]; then
  wait_for 20 is_active "$window" || fail "the design did not open: '$(active_name)'"
  sleep 0.5
  xdotool key ctrl+Home
  xdotool type --delay 10 "/* saved under Xvfb */"
  xdotool key Return ctrl+s
  wait_for 20 grep -qx '/\* saved under Xvfb \*/' "$design" || fail "the design was not saved"
  # Ctrl+W in the editor is Options, Compiler, with the message window and the project
  # window open beside it: no window's own Close makes the key ambiguous.
  menu "Compiler Options" ctrl+w
  xdotool key Escape
  wait_for 20 is_active "$window" || fail "the compiler options did not close: '$(active_name)'"
  ! grep -q "Ambiguous shortcut" "$scratch/program.log" || fail "$(grep "Ambiguous shortcut" "$scratch/program.log")"
  echo "Ctrl+W opened the compiler options"
else
  wait_for 20 is_active "$window" || fail "the design did not open: '$(active_name)'"
  menu "Save As" alt+f a
  file_dialog "Save As" "$scratch/work/saved.si"
  wait_for 20 grep -q '^VECTORS' saved.si || fail "the design was not saved"
  grep -qi '^name *counter' saved.si || fail "the saved file is not the design: $(head -5 saved.si)"
fi
echo "opened and saved $design"
screenshot saved

if [ "$program" = dromstudio ]; then menu "$help_title" F1; else menu "$help_title" alt+h c; fi

echo "--- a second start while the first runs"
second_status=0
timeout 60 "$exe" >>"$scratch/program.log" 2>&1 || second_status=$?
[ "$second_status" -eq 0 ] || fail "the second start ended with status $second_status"
wait_for 10 is_active "$window" || fail "the first copy did not come to the front: '$(active_name)' is active"
echo "the first copy came to the front"
screenshot front

echo "--- Exit with the help window open"
if [ "$program" = wavoria ]; then
  # A waveform window's Exit asks about saving and closes that window; the frame's ends
  # the program.
  menu "Save File" alt+f x
  xdotool key n
  wait_for 20 is_active "$window" || fail "the waveform window did not close: '$(active_name)'"
fi
keys alt+f x
finish
first_saved="$(saved_place)"
echo "ended; saved $first_saved"

echo "--- start again"
start
second_geometry="$(geometry "$window")"
echo "main window: $second_geometry"
screenshot second_start
[ "$second_geometry" = "$first_geometry" ] ||
  fail "the main window came back as $second_geometry, not $first_geometry"
keys alt+f x
finish
second_saved="$(saved_place)"
[ "$second_saved" = "$first_saved" ] || fail "the second exit saved $second_saved, the first $first_saved"
echo "PASSED: $program"
