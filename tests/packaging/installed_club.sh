#!/usr/bin/env bash
# Unpacks the club server package into a throwaway root and checks what the
# package manager and systemd will see: the configuration is a conffile in
# /etc/talvern, the unit starts a program the package holds with that
# configuration, the system user and state folder come from the unit itself
# (no maintainer scripts), and the installed server runs and has its page.
# Usage: installed_club.sh DEB_DIR
set -euo pipefail
dir=$1
deb=$(ls "$dir"/talvern-club_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
dpkg -x "$deb" "$root/fs"
dpkg-deb -e "$deb" "$root/control"

ini=/etc/talvern/talvern-club.ini
[ -f "$root/fs$ini" ] || fail "no $ini"
grep -qx "$ini" "$root/control/conffiles" || fail "$ini is not a conffile"
for script in preinst postinst prerm postrm; do
    [ ! -e "$root/control/$script" ] || fail "unexpected maintainer script $script"
done

unit=$root/fs/usr/lib/systemd/system/talvern-club.service
[ -f "$unit" ] || fail "no unit in /usr/lib/systemd/system"
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
read -r program args <<<"$exec_start"
[ -x "$root/fs$program" ] || fail "ExecStart runs $program, which the package does not hold"
[ "$args" = "--config $ini" ] || fail "ExecStart does not read $ini: $exec_start"
grep -qx "DynamicUser=yes" "$unit" || fail "the unit does not use a dynamic user"
grep -qx "StateDirectory=talvern-club" "$unit" || fail "the unit does not make its state folder"
if command -v systemd-analyze >/dev/null; then
    # Checks the unit's syntax; the program path is checked above.
    { systemd-analyze verify --man=no "$unit" 2>&1 || true; } | { grep -v "is not executable" || true; } >"$root/verify"
    [ ! -s "$root/verify" ] || { cat "$root/verify"; fail "systemd-analyze verify complained"; }
fi

"$root/fs$program" --version | grep -q "^talvern-club " || fail "the installed server does not run"
MANPATH=$root/fs/usr/share/man man -w talvern-club | grep -q "^$root/fs/usr/share/man/man1/talvern-club.1.gz$" \
    || fail "man does not find talvern-club"
echo "installed club server: conffile, unit, program and manual page in place"
