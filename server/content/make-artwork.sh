#!/usr/bin/env bash
# Draws the service's artwork into pictures/ with ImageMagick and the DejaVu fonts:
# avatars (PNG), category photos (JPEG), sponsor and corporate logos (PNG), banners (JPEG, PNG).
# The results are committed; run this again after changing a design.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/pictures"
font=DejaVu-Sans
bold=DejaVu-Sans-Bold
rm -rf "$out"/avatars "$out"/categories "$out"/sponsors "$out"/corporate "$out"/banners
mkdir -p "$out"/avatars "$out"/categories "$out"/sponsors "$out"/corporate "$out"/banners

# Small, deterministic files: no timestamps or other metadata in the PNGs and JPEGs.
save_png() { local dst=$1; shift; convert "$@" -strip -define png:exclude-chunks=date,time -colors 64 "PNG8:$dst"; }
save_jpg() { local dst=$1; shift; convert "$@" -strip -sampling-factor 4:2:0 -quality 78 "$dst"; }

# --- avatars: 24 friendly faces; background, face colour, ears and mouth vary -------------------
backgrounds=('#F84747' '#69A12B' '#3B7DD8' '#F2A81D' '#8E5CC2' '#1FA6A0' '#E86A92' '#5B6770')
faces=('#FFD9B3' '#F1C27D' '#C68642' '#8D5524' '#FFE08A' '#BFE3FF' '#D7F5C5' '#F6C1E0')
for i in $(seq 1 24); do
    bg=${backgrounds[$(( (i - 1) % 8 ))]}
    face=${faces[$(( ((i - 1) * 3 + 1) % 8 ))]}
    ears=$(( (i - 1) / 8 ))      # 0 none, 1 round, 2 pointed: with the background, unique per avatar
    mouth=$(( (i - 1) % 3 ))     # 0 smile, 1 open, 2 grin
    args=(-size 256x256 "xc:$bg" -fill "$face" -stroke '#00000055' -strokewidth 4)
    case $ears in
        1) args+=(-draw "circle 62,70 62,38" -draw "circle 194,70 194,38") ;;
        2) args+=(-draw "polygon 48,110 70,22 118,70" -draw "polygon 208,110 186,22 138,70") ;;
    esac
    args+=(-draw "circle 128,136 128,46")
    args+=(-stroke none -fill white -draw "circle 96,118 96,96" -draw "circle 160,118 160,96")
    args+=(-fill '#222222' -draw "circle $(( 98 + (i % 5) - 2 )),120 $(( 98 + (i % 5) - 2 )),110")
    args+=(-draw "circle $(( 158 + (i % 5) - 2 )),120 $(( 158 + (i % 5) - 2 )),110")
    case $mouth in
        0) args+=(-fill none -stroke '#222222' -strokewidth 7 -draw "arc 92,140 164,190 20,160") ;;
        1) args+=(-fill '#7A1F1F' -draw "ellipse 128,172 18,14 0,360") ;;
        2) args+=(-fill white -stroke '#222222' -strokewidth 4 -draw "roundrectangle 96,156 160,184 10,10") ;;
    esac
    args+=(-stroke none -fill '#FF8A8A88' -draw "circle 78,156 78,146" -draw "circle 178,156 178,146")
    save_png "$out/avatars/$i.png" "${args[@]}"
done

# --- category photos: gradient, a large symbol and the category's name ------------------------
categories=(
    "1|Geschichte|♔|#8C5A2B|#D9A066"
    "2|Geografie|✈|#1F6FB2|#7CC4F2"
    "3|Sport|⚑|#2E8B3A|#9BD36A"
    "4|Musik|♫|#7B2D8E|#D58BE8"
    "5|Film & Fernsehen|▶|#222222|#7A7A7A"
    "6|Wissenschaft|⚛|#0E6E78|#6FD3D9"
    "7|Natur & Tiere|✿|#3F7F1E|#C6E58B"
    "8|Kunst & Literatur|✎|#A23B3B|#F2A3A3"
    "9|Essen & Trinken|☕|#7A4A21|#E8C08A"
    "10|Technik|⚙|#44505C|#AEB9C4"
    "11|Sprache|Ä|#C26A00|#FFD27A"
    "12|Politik & Gesellschaft|⚖|#23395D|#8FA9D6"
)
for entry in "${categories[@]}"; do
    IFS='|' read -r id name symbol from to <<<"$entry"
    save_jpg "$out/categories/$id.jpg" -size 320x240 "gradient:$from-$to" \
        -font "$font" -pointsize 120 -fill '#FFFFFFE0' -gravity center -annotate +0-22 "$symbol" \
        -fill '#00000066' -draw "rectangle 0,190 320,240" \
        -font "$bold" -pointsize 22 -fill white -gravity south -annotate +0+14 "$name"
