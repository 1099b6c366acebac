#!/usr/bin/env bash
# A user's daily work on a grown site: makes a site of LINES lines from genlog once
# (DAYS days) and an empty site, then, round after round on a fresh copy of each
# site's folder, adds the next day's log with the site's file in memory (warm) and
# with its pages put out of memory (cold), the four interleaved. Prints the median
# seconds of each, the big site's ratio to the empty one, and what the first opening
# after an addition read beside an opening of the unchanged file.
#
# usage: bench/daily/daily.sh [LINES] [BUILD_DIR]
#   LINES defaults to 200000; ROUNDS (default 5) and DAYS (default 20) from the
#   environment. For the figures that matter, a site of millions of lines:
#   ROUNDS=3 DAYS=80 bench/daily/daily.sh 5000000
#   BUSY=SECONDS: the site and the day have an address busy without a pause, a line
#   every SECONDS (tests/fixtures/busylog.py); BEFORE=1: the day added is the one
#   before the site's first day, not the one after its last.
set -euo pipefail
lines=${1:-200000}
build=${2:-build}
rounds=${ROUNDS:-5}
days=${DAYS:-20}
bin=$build/bench/daily/bench_daily
[ -x "$bin" ] || { echo "missing $bin: build first (./test or ./run)"; exit 1; }
here=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=2026-01-01
next=$(date -d "$start + $days days" +%F)
[ "${BEFORE:-0}" = 1 ] && next=$(date -d "$start - 1 day" +%F)
python3 "$here/tests/fixtures/genlog.py" "$lines" --days "$days" --start "$start" --seed 3 -o "$work/site.log"
python3 "$here/tests/fixtures/genlog.py" $((lines / days)) --days 1 --start "$next" --seed 4 -o "$work/day.log"
if [ -n "${BUSY:-}" ]; then
    for log in site day; do
        python3 "$here/tests/fixtures/busylog.py" "$work/$log.log" --every "$BUSY" -o "$work/busy.log"
        mv "$work/busy.log" "$work/$log.log"
    done
fi
echo "making the site of $lines lines ($days days${BUSY:+, an address busy every $BUSY s}); the day: $next"
"$bin" make "$work/big" "$work/site.log" >/dev/null
"$bin" make "$work/empty" >/dev/null

# One addition on a fresh copy of a site's folder, warm or cold; appends its figures
# to one file per site, warmth and figure.
addOnce() {
    local site=$1 temp=$2 flag=()
    [ "$temp" = cold ] && flag=(--cold)
    rm -rf "$work/copy"
    cp -a "$work/$site" "$work/copy"
    # Written out before the clock starts: the addition's first fsync must not pay for
    # the copy's pages.
    sync
    "$bin" add "$work/copy" "$work/day.log" "${flag[@]}" >"$work/out" || { cat "$work/out"; exit 1; }
    awk -v kind="$work/$site-$temp" '{ print $2, $3 >> (kind "-" $1) }' "$work/out"
}
for ((r = 1; r <= rounds; r++)); do
    for temp in warm cold; do
        for site in big empty; do addOnce "$site" "$temp"; done
    done
    echo "round $r of $rounds done"
done

# The median of a column of a figures file.
median() { sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "load: $(uptime | sed 's/.*load average: //')"
for temp in warm cold; do
    big=$(median "$work/big-$temp-add" 1)
    empty=$(median "$work/empty-$temp-add" 1)
    awk -v t="$temp" -v b="$big" -v e="$empty" -v lo="$(sort -g "$work/big-$temp-add" | head -1)" \
        -v hi="$(sort -g "$work/big-$temp-add" | tail -1)" \
        'BEGIN { printf "the day added, %s: big site %.3f s (%.3f-%.3f), empty site %.3f s, ratio %.2f\n", t, b, lo, hi, e, b / e }'
done
for kind in added unchanged; do
    cat "$work"/big-*-reopen-$kind >"$work/all-$kind"
    printf 'the big site opened, %s: %.3f s, %d KiB read\n' \
        "$([ $kind = added ] && echo 'first after an addition' || echo 'unchanged')" \
        "$(median "$work/all-$kind" 1)" "$(median "$work/all-$kind" 2)"
done
