#!/usr/bin/env bash
# Draws the pictures of the button skins, the labelled input, the navigation bar and the avatar
# picker with ImageMagick. Sizes are in the layout's units (a 640-wide reference screen).
# Run it in this folder; the PNG files it writes are the app's.
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans
bold=DejaVu-Sans-Bold
red='#F84747'
red_dark='#C92F2F'
white='#FFFFFF'
edge='#D6D0C6'

# Three-slice backgrounds: a pill of height h cut into a left cap, a 4-unit middle and a right
# cap. $1 name, $2 fill, $3 lower edge, $4 border, $5 height, $6 corner radius.
slices() {
  local name=$1 fill=$2 lower=$3 border=$4 h=$5 r=$6 w
  w=$((2 * r + 4))
  convert -size "${w}x${h}" xc:none \
    -fill "$lower" -stroke "$border" -strokewidth 2 -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) $r,$r" \
    -fill "$fill" -stroke none -draw "roundrectangle 2,2 $((w - 3)),$((h - 8)) $((r - 1)),$((r - 1))" \
    "/tmp/$name-whole.png"
  convert "/tmp/$name-whole.png" -crop "${r}x${h}+0+0" +repage "${name}_left.png"
  convert "/tmp/$name-whole.png" -crop "4x${h}+${r}+0" +repage "${name}_mid.png"
  convert "/tmp/$name-whole.png" -crop "${r}x${h}+$((r + 4))+0" +repage "${name}_right.png"
  rm -f "/tmp/$name-whole.png"
}
slices button_red "$red" "$red_dark" "$red_dark" 92 30
slices button_white "$white" "$edge" "$edge" 92 30

# The input's background: a white field with a thin frame, squarer than the buttons.
convert -size 48x84 xc:none -fill "$white" -stroke "$edge" -strokewidth 3 \
  -draw "roundrectangle 2,2 45,81 14,14" /tmp/input-whole.png
convert /tmp/input-whole.png -crop 20x84+0+0 +repage input_left.png
convert /tmp/input-whole.png -crop 8x84+20+0 +repage input_mid.png
convert /tmp/input-whole.png -crop 20x84+28+0 +repage input_right.png
rm -f /tmp/input-whole.png

# White glyphs of the navigation bar's round buttons.
glyph() {  # $1 name, $2 font, $3 size, $4 text
  convert -background none -fill "$white" -font "$2" -pointsize "$3" label:"$4" -trim +repage \
    -gravity center -extent 64x64 "$1.png"
}
glyph nav_back "$bold" 64 "‹"
glyph nav_settings "$font" 60 "⚙"
glyph nav_surrender "$font" 56 "⚑"
glyph nav_info "$bold" 56 "i"

# The logo of the navigation bar.
convert -background none -fill "$white" -font "$bold" -pointsize 60 label:"zanfolino" \
  -trim +repage logo.png

# The picker's hint that there are more avatars to the side.
convert -size 36x72 xc:none -fill '#A5A5A5' -draw "polygon 30,6 6,36 30,66" arrow_left.png

# The invitation channels: a white symbol on its channel colour.
channel() {  # $1 name, $2 colour, $3 font, $4 size, $5 text
  convert -size 72x72 xc:none -fill "$2" -draw "circle 36,36 36,2" \
    \( -background none -fill "$white" -font "$3" -pointsize "$4" label:"$5" -trim +repage \) \
    -gravity center -composite "$1.png"
}
channel invite_sms '#5B9BD5' "$bold" 22 "SMS"
channel invite_mail '#7F7F7F' "$font" 40 "✉"
channel inv_whatsapp '#25D366' "$font" 40 "✆"
channel inv_facebook '#3B5998' "$bold" 44 "f"
channel inv_facebook_msg '#0084FF' "$font" 40 "ϟ"

# The social and learn screens. Highscore rows lie on a white three-slice background; the
# search field shows a magnifier; a friend's row in friend-delete mode a red remove symbol;
# the learn statistics rate a category with a red cross, an amber dash or a green tick.
slices duellist "$white" "$edge" "$edge" 120 24
convert -size 48x48 xc:none -fill none -stroke '#A5A5A5' -strokewidth 5 -draw "circle 20,20 20,6" \
  -strokewidth 7 -draw "stroke-linecap round line 31,31 42,42" search_magnifier.png
