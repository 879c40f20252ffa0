#!/usr/bin/env bash
# Attacks on talvern-club, on loopback, bounded in time. The password
# hashing: 64 connections logging in with a right password, then 64
# connections creating members, each while a monitor asks /health every
# 100 ms. The connection front (bench/club_front.py, a fresh server for each):
# slow readers pipelining photo GETs and 1,000 pipelined /help, 600
# connections from one address, 16 and 40 slow downloads of 64 MB. The server
# runs at the real (interactive) hash strength with its default limits on
# SQLite.
#   bench/club_attack.sh [BUILD_DIR] [SECONDS] [SERVER]
# SERVER defaults to BUILD_DIR/server/talvern-club; OLD_SERVER=1 skips the
# --init step for a server that has none. ATTACKS="hash front" chooses the
# groups, FRONT_ATTACKS="photos:64 downloads:16 ..." the front's attacks and
# their connections; FRONT_SECONDS (20) is the length of each front attack.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_PER_RUN=${2:-5}
SERVER=${3:-$BUILD/server/talvern-club}
CONNECTIONS=${CONNECTIONS:-64}
cmake --build "$BUILD" -j2 --target talvern-club club_load >/dev/null
WORK=$(mktemp -d)
PORT=18481
SERVER_PID=""
cleanup() {
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

DB="sqlite:$WORK/club.sqlite"
[ "${OLD_SERVER:-0}" = 1 ] || "$SERVER" --db "$DB" --init 2>"$WORK/server.log"
"$SERVER" --listen 127.0.0.1:$PORT --db "$DB" 2>>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$PORT/health" >/dev/null && break; sleep 0.1; done
"$BUILD/bench/club_load" --port $PORT --prepare --seconds 0.5 --connections 1 >/dev/null || true
ATTACKS=${ATTACKS:-hash front scores}
if [[ " $ATTACKS " == *" hash "* ]]; then
    for mix in login create; do
        "$BUILD/bench/club_load" --port $PORT --connections "$CONNECTIONS" \
            --seconds "$SECONDS_PER_RUN" --mix $mix --probe || true
    done
    echo "members in the club afterwards: $(sqlite3 "$WORK/club.sqlite" 'SELECT COUNT(*) FROM members' 2>/dev/null || echo '?')"
    echo "resident memory of the server: $(ps -o rss= -p "$SERVER_PID" | awk '{printf "%.0f MB", $1/1024}')"
fi

# ---- The connection front: each attack on a fresh server with a member's
# 88 KB photo and a 64 MB download.
front() { # attack count
    local dir="$WORK/front-$1-$2" port=$((PORT + 1)) pid id
    mkdir -p "$dir/avatars" "$dir/downloads"
    printf '[server]\nlisten=127.0.0.1:%s\n[avatars]\nfolder=%s/avatars\n' "$port" "$dir" >"$dir/club.ini"
    [ "${OLD_SERVER:-0}" = 1 ] || "$SERVER" --config "$dir/club.ini" --db "sqlite:$dir/club.sqlite" --init 2>"$dir/server.log"
    "$SERVER" --config "$dir/club.ini" --db "sqlite:$dir/club.sqlite" 2>>"$dir/server.log" &
    pid=$!
    for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/health" >/dev/null && break; sleep 0.1; done
    "$BUILD/bench/club_load" --port $port --prepare --seconds 0.1 --connections 1 >/dev/null || true
    id=$(sqlite3 "$dir/club.sqlite" "SELECT id FROM members WHERE nick = 'Bencher'")
    head -c 90112 /dev/urandom >"$dir/avatars/$id.jpg" # as an upload leaves it
    head -c 64M /dev/urandom >"$dir/downloads/big.bin"
    python3 bench/club_front.py --port $port --pid $pid --attack "$1" --count "$2" \
        --seconds "${FRONT_SECONDS:-20}" || true
    kill $pid 2>/dev/null && wait $pid 2>/dev/null || true
    grep -m1 -E 'malloc|Segmentation|corrupt|terminate' "$dir/server.log" || true
    rm -rf "$dir"
}
if [[ " $ATTACKS " == *" front "* ]]; then
    for attack in ${FRONT_ATTACKS:-photos:64 photos:40 help:40 one-address:600 downloads:16 downloads:40}; do
        front "${attack%%:*}" "${attack##*:}"
    done
fi

# ---- Scores, the chat, reports, fair password checks and locks: one fresh
# server per class (bench/club_scores.py).
if [[ " $ATTACKS " == *" scores "* ]]; then
    python3 bench/club_scores.py --server "$SERVER" --seconds "$SECONDS_PER_RUN"
fi
