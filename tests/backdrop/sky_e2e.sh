# The sky in the running game: after Play, the upper part of the screen,
# away from the health text, is blue sky and not black, and a little later
# the sky there has moved down the screen, as it turns with every tick.
source "$E2ELIB"

work=$(mktemp -d)
trap 'stop_game; rm -rf "$work"' EXIT

start_game
win=$(wait_window Orbivane 30) || fail "no window titled Orbivane"
# Play is highlighted first: Enter starts the game.
key "$win" Return

# A band of the upper screen, right of the health text in the top left corner.
band() { region "$win" 300 40 400 120; }

# Blue well above red and green, and bright: neither black nor grey.
issky() {
    local r g b
    read -r r g b _ <<<"$(band)"
    [ -n "${b:-}" ] && [ "$b" -ge 200 ] && [ "$b" -gt $((r + 40)) ] && [ "$b" -gt $((g + 40)) ]
}
wait_until 20 issky || fail "no blue sky in the upper screen: mean and max RGB '$(band)'"

# The upper screen twice, a fifth of a second apart (about 14 ticks), grabbed
# by one small program so the time between the two does not stretch with
# how long a picture tool takes to start on a busy machine.
grabpair() {
    "$XPROBE" pair "$win" 0 60 780 260 200 "$work/one.ppm" "$work/two.ppm" &&
        convert "$work/one.ppm" "$work/one.png" && convert "$work/two.ppm" "$work/two.png"
}

# shiftat X: where a patch of the first picture at column X, 120 by 50
# pixels at its top, lies in the second one's strip below it; prints
# "SHIFT BEST STILL": how many pixels lower it matches best, the difference
# there, and the difference where it was (0 to 1, root mean square).
shiftat() {
    convert "$work/one.png" -crop "120x50+$1+0" +repage "$work/patch.png"
    convert "$work/two.png" -crop "120x260+$1+0" +repage "$work/strip.png"
    local found still
    found=$(compare -metric RMSE -subimage-search "$work/strip.png" "$work/patch.png" null: 2>&1)
    convert "$work/strip.png" -crop 120x50+0+0 +repage "$work/place.png"
    still=$(compare -metric RMSE "$work/patch.png" "$work/place.png" null: 2>&1)
    # Both print "ABSOLUTE (NORMALISED)", the search " @ X,Y" after it.
    local best=${found#*(}; best=${best%%)*}
    still=${still#*(}; still=${still%%)*}
    echo "${found##*,} $best $still"
}

# The sky turns as a whole: in the left, middle and right of the screen
# alike the picture has moved down, matching closely lower down and not
# where it was. A saucer or bomb moving down through one patch cannot pass
# for that, so the test does not mistake them for the sky.
moveddown() {
    grabpair || return 1
    local x shift best still shifts=""
    for x in 40 336 632; do
        read -r shift best still <<<"$(shiftat "$x")"
        shifts="$shifts $shift"
        echo "column $x: $shift pixels lower, difference $best there, $still in place" >&2
        [ -n "$shift" ] && [ "$shift" -ge 3 ] || return 1
        awk -v b="$best" -v s="$still" 'BEGIN { exit !(b < 0.02 && s > 2 * b + 0.002) }' || return 1
    done
    # The three shifts agree, up to the perspective's stretch at the sides.
    read -r a b c <<<"$shifts"
    awk -v a="$a" -v b="$b" -v c="$c" 'BEGIN { lo = a; hi = a; if (b < lo) lo = b; if (b > hi) hi = b;
        if (c < lo) lo = c; if (c > hi) hi = c; exit !(hi - lo <= 0.3 * hi + 3) }'
}
wait_until 20 moveddown 2>"$work/log" || { cat "$work/log" >&2; fail "the sky did not move down the screen"; }
tail -n 3 "$work/log"
echo "blue sky behind the game, moving down: $(band)"