convert -size 64x64 xc:none -fill "$red" -stroke "$white" -strokewidth 3 -draw "circle 32,32 32,3" \
  -stroke "$white" -strokewidth 7 -draw "stroke-linecap round line 18,32 46,32" friend_remove.png
rating() {  # $1 name, $2 colour, $3 text
  convert -size 64x64 xc:none -fill "$2" -draw "circle 32,32 32,2" \
    \( -background none -fill "$white" -font "$bold" -pointsize 40 label:"$3" -trim +repage \) \
    -gravity center -composite "$1.png"
}
rating learn_bad "$red" "✗"
rating learn_average '#E8A317' "–"
rating learn_good '#69A12B' "✓"

# The launch image under the start-up screen: the name on the red of the buttons, darkening
# downwards, with a line of what the game is about.
convert -size 640x1136 "gradient:$red-#B61E1D" -fill "$white" -gravity center \
  -font "$bold" -pointsize 96 -annotate +0-60 "zanfolino" \
  -font "$font" -pointsize 32 -annotate +0+40 "Wer weiß mehr?" \
  -strip -sampling-factor 4:2:0 -quality 85 launch.jpg

# The answer buttons of the question screen: white while open, then the green of a right or
# the red of a wrong answer, each with its mark in a white disc (a tick or a cross) so that the
# result does not rest on the colour alone.
right='#69A12B'
right_dark='#4E7A1E'
slices answer_normal "$white" "$edge" "$edge" 94 22
slices answer_correct "$right" "$right_dark" "$right_dark" 94 22
slices answer_wrong "$red" "$red_dark" "$red_dark" 94 22
convert -size 56x56 xc:none -fill "$white" -draw "circle 28,28 28,3" \
  -fill none -stroke "$right" -strokewidth 7 -draw "stroke-linecap round stroke-linejoin round polyline 15,29 24,38 41,19" \
  answer_mark_correct.png
convert -size 56x56 xc:none -fill "$white" -draw "circle 28,28 28,3" \
  -fill none -stroke "$red" -strokewidth 7 -draw "stroke-linecap round line 19,19 37,37" \
  -draw "stroke-linecap round line 37,19 19,37" answer_mark_wrong.png

# The duel screens. The round overview's states: a red disc with a white play triangle for the
# player's own turn, a grey one with an hourglass while the opponent plays.
hidden='#A5A5A5'
convert -size 72x72 xc:none -fill "$red" -draw "circle 36,36 36,2" \
  -fill "$white" -draw "polygon 28,20 28,52 54,36" status_play.png
convert -size 72x72 xc:none -fill "$hidden" -draw "circle 36,36 36,2" \
  -fill "$white" -draw "polygon 22,17 50,17 36,36" -draw "polygon 22,55 50,55 36,36" \
  -fill none -stroke "$white" -strokewidth 4 -draw "line 20,16 52,16" -draw "line 20,56 52,56" \
  status_wait.png
# The winner's crown, over his avatar.
convert -size 120x84 xc:none -fill '#F5B820' -stroke '#C98F0A' -strokewidth 3 \
  -draw "polygon 10,74 6,18 36,44 60,6 84,44 114,18 110,74" \
  -fill '#FFFFFF' -stroke none -draw "circle 60,52 60,44" -draw "circle 30,60 30,54" -draw "circle 90,60 90,54" \
  winner.png
# Adding the opponent as a friend: a white plus on a green disc.
convert -size 64x64 xc:none -fill "$right" -stroke "$white" -strokewidth 3 -draw "circle 32,32 32,3" \
  -stroke "$white" -strokewidth 7 -draw "stroke-linecap round line 32,18 32,46" \
  -draw "stroke-linecap round line 18,32 46,32" friend_add.png
# The hint of the category choice: a red question mark on a white disc with a red ring.
convert -size 128x128 xc:none -fill "$white" -stroke "$red" -strokewidth 8 -draw "circle 64,64 64,6" \
  \( -background none -fill "$red" -font "$bold" -pointsize 80 label:"?" -trim +repage \) \
  -gravity center -composite category_hint.png
# A duel row's hint that it opens: a grey chevron.
convert -size 32x48 xc:none -fill none -stroke "$hidden" -strokewidth 6 \
  -draw "stroke-linecap round stroke-linejoin round polyline 8,6 24,24 8,42" chevron.png
