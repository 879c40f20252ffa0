#!/usr/bin/env bash
# Runs lintian on both packages; fails on any error or warning. Notes and
# pedantic tags are shown but do not fail.
# Usage: lintian_packages.sh DEB_DIR
set -euo pipefail
dir=$1
debs=("$dir"/talvern_*.deb "$dir"/talvern-club_*.deb)
for d in "${debs[@]}"; do
    [ -f "$d" ] || { echo "missing package: $d" >&2; exit 1; }
done
command -v lintian >/dev/null || { echo "lintian is not installed" >&2; exit 1; }
# lintian also warns on stderr about running as root; only its tags count.
set +e
out=$(lintian --display-info --pedantic --display-experimental --tag-display-limit 0 \
    --fail-on error,warning "${debs[@]}" 2>/dev/null)
status=$?
set -e
echo "$out"
bad=$(grep -E '^[EW]: ' <<<"$out" || true)
if [ $status -ne 0 ] || [ -n "$bad" ]; then
    echo "lintian found errors or warnings (status $status)" >&2
    exit 1
fi
echo "lintian: no error, no warning in ${#debs[@]} packages"
