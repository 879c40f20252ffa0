#!/usr/bin/env bash
# The club at 10,000, 100,000 and 1,000,000 members, on SQLite and on the
# throwaway PostgreSQL of the tests: seeds each club (bench/club_scale_seed),
# starts the real server on each and times every request kind (p50, p99),
# the sizes of one database taking turns request by request.
#
#   bench/club_scale.sh [BUILD_DIR] [SIZES] [REQUESTS] [SAMPLES_FILE]
#   bench/club_scale.sh build "10000 100000 1000000" 1000
#
# Output: one line per kind, size and database (see docs/club-scale.md), and
# the seeding time of each club. Needs about 2 GB of free disk at a million.
set -euo pipefail
build=${1:-build}
sizes=${2:-"10000 100000 1000000"}
requests=${3:-1000}
samples=()
if [ -n "${4:-}" ]; then
    : >"$4"
    samples=(--samples "$(realpath "$4")")
fi
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
exe="$build/server/talvern-club"
scale="$build/bench/club_scale"
work=$(mktemp -d "${TMPDIR:-/tmp}/club-scale.XXXXXX")
trap 'rm -rf "$work"' EXIT

TALVERN_TEST_PG_PORT=${TALVERN_TEST_PG_PORT:-55432} \
    bash "$here/scripts/test-services.sh" start "$build"
pg_url=$(cat "$build/test-postgres/url" 2>/dev/null || true)
pg_host=$build/test-postgres
pg_port=$(sed -n 's/.*:\([0-9]*\)\/postgres.*/\1/p' <<<"$pg_url")
as_owner() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
psql_admin() { as_owner psql -q -h "$pg_host" -p "$pg_port" -U postgres -d postgres "$@"; }

list=${sizes// /,}
"$scale" --server "$exe" --db "sqlite:$work/club-{n}.sqlite" --members "$list" \
    --requests "$requests" "${samples[@]}"
rm -f "$work"/club-*.sqlite*
if [ -n "$pg_url" ]; then
    for n in $sizes; do
        psql_admin -c "DROP DATABASE IF EXISTS club_scale_$n" -c "CREATE DATABASE club_scale_$n"
    done
    "$scale" --server "$exe" --db "${pg_url/\/postgres\?//club_scale_\{n\}?}" --members "$list" \
        --requests "$requests" "${samples[@]}"
    for n in $sizes; do
        psql_admin -c "DROP DATABASE club_scale_$n WITH (FORCE)"
    done
else
    echo "club_scale: no PostgreSQL (scripts/test-services.sh could not start one)" >&2
fi
