#!/bin/sh
# Neither graphical program includes the other's folders, and the layers below them
# include neither: what both programs use lives in platform/. Prints each offending
# include and fails when there is one.
root="$1"
status=0
forbid() {
  folder="$1"
  pattern="$2"
  found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" "$root/$folder" \
            --include='*.cpp' --include='*.hpp' --include='*.h' 2>/dev/null)
  if [ -n "$found" ]; then
    echo "$folder includes what it must not:"
    echo "$found"
    status=1
  fi
}
forbid waveform ide
forbid ide waveform
forbid platform 'ide|waveform'
exit $status
