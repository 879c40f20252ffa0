#!/usr/bin/env bash
# Builds the game and starts it. Installs what a fresh Debian 12 needs first.
# Extra arguments go to the game, e.g. ./run.sh --data-dir /tmp/talvern
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target talvern
exec "$BUILD_DIR/src/app/talvern" "$@"
