#!/usr/bin/env bash
# Builds both Debian packages from an already built tree into OUT_DIR.
# Usage: build_packages.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
}
rm -rf "$out/_CPack_Packages"
ls -l "$out"/*.deb
for p in talvern talvern-club; do
    [ -f "$out/${p}_"*.deb ] || { echo "no package $p in $out" >&2; exit 1; }
done
