#!/usr/bin/env bash
# Attacks on talvern-club's password hashing, on loopback, bounded in time:
# 64 connections logging in with a right password, then 64 connections
# creating members, each while a monitor asks /health every 100 ms. The
# server runs at the real (interactive) hash strength with its default
# limits on SQLite.
#   bench/club_attack.sh [BUILD_DIR] [SECONDS] [SERVER]
# SERVER defaults to BUILD_DIR/server/talvern-club; OLD_SERVER=1 skips the
# --init step for a server that has none.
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
for mix in login create; do
    "$BUILD/bench/club_load" --port $PORT --connections "$CONNECTIONS" \
        --seconds "$SECONDS_PER_RUN" --mix $mix --probe || true
done
echo "members in the club afterwards: $(sqlite3 "$WORK/club.sqlite" 'SELECT COUNT(*) FROM members' 2>/dev/null || echo '?')"
echo "resident memory of the server: $(ps -o rss= -p "$SERVER_PID" | awk '{printf "%.0f MB", $1/1024}')"

# Scores, chat, fair password checks and locks: one fresh server per class.
python3 bench/club_scores.py --server "$SERVER" --seconds "$SECONDS_PER_RUN"
