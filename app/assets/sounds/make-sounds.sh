#!/bin/sh
# Synthesises the six sound effects of the app with sox and encodes them with lame.
# Run from anywhere: ./make-sounds.sh writes won.mp3, lost.mp3, back.mp3, game.mp3,
# wrong.mp3 and correct.mp3 next to itself. Needs sox and lame (Debian packages).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100

# note <file> <seconds> <frequency or note name> [sox synth type]: one plucked/soft tone with
# a short fade-out, so that consecutive notes do not click.
note() {
    sox -q -n -r $rate -c 1 "$work/$1.wav" synth "$2" "${4:-pluck}" "$3" \
        fade q 0.005 "$2" 0.04 gain -6
}

# join <output> <inputs...>: plays the notes one after another, with a gentle reverb tail.
join() {
    out=$1
    shift
    files=""
    for f in "$@"; do files="$files $work/$f.wav"; done
    # shellcheck disable=SC2086
    sox -q $files "$work/$out.wav" reverb 25 50 40 gain -n -3
    lame --quiet -m m -b 64 --resample 44.1 "$work/$out.wav" "$here/$out.mp3"
}

# game: a quick rising triad, an invitation to play.
note g1 0.09 C5
note g2 0.09 E5
note g3 0.22 G5
join game g1 g2 g3

# won: a bright major arpeggio that resolves on the octave.
note w1 0.10 C5
note w2 0.10 E5
note w3 0.10 G5
note w4 0.45 C6
join won w1 w2 w3 w4

# lost: a slow, soft descending line.
note l1 0.18 G4 sine
note l2 0.18 E4 sine
note l3 0.40 C4 sine
join lost l1 l2 l3

# back: one short soft blip.
note b1 0.08 A5 sine
note b2 0.08 E5 sine
join back b1 b2

# correct: two rising chimes.
note c1 0.09 E6
note c2 0.22 A6
join correct c1 c2

# wrong: a low, muted two-tone.
note x1 0.12 D3 triangle
note x2 0.24 A2 triangle
join wrong x1 x2
