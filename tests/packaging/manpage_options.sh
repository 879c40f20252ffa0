#!/usr/bin/env bash
# The manual pages and --help stay in step: each program's page names exactly
# the options its --help lists, long and short.
# Usage: manpage_options.sh MAN_DIR TALVERN TALVERN_ANALYSE TALVERN_CLUB
set -euo pipefail
man_dir=$1
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
failed=0

# Long options (--name) and short ones (-x followed by a comma or a space).
help_options() { grep -oE -- '(^|[ ,\[])--?[a-zA-Z][a-zA-Z-]*' | sed 's/^[ ,\[]//' | sort -u; }
# The page's text without roff escapes for the minus sign and fonts.
page_options() {
    sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(mu/x/g' "$1" | grep -v '^\.\\"' |
        grep -oE -- '(^|[ ,\[(|])--?[a-zA-Z][a-zA-Z-]*' | sed 's/^[ ,\[(|]//' | sort -u
}

check() {
    local page=$1 program=$2 not_ours=$3
    local from_help from_page missing extra
    from_help=$("$program" --help | help_options)
    from_page=$(page_options "$man_dir/$page" | grep -vxF -f <(echo "$not_ours") || true)
    missing=$(comm -23 <(echo "$from_help") <(echo "$from_page"))
    extra=$(comm -13 <(echo "$from_help") <(echo "$from_page"))
    if [ -n "$missing" ]; then
        echo "FAIL: $page lacks $(echo $missing)"
        failed=1
    fi
    if [ -n "$extra" ]; then
        echo "FAIL: $page names $(echo $extra), which --help of $(basename "$program") does not list"
        failed=1
    fi
    echo "$page: $(echo $from_help)"
}

# Third argument: dashed words on the page that are not the program's own
# options (Qt's, listed by --help-all; those of systemctl and journalctl in
# the examples); one per line.
check talvern.6 "$2" $'-platform\n-style'
check talvern-analyse.6 "$3" ""
check talvern-club.1 "$4" $'--now\n-u'
exit $failed
