#!/usr/bin/env bash
# Start-up time to the first intro frame on screen, and the peak resident
# memory while the intro runs: median of several runs under Xvfb, for the
# game with no club, with a club that accepts and never answers, with a real
# club that answers, and (given a second build) an earlier build the same way; a bare Qt window of the same
# size, timed in the same run, is the floor. The screen's middle is grabbed
# every 2 ms (bench_firstframe) until the intro's silver panel shows there.
# Usage: bench/startup.sh [build-dir] [runs] [earlier-build-dir]
# (the earlier build needs bench_firstframe only from build-dir)
# STARTUP_DISPLAY (:93) and STARTUP_PORT (18471; the real club takes the next
# port) let two measurements run side by side.
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-9}
EARLIER=${3:-}
GAME="$BUILD/src/app/talvern"
POLL="$BUILD/bench/bench_firstframe"
FLOOR="$BUILD/bench/bench_startup_floor"
DISPLAY_NUM=${STARTUP_DISPLAY:-:93}
SILENT_PORT=${STARTUP_PORT:-18471}
CLUB_PORT=$((SILENT_PORT + 1))
Xvfb "$DISPLAY_NUM" -screen 0 1280x800x24 -br -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
# A club that accepts connections and never says a word.
python3 -c '
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(64); held = []
while True:
    c, _ = s.accept(); held.append(c)
' "$SILENT_PORT" &
SILENT=$!
# A real club on the next port (its own throwaway database), answering every request.
CLUBDIR=$(mktemp -d)
printf '[server]\npublic_url=http://127.0.0.1:%s\n' "$CLUB_PORT" >"$CLUBDIR/club.ini"
"$BUILD/server/talvern-club" --init --db "sqlite:$CLUBDIR/club.sqlite" >/dev/null 2>&1
"$BUILD/server/talvern-club" --listen "127.0.0.1:$CLUB_PORT" --db "sqlite:$CLUBDIR/club.sqlite" \
    --config "$CLUBDIR/club.ini" >/dev/null 2>&1 &
CLUB=$!
trap 'kill $XVFB $SILENT $CLUB 2>/dev/null' EXIT
sleep 1
export DISPLAY=$DISPLAY_NUM
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# A program folder as the first start leaves it (complete settings file,
# records files): a later start reads it and looks the club paths up.
TEMPLATE=$(mktemp -d)
"$GAME" --data-dir "$TEMPLATE/Talvern" --club http://127.0.0.1:9/ >/dev/null 2>&1 &
FIRST=$!
sleep 3; kill $FIRST 2>/dev/null || true; wait $FIRST 2>/dev/null || true
trap 'kill $XVFB $SILENT $CLUB 2>/dev/null; rm -rf "$TEMPLATE" "$CLUBDIR"' EXIT

# measure NAME FIRST|LATER COMMAND...: RUNS runs, each on a new program folder
# (FIRST: empty; LATER: a copy of the folder a first start left).
measure() {
    local name=$1 kind=$2; shift 2
    local times=() rss=()
    for i in $(seq "$RUNS"); do
        data=$(mktemp -d)
        [ "$kind" = LATER ] && cp -a "$TEMPLATE/Talvern" "$data/Talvern"
        read -r ms kib _ < <("$POLL" "${@//DATA/$data}")
        times+=("$ms"); rss+=("$kib")
        rm -rf "$data"
    done
    printf '%-40s median %4s ms  (runs: %s)  peak RSS median %s KiB\n' \
        "$name" "$(median "${times[@]}")" "${times[*]}" "$(median "${rss[@]}")"
}

NONE=http://127.0.0.1:9/        # nothing listens: refused at once
SILENT_CLUB=http://127.0.0.1:$SILENT_PORT/
RUNNING_CLUB=http://127.0.0.1:$CLUB_PORT/
measure "bare Qt window (floor)" FIRST "$FLOOR"
for build in "$BUILD" $EARLIER; do
    label=$([ "$build" = "$BUILD" ] && echo "this build" || echo "earlier build")
    for start in FIRST LATER; do
        for club in NONE SILENT_CLUB RUNNING_CLUB; do
            measure "$label, $start start, ${club%_CLUB}" "$start" \
                "$build/src/app/talvern" --data-dir DATA/Talvern --club "${!club}"
        done
    done
done
