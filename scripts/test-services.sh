# Services the tests need beside the build (sourced by test.sh; also run by
# CTest as `bash scripts/test-services.sh start|stop BUILD_DIR`).
# Each start_* function is idempotent and quiet; stop_test_services undoes them.
#
# PostgreSQL: a throwaway server for the club server's tests, in
# BUILD_DIR/test-postgres (data, socket folder, log), on a private port and a
# Unix socket only. Run as root, it runs as the "postgres" system user (initdb
# refuses root). On success BUILD_DIR/test-postgres/url holds the address the
# tests use; without it they skip the PostgreSQL variant and say why.

_talvern_pg_bin() {
    local d
    for d in /usr/lib/postgresql/*/bin; do
        [ -x "$d/initdb" ] && { echo "$d"; return 0; }
    done
    return 1
}

_talvern_pg_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

start_test_postgres() {
    local build=${1:-build}
    local root bin port
    root="$(cd "$build" && pwd)/test-postgres"
    bin=$(_talvern_pg_bin) || { echo "test-services: PostgreSQL is not installed" >&2; return 0; }
    port=${TALVERN_TEST_PG_PORT:-55432}
    mkdir -p "$root"
    rm -f "$root/url"
    if [ "$(id -u)" -eq 0 ]; then
        id postgres >/dev/null 2>&1 || { echo "test-services: no postgres user" >&2; return 0; }
        chown postgres: "$root"
    fi
    if _talvern_pg_as_owner "$bin/pg_ctl" -D "$root/data" status >/dev/null 2>&1; then
        echo "postgresql://postgres@localhost:$port/postgres?host=$root" >"$root/url"
        return 0
    fi
    if [ ! -f "$root/data/PG_VERSION" ]; then
        _talvern_pg_as_owner "$bin/initdb" -D "$root/data" -U postgres --auth=trust \
            -E UTF8 --locale=C >"$root/initdb.log" 2>&1 ||
            { echo "test-services: initdb failed, see $root/initdb.log" >&2; return 0; }
    fi
    _talvern_pg_as_owner "$bin/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 30 \
        -o "-c listen_addresses='' -c port=$port -c unix_socket_directories='$root' -c max_connections=300 -c fsync=on" \
        start >/dev/null 2>&1 ||
        { echo "test-services: PostgreSQL did not start, see $root/server.log" >&2; return 0; }
    echo "postgresql://postgres@localhost:$port/postgres?host=$root" >"$root/url"
}

stop_test_postgres() {
    local build=${1:-build}
    local root bin
    root="$(cd "$build" 2>/dev/null && pwd)/test-postgres"
    bin=$(_talvern_pg_bin) || return 0
    [ -f "$root/data/PG_VERSION" ] || return 0
    _talvern_pg_as_owner "$bin/pg_ctl" -D "$root/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -f "$root/url"
}

start_test_services() {
    TALVERN_TEST_BUILD_DIR=${1:-build}
    start_test_postgres "$TALVERN_TEST_BUILD_DIR"
}

stop_test_services() {
    stop_test_postgres "${TALVERN_TEST_BUILD_DIR:-build}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    case "${1:-}" in
    start) start_test_services "${2:-build}" ;;
    stop) TALVERN_TEST_BUILD_DIR=${2:-build} stop_test_services ;;
    *) echo "usage: $0 start|stop BUILD_DIR" >&2; exit 2 ;;
    esac
fi
