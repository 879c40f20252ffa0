#!/usr/bin/env bash
# Builds everything and runs every test. Installs what a fresh Debian 12 needs first.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
source scripts/test-services.sh
start_test_services "$BUILD_DIR"
trap 'stop_test_services' EXIT
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
stop_test_services
trap - EXIT
# The club server and its tests again, server targets only, each in a build
# folder of its own: every server test with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the front's and the repositories'
# concurrency tests with ThreadSanitizer.
bash scripts/sanitizer-tests.sh "$BUILD_DIR" asan tsan
