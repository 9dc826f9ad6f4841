#!/usr/bin/env bash
# The game service's sponsor logos hold their names whole: the text ends before the picture's
# right edge, whose last columns are all background (the colour of the top left corner).
# Usage: sponsor-logos.sh <the repository's top folder>
set -euo pipefail
folder="$1/server/content/pictures/sponsors"
margin=6
failures=0
count=0
for logo in "$folder"/*.png; do
  count=$((count + 1))
  width=$(identify -format %w "$logo")
  height=$(identify -format %h "$logo")
  background=$(convert "$logo" -format '%[hex:p{0,0}]' info:)
  colours=$(convert "$logo" -crop "${margin}x${height}+$((width - margin))+0" +repage \
    -unique-colors -format '%w %[hex:p{0,0}]' info:)
  if [ "$colours" != "1 $background" ]; then
    echo "FAIL: $(basename "$logo"): its text reaches the right edge"
    failures=$((failures + 1))
  fi
done
[ "$count" -gt 0 ] || { echo "FAIL: no sponsor logos in $folder"; exit 1; }
[ "$failures" -eq 0 ] || exit 1
echo "sponsor logos: $count fit their text"
