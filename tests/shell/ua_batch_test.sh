#!/bin/sh
# The README's upper-air batch command with the real program on a copy of the
# sample home: the GIF of the 500 hPa map is written (and no bitmap left), and
# it differs from the same command run on a TEMP file that holds Norman's
# sounding only (a run that plots nothing writes no picture).
# Arguments: program, the copier of the sample home.
set -eu
program=$1 copy_demo_home=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

run() {  # a copy of the sample home in $work/$1; $2 "without": Norman's sounding alone
  "$copy_demo_home" "$work/$1/demo"
  tlp="$work/$1/demo/tlp/1993/03/14/1993031400.tlp"
  if [ "$2" = without ]; then
    awk '/^Temp 72357 /{on=1} on{print} on&&/^9999/{on=0}' "$tlp" > "$work/norman.tlp"
    mv "$work/norman.tlp" "$tlp"
  fi
  (cd "$work/$1" && NUBIVANE_HOME=demo "$program" -X synop -K 225 -T 199303140000 -P GIF -D ua500)
  gif="$work/$1/demo/out/1993031400_ua500.gif"
  [ -f "$gif" ] || { echo "no $gif"; exit 1; }
  if ls "$work/$1/demo/out/" | grep -qi '\.bmp$'; then echo "a bitmap was left in out/"; exit 1; fi
  gif2rgb -1 -o "$work/$1.rgb" "$gif"
}
run with with
run without without
size=$(wc -c < "$work/with.rgb")
[ "$size" -gt 100000 ] || { echo "decoded picture too small: $size"; exit 1; }
[ "$size" -eq "$(wc -c < "$work/without.rgb")" ] || { echo "pictures of different sizes"; exit 1; }
changed=$(cmp -l "$work/with.rgb" "$work/without.rgb" | wc -l)
echo "bytes changed by the soundings: $changed"
[ "$changed" -gt 3000 ] || { echo "the soundings changed too little"; exit 1; }
