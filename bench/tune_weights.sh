#!/bin/sh
# Tunes the strong search's evaluation by matches, not by guesses: each
# candidate set of weights (race, square, tempo, lingering, deep hole) plays
# the default weights at a fixed depth, so the result does not depend on the
# machine's load, over the same openings with both first movers.
#
#   bench/tune_weights.sh [BUILD_DIR] [GAMES] [DEPTH]
#
# A candidate that scores clearly above 50 % (beyond the printed margin)
# becomes the new default in src/core/ai/raceeval.h; then the ladder is run
# again (build/bench/level_match) and docs/level-match.md updated.
set -eu
build=${1:-build}
games=${2:-40}
depth=${3:-3}
match="$build/bench/level_match"
[ -x "$match" ] || { echo "build $match first" >&2; exit 2; }

# One weight moved at a time, down and up from the defaults (100,6,60,10,40).
for weights in \
    100,0,60,10,40 100,12,60,10,40 \
    100,6,0,10,40 100,6,120,10,40 \
    100,6,60,0,40 100,6,60,20,40 \
    100,6,60,10,0 100,6,60,10,80; do
    printf '%s: ' "$weights"
    nice -n 15 "$match" --games "$games" --weights "$weights" "s$depth:s$depth" | tail -n 1
done
