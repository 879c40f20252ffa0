#!/usr/bin/env bash
# First-start time to the first intro frame of two builds, run in turns (one
# run of each, RUNS times) so that a busy machine weighs on both alike; each
# run on a new program folder, against the club at CLUB.
# Usage: bench/startup_ab.sh BUILD EARLIER-BUILD CLUB [RUNS]
# (bench_firstframe is taken from BUILD)
set -euo pipefail
BUILD=$1
EARLIER=$2
CLUB=$3
RUNS=${4:-15}
DISPLAY_NUM=${STARTUP_DISPLAY:-:94}
Xvfb "$DISPLAY_NUM" -screen 0 1280x800x24 -br -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null' EXIT
sleep 1
export DISPLAY=$DISPLAY_NUM
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now=() before=()
for _ in $(seq "$RUNS"); do
    for build in "$BUILD" "$EARLIER"; do
        data=$(mktemp -d)
        read -r ms _ < <("$BUILD/bench/bench_firstframe" "$build/src/app/talvern" \
            --data-dir "$data/Talvern" --club "$CLUB")
        rm -rf "$data"
        if [ "$build" = "$BUILD" ]; then now+=("$ms"); else before+=("$ms"); fi
    done
done
printf 'club %s\n  %-14s median %4s ms  (runs: %s)\n  %-14s median %4s ms  (runs: %s)\n' "$CLUB" \
    "$BUILD" "$(median "${now[@]}")" "${now[*]}" "$EARLIER" "$(median "${before[@]}")" "${before[*]}"
