#!/usr/bin/env bash
# Load benchmark of talvern-club on loopback: a read mix and a write mix at 50
# concurrent keep-alive connections, each beside the server's own HTTP floor
# (the external-address page, no database) measured in the same run, on
# SQLite, on PostgreSQL with one server process and on PostgreSQL with two
# processes sharing the database (the connections split between them, as
# behind a proxy). PostgreSQL is the test server of scripts/test-services.sh;
# without it those rows are skipped. Bounded: each mix stops by itself after
# SECONDS (default 5).
#   bench/club_load.sh [BUILD_DIR] [SECONDS]
# Environment: CONNECTIONS (50), THREADS (64, worker threads per process),
# PORT (18479; a second process uses PORT+1), SERVER (the talvern-club to
# measure, default the one in BUILD_DIR: an earlier build for a before/after).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_PER_RUN=${2:-5}
CONNECTIONS=${CONNECTIONS:-50}
THREADS=${THREADS:-64}
PORT=${PORT:-18479}
cmake --build "$BUILD" -j2 --target talvern-club club_load >/dev/null
SERVER=${SERVER:-$BUILD/server/talvern-club}
WORK=$(mktemp -d)
PIDS=()
stop_servers() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
    PIDS=()
}
cleanup() {
    stop_servers
    rm -rf "$WORK"
}
trap cleanup EXIT

# The benchmark writes from one address far beyond a player's rate.
printf '[boards]\nwrites_per_address=100000000\n' >"$WORK/club.ini"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# "rps p50 p99" of one club_load line.
figures() { sed -E 's/.* rps=([0-9]+) p50=([0-9.]+)ms p99=([0-9.]+)ms.*/\1 \2 \3/'; }

ROWS=()
run_backend() {
    local name=$1 db=$2 processes=$3 ports="" i
    "$SERVER" --db "$db" --init 2>"$WORK/$name.log"
    for ((i = 0; i < processes; ++i)); do
        "$SERVER" --config "$WORK/club.ini" --listen 127.0.0.1:$((PORT + i)) \
            --db "$db" --threads "$THREADS" 2>>"$WORK/$name.log" &
        PIDS+=($!)
        ports+="${ports:+,}$((PORT + i))"
        for _ in $(seq 50); do
            curl -sf "http://127.0.0.1:$((PORT + i))/health" >/dev/null && break
            sleep 0.1
        done
    done
    "$BUILD/bench/club_load" --port "$ports" --prepare --seconds 0.5 --connections 2 >/dev/null
    local floor read write
    floor=$("$BUILD/bench/club_load" --port "$ports" --connections "$CONNECTIONS" \
        --seconds "$SECONDS_PER_RUN" --mix floor | figures)
    read=$("$BUILD/bench/club_load" --port "$ports" --connections "$CONNECTIONS" \
        --seconds "$SECONDS_PER_RUN" --mix read | figures)
    write=$("$BUILD/bench/club_load" --port "$ports" --connections "$CONNECTIONS" \
        --seconds "$SECONDS_PER_RUN" --mix write | figures)
    stop_servers
    ROWS+=("$name $floor $read $write")
    set -- $floor $read $write
    printf '%-16s floor %6s/s | read %6s/s p50 %6sms p99 %7sms (%s of floor) | write %6s/s p50 %6sms p99 %7sms (%s of floor)\n' \
        "$name" "$1" "$4" "$5" "$6" "$(ratio "$4" "$1")" "$7" "$8" "$9" "$(ratio "$7" "$1")"
}

run_backend sqlite "sqlite:$WORK/club.sqlite" 1

source scripts/test-services.sh
PG_WAS_RUNNING=no
[ -f "$BUILD/test-postgres/url" ] && PG_WAS_RUNNING=yes
start_test_services "$BUILD"
if [ -f "$BUILD/test-postgres/url" ]; then
    ADMIN=$(cat "$BUILD/test-postgres/url")
    for processes in 1 2; do
        psql "$ADMIN" -qc "DROP DATABASE IF EXISTS club_bench" -c "CREATE DATABASE club_bench" \
            2>/dev/null
        run_backend "postgresql-x$processes" "${ADMIN/\/postgres\?//club_bench?}" "$processes"
    done
    psql "$ADMIN" -qc "DROP DATABASE IF EXISTS club_bench" >/dev/null
else
    echo "postgresql: skipped (no PostgreSQL test server could start)"
fi
[ "$PG_WAS_RUNNING" = yes ] || stop_test_services

# PostgreSQL beside SQLite, mix by mix.
set -- ${ROWS[0]}
SQLITE_READ=$5 SQLITE_WRITE=$8
for row in "${ROWS[@]:1}"; do
    set -- $row
    printf '%-16s read %s of SQLite, write %s of SQLite\n' "$1" \
        "$(ratio "$5" "$SQLITE_READ")" "$(ratio "$8" "$SQLITE_WRITE")"
done
