#!/bin/bash
# The club address setting of the real program under Xvfb: the options dialog
# with its "Club..." button, then the club address window with an address
# typed in, saved as PNG pictures into OUT_DIR.
#   tests/ui/club_address_shot.sh BUILD_DIR OUT_DIR
# SHOT_DISPLAY chooses the X display (:94).
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "$2")
display=${SHOT_DISPLAY:-:94}
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -br -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Neither --club nor TALVERN_CLUB_URL: the setting itself decides.
env -u TALVERN_CLUB_URL "$build/src/app/talvern" --data-dir "$work/Talvern" \
    >"$work/game.log" 2>&1 &
pids+=($!)
main=$(xdotool search --sync --onlyvisible --name '^Talvern' | head -n1)
sleep 1
# Past the intro, then the options picture of the menu screen (75, 467, 150 x 132
# on the board canvas, which starts below the menu bar).
xdotool mousemove --window "$main" 450 300 click 1
sleep 1
canvas_top=$(( $(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p') - 600 ))
xdotool mousemove --window "$main" 140 $((520 + canvas_top)) sleep 0.2 \
    mousemove --window "$main" 150 $((530 + canvas_top)) click 1
options=""
for _ in $(seq 50); do
    options=$(xdotool search --onlyvisible --classname . 2>/dev/null |
        while read -r w; do
            g=$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: //p')
            [ "$g" = "573x292" ] && echo "$w"
        done | head -n1)
    [ -n "$options" ] && break
    sleep 0.2
done
[ -n "$options" ] || { echo "the options dialog did not open" >&2; exit 1; }
sleep 0.5
import -window "$options" "$out/options-club-button.png"
# "Club..." (190, 213, 171 x 24): the pointer moves inside first, as a person's does.
xdotool mousemove --window "$options" 260 220 sleep 0.2 \
    mousemove --window "$options" 275 225 click 1
club=$(xdotool search --sync --onlyvisible --name '^Club address$' | head -n1)
sleep 0.3
xdotool type --delay 20 'http://club.example.org:9000/'
sleep 0.5
import -window "$club" "$out/options-club-address.png"
echo "saved $out/options-club-button.png and $out/options-club-address.png"
