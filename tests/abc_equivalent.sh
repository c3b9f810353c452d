#!/bin/sh
# abc_equivalent.sh FIRST.blif SECOND.blif
# Asks berkeley-abc whether two combinational networks are equivalent (inputs and outputs
# matched by name). Exit status: 0 equivalent, 1 not equivalent, 2 when abc could not
# decide or could not read a network (its output is shown), 77 when berkeley-abc is not
# installed, so that CTest can skip.
if [ "$#" -ne 2 ]; then
  echo "usage: $0 FIRST.blif SECOND.blif" >&2
  exit 2
fi
abc=$(command -v berkeley-abc) || {
  echo "berkeley-abc is not installed" >&2
  exit 77
}
for f in "$1" "$2"; do
  if [ ! -r "$f" ]; then
    echo "$0: cannot read $f" >&2
    exit 2
  fi
done
# abc takes its commands as one line; file names with blanks or quotes would break it.
case "$1$2" in
  *[[:space:]\"\;]*)
    echo "$0: file names must not contain blanks, quotes or ';'" >&2
    exit 2
    ;;
esac
out=$("$abc" -c "cec $1 $2" 2>&1)
case "$out" in
  *"Networks are NOT EQUIVALENT"*)
    printf '%s\n' "$out"
    exit 1
    ;;
  *"Networks are equivalent"*)
    exit 0
    ;;
esac
printf '%s\n' "$out" >&2
exit 2
