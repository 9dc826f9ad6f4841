#!/usr/bin/env bash
# Draws the app's icon, 512.png: a white "z" on the app's red, in a rounded square. The
# notifications show it as their picture. Run it in this folder.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 512x512 xc:none -fill '#F84747' -draw "roundrectangle 0,0 511,511 96,96" \
  -fill '#C92F2F' -draw "roundrectangle 0,440 511,511 96,96" \
  -fill '#F84747' -draw "rectangle 0,400 511,470" \
  -font DejaVu-Sans-Bold -pointsize 400 -fill white -gravity center -annotate +0-20 z \
  -strip 512.png
