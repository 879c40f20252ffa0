#!/usr/bin/env bash
# Load benchmark of talvern-club on loopback: a read mix and a write mix at 50
# concurrent keep-alive connections, on SQLite and (when the test PostgreSQL
# of scripts/test-services.sh can start) on PostgreSQL. Bounded: each run
# stops by itself after SECONDS (default 5).
#   bench/club_load.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_PER_RUN=${2:-5}
CONNECTIONS=${CONNECTIONS:-50}
THREADS=${THREADS:-64}
cmake --build "$BUILD" -j2 --target talvern-club club_load >/dev/null
WORK=$(mktemp -d)
PORT=${PORT:-18479}
SERVER_PID=""
cleanup() {
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# The benchmark writes from one address far beyond a player's rate.
printf '[boards]\nwrites_per_address=100000000\n' >"$WORK/club.ini"

run_backend() {
    local name=$1 db=$2
    "$BUILD/server/talvern-club" --db "$db" --init 2>"$WORK/$name.log"
    "$BUILD/server/talvern-club" --config "$WORK/club.ini" --listen 127.0.0.1:$PORT --db "$db" \
        --threads "$THREADS" 2>>"$WORK/$name.log" &
    SERVER_PID=$!
    for _ in $(seq 50); do curl -sf "http://127.0.0.1:$PORT/health" >/dev/null && break; sleep 0.1; done
    "$BUILD/bench/club_load" --port $PORT --prepare --seconds 0.5 --connections 2 >/dev/null
    for mix in read write; do
        printf '%-10s ' "$name"
        "$BUILD/bench/club_load" --port $PORT --connections "$CONNECTIONS" \
            --seconds "$SECONDS_PER_RUN" --mix $mix || true
    done
    kill "$SERVER_PID"; wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
}

run_backend sqlite "sqlite:$WORK/club.sqlite"

source scripts/test-services.sh
PG_WAS_RUNNING=no
[ -f "$BUILD/test-postgres/url" ] && PG_WAS_RUNNING=yes
start_test_services "$BUILD"
if [ -f "$BUILD/test-postgres/url" ]; then
    ADMIN=$(cat "$BUILD/test-postgres/url")
    psql "$ADMIN" -qc "DROP DATABASE IF EXISTS club_bench" -c "CREATE DATABASE club_bench" >/dev/null
    run_backend postgresql "${ADMIN/\/postgres\?//club_bench?}"
    psql "$ADMIN" -qc "DROP DATABASE IF EXISTS club_bench" >/dev/null
else
    echo "postgresql: skipped (no PostgreSQL test server could start)"
fi
[ "$PG_WAS_RUNNING" = yes ] || stop_test_services
