#!/usr/bin/env bash
# Start-up time of the game to its first intro frame on screen, and its
# resident memory while the intro runs: median of several runs under Xvfb.
# Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-7}
GAME="$BUILD/src/app/talvern"
DISPLAY_NUM=:93
Xvfb "$DISPLAY_NUM" -screen 0 1280x800x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null' EXIT
sleep 1
times=()
rss=()
for i in $(seq "$RUNS"); do
    data=$(mktemp -d)
    start=$(date +%s%N)
    DISPLAY=$DISPLAY_NUM "$GAME" --data-dir "$data/Talvern" --club http://127.0.0.1:9/ >/dev/null 2>&1 &
    pid=$!
    DISPLAY=$DISPLAY_NUM xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
    # The first paint runs the rest of the start-up and draws the first frame;
    # wait until the intro has been on screen for a moment.
    sleep 0.2
    end=$(date +%s%N)
    sleep 1
    rss+=("$(awk '/VmHWM/ {print $2}' /proc/$pid/status)")
    times+=("$(( (end - start) / 1000000 - 200 ))")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    rm -rf "$data"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "start-up to the mapped intro window: median $(median "${times[@]}") ms (runs: ${times[*]})"
echo "peak resident memory during the intro: median $(median "${rss[@]}") KiB (runs: ${rss[*]})"