done

# --- sponsor logos: eight fictional local businesses ------------------------------------------
sponsors=(
    "1|Bäckerei Krümel|#8B5A2B|circle 60,75 60,35"
    "2|Alpenquell|#1F6FB2|polygon 20,115 60,35 100,115"
    "3|Fahrradwerk Speiche|#2E8B3A|circle 60,75 60,37"
    "4|Buchhandlung Seitenwind|#7B2D8E|rectangle 28,40 92,110"
    "5|Stadtwerke Lichtblick|#E08A00|polygon 60,30 72,62 106,62 78,82 88,114 60,94 32,114 42,82 14,62 48,62"
    "6|Kaffeerösterei Bohnenglück|#5A3A1E|ellipse 60,75 30,40 0,360"
    "7|Gärtnerei Grünzeug|#4E9A28|ellipse 60,75 22,40 0,360"
    "8|Sportshop Sprintstark|#D22F2F|polygon 20,40 60,75 20,110 40,110 80,75 40,40"
)
# The largest point size up to $2 at which the text $4 in font $1 is at most $3 pixels wide.
fit_pointsize() {
    local size=$2
    while [ "$size" -gt 10 ] &&
        [ "$(convert -font "$1" -pointsize "$size" label:"$4" -format %w info:)" -gt "$3" ]; do
        size=$((size - 1))
    done
    echo "$size"
}
# The name's two lines stand right of the symbol, from x 118 to a margin of 12 at the right.
text_width=$((300 - 118 - 12))
for entry in "${sponsors[@]}"; do
    IFS='|' read -r id name colour shape <<<"$entry"
    first=${name%% *}
    rest=${name#* }
    [ "$rest" = "$name" ] && rest=""
    save_png "$out/sponsors/$id.png" -size 300x150 xc:white -fill "$colour" -draw "$shape" \
        -font "$bold" -pointsize "$(fit_pointsize "$bold" 24 "$text_width" "$first")" \
        -fill "$colour" -annotate +118+70 "$first" \
        -font "$font" -pointsize "$(fit_pointsize "$font" 20 "$text_width" "${rest:-x}")" \
        -fill '#333333' -annotate +118+100 "$rest"
done

# --- corporate logos: the game's own word mark in three colourings ---------------------------
corporate=("1|#F84747|white" "2|white|#F84747" "3|#69A12B|white")
for entry in "${corporate[@]}"; do
    IFS='|' read -r id bg fg <<<"$entry"
    save_png "$out/corporate/$id.png" -size 300x150 "xc:$bg" -fill "$fg" -stroke "$fg" \
        -strokewidth 3 -draw "circle 52,75 52,40" -fill "$bg" -font "$bold" -pointsize 40 \
        -stroke none -gravity west -annotate +36+0 "?" -fill "$fg" -pointsize 38 \
        -annotate +98+0 "zanfolino"
done

# --- banners for the start screen and the game summary ---------------------------------------
save_jpg "$out/banners/1.jpg" -size 1200x200 "gradient:#F2A81D-#F84747" \
    -fill white -font "$bold" -pointsize 64 -gravity west -annotate +60-18 "Bäckerei Krümel" \
    -font "$font" -pointsize 34 -annotate +64+46 "Frische Brötchen jeden Morgen – schon ab 6 Uhr!"
save_png "$out/banners/2.png" -size 1200x200 "xc:#1F6FB2" -fill '#7CC4F2' \
    -draw "polygon 760,200 900,40 1040,200" -draw "polygon 900,200 1060,70 1200,200" \
    -fill white -font "$bold" -pointsize 64 -gravity west -annotate +60-18 "Alpenquell" \
    -font "$font" -pointsize 34 -annotate +64+46 "Erfrischend klar nach jeder Runde."
cat >"$out/banners.json" <<'JSON'
[
  {"banner_id": "1", "position": "mainmenu"},
  {"banner_id": "2", "position": "gamefinish"}
]
JSON
du -sh "$out"
