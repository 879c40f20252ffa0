#!/usr/bin/env bash
# The club server and its tests built with sanitizers, each in a build folder
# of its own beside the normal one, building only the server's targets:
#   BUILD_DIR-asan  AddressSanitizer and UndefinedBehaviorSanitizer: every
#                   server test
#   BUILD_DIR-tsan  ThreadSanitizer: the tests that drive the connection
#                   front and the repositories from many threads at once
# A report fails the test that caused it (a report in the server's log aborts
# the test, see tests/server/clubprocess.cpp). Run by test.sh after the
# normal tests; also on its own:
#   scripts/sanitizer-tests.sh [BUILD_DIR] [asan|tsan]...
set -euo pipefail
cd "$(dirname "$0")/.."
BASE=${1:-build}
shift || true
KINDS=("$@")
[ ${#KINDS[@]} -gt 0 ] || KINDS=(asan tsan)

SERVER_TESTS=(test_club_front test_club_safety test_club_limits test_club test_club_durability
              test_club_tls test_club_scores)
# Test names (ctest -R) of the concurrency tests (not the front's tests of
# single requests, such as its download ranges).
TSAN_TESTS='^Front(Sqlite\.|/(SlowPipelines|LongDrains)\.)|SafetySqlite\.(IdleAndSlow|Pipelined|ExpectContinue|ConnectionCap)|TwoProcesses|Durability|Checkpoints|Concurrent|BusyPasswordHashing|LostDatabaseConnections'
# Of those, the floods that time a bystander's replies run alone after the
# others: a server slowed down by the checker and sharing two cores with
# another such server falls behind on them for want of CPU time, which says
# nothing about races.
TSAN_ALONE='^Front/SlowPipelines\.'

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
# Qt, the HTTP library and the database clients are not built with the
# checker: it keeps their locks and waits as synchronisation but does not check
# the memory their calls into the C library touch. Qt hands a contended lock's
# state between threads by atomics of its own, which the checker cannot see:
# without this, taking over such a state reads as a race with the thread that
# allocated it. Further reports about code the checker cannot see are
# suppressed by name (see the file); an absolute path, as the servers run in
# the tests' folders.
export TSAN_OPTIONS="second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$PWD/scripts/tsan.supp"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

run() { # kind sanitizers [ctest -R pattern [pattern of those run alone]]
    local dir="$BASE-$1"
    echo "== $1: $2"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVERN_SANITIZE="$2" \
        "${launcher[@]}" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)" --target "${SERVER_TESTS[@]}"
    source scripts/test-services.sh
    start_test_services "$dir"
    local status=0
    ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600 \
        -L club_server ${3:+-R "$3"} ${4:+-E "$4"} || status=$?
    if [ -n "${4:-}" ]; then
        ctest --test-dir "$dir" --output-on-failure --timeout 600 -L club_server -R "$4" ||
            status=$?
    fi
    stop_test_services
    return $status
}

status=0
for kind in "${KINDS[@]}"; do
    case "$kind" in
    asan) run asan address,undefined || status=1 ;;
    tsan) run tsan thread "$TSAN_TESTS" "$TSAN_ALONE" || status=1 ;;
    *) echo "unknown: $kind (asan or tsan)" >&2; exit 2 ;;
    esac
done
exit $status
