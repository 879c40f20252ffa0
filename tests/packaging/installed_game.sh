#!/usr/bin/env bash
# Unpacks the game package into a throwaway root and runs the installed game
# from there: it must find its board and voice containers in the unpacked
# share/talvern (not in the build tree or on this machine), start offscreen
# and lay down its program folder, and its manual pages must be readable.
# Usage: installed_game.sh DEB_DIR found|missing
#   found|missing: whether the build made the voice container (espeak-ng).
set -euo pipefail
dir=$1
voice=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$dir"/talvern_*.deb "$root/fs"
game=$root/fs/usr/games/talvern
data=$root/fs/usr/share/talvern
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -x "$game" ] || fail "no executable /usr/games/talvern"
[ -x "$root/fs/usr/games/talvern-analyse" ] || fail "no executable /usr/games/talvern-analyse"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$root/run HOME=$root/home
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$HOME"

set +e
report=$("$game" --check-data --data-dir "$root/data" 2>"$root/stderr")
status=$?
set -e
echo "$report"
[ "$voice" = found ] && want_status=0 || want_status=1
[ $status -eq $want_status ] || { cat "$root/stderr"; fail "--check-data exited $status, expected $want_status"; }
grep -qx "FynBoards02.rcc: $data/FynBoards02.rcc" <<<"$report" || fail "board container not found in $data"
if [ "$voice" = found ]; then
    grep -qx "FynBSpeech2.rcc: $data/FynBSpeech2.rcc" <<<"$report" || fail "voice container not found in $data"
else
    grep -qx "FynBSpeech2.rcc: not found" <<<"$report" || fail "voice container reported though not built"
fi
[ ! -e "$root/data" ] || fail "--check-data touched the program folder"

# A real start: still running after a few seconds, with its program folder laid down.
set +e
timeout -s TERM 8 "$game" --data-dir "$root/data" >"$root/out" 2>&1
status=$?
set -e
[ $status -eq 124 ] || { cat "$root/out"; fail "the installed game ended early with status $status"; }
for f in Talvern.clb Talvern.net; do
    [ -f "$root/data/$f" ] || fail "the installed game did not create $f"
done

# The manual pages are installed where man finds them.
for page in talvern talvern-analyse; do
    MANPATH=$root/fs/usr/share/man man -w "$page" | grep -q "^$root/fs/usr/share/man/man6/$page.6.gz$" \
        || fail "man does not find $page"
    MANPATH=$root/fs/usr/share/man MANWIDTH=80 man "$page" 2>/dev/null | grep -q "EXAMPLES" \
        || fail "the page of $page does not render"
done
echo "installed game: finds its containers, starts, and has its manual pages"
