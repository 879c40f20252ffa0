#!/bin/bash
# How long the club takes to answer the writes whose answer the game waits
# for (a new account: one Argon2id hash at the default strength; a transfer:
# one password check and one transaction, here refused for want of Fyns after
# both, as new members have none), one at a time and with P callers at once,
# against a fresh club on loopback. Whole exchanges timed by curl; a failed
# exchange counts with the time it took.
#   bench/club_write_latency.sh BUILD_DIR [N=40] [P=4]
set -uo pipefail
build=$(realpath "$1")
n=${2:-40}
par=${3:-4}
work=$(mktemp -d)
port=${CLUB_BENCH_PORT:-18490}
club=""
trap '[ -n "$club" ] && kill "$club" 2>/dev/null; grep -v " 200 " "$work/club.log" | tail -5 >&2; rm -rf "$work"' EXIT
export HOME=$work XDG_DATA_HOME=$work
"$build/server/talvern-club" --init >/dev/null 2>&1
# Generous limits so that the figures are the work, not the rate limits.
printf '[members]\nper_address=100000\n[security]\nhash_waiting=64\n' >"$work/club.ini"
"$build/server/talvern-club" --listen "127.0.0.1:$port" --config "$work/club.ini" 2>"$work/club.log" &
club=$!
for _ in $(seq 300); do curl -s "http://127.0.0.1:$port/health" >/dev/null && break; sleep 0.1; done
url="http://127.0.0.1:$port/club/account"

create() { # nick
    curl -s -o /dev/null -w '%{time_total}\n' "$url" --data \
        "nick=$1&pw=secret1&city=Oslo&country1=Norway&country2=1-035&sex=M&email=a%40b.no&dater=15.12.2026&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0"
}
transfer() { # from to
    curl -s -o /dev/null -w '%{time_total}\n' "$url" --data \
        "nick=$1&pw=secret1&labelfyntransfer=0&to=$2&amount=1&rid=$(head -c16 /dev/urandom | od -An -tx1 | tr -d ' \n')"
}
export -f create transfer
export url

summary() { # label file
    sort -n "$2" | awk -v label="$1" '{ v[NR] = $1 * 1000 } END {
        i99 = int(NR * 0.99 + 0.999); if (i99 < 1) i99 = 1
        printf "%-34s n=%3d  p50 %6.0f ms  p99 %6.0f ms  max %6.0f ms\n", label, NR,
            v[int((NR + 1) / 2)], v[i99], v[NR] }'
}

for i in $(seq "$n"); do create "Solo$i"; done >"$work/create1"
for i in $(seq "$n"); do transfer Solo1 Solo2; done >"$work/transfer1"
seq 2 "$n" | xargs -P "$par" -I{} bash -c 'transfer Solo{} Solo1' >"$work/transferP"
seq "$n" | xargs -P "$par" -I{} bash -c 'create Many{}' >"$work/createP"

summary "new account, one at a time" "$work/create1"
summary "new account, $par at once" "$work/createP"
summary "transfer, one at a time" "$work/transfer1"
summary "transfer, $par at once" "$work/transferP"
