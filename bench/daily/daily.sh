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
#   every SECONDS (tests/fixtures/busylog.py), and each round adds the same day without
#   it to the same site without it, for what the busy address costs; BEFORE=1: the day added is the one
#   before the site's first day, not the one after its last. MID=1: the site lacks
#   its middle day, which is the day added (a day that came late); each round also
#   adds the day after the site's last to the big site, for the cost of a usual day.
#   CORES=LIST pins every addition to those cores (taskset), as the rounds of another
#   build or another run should be for their ratios to compare.
#   Every site filters as a new site does, skipping robots by the shipped rules;
#   KEEP_ROBOTS=1 keeps robots' lines in every site and addition (--keep-robots).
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
mid=${MID:-0}
robots=()
[ "${KEEP_ROBOTS:-0}" = 1 ] && robots=(--keep-robots)
python3 "$here/tests/fixtures/genlog.py" "$lines" --days "$days" --start "$start" --seed 3 -o "$work/site.log"
if [ "$mid" = 1 ]; then
    python3 "$here/tests/fixtures/genlog.py" $((lines / days)) --days 1 --start "$next" --seed 4 -o "$work/after.log"
    # The day of the log's middle line: the generator's lines may end before DAYS do.
    next=$(date -d "$(sed -n "$((lines / 2))p" "$work/site.log" | sed -E 's|.*\[([0-9]+)/([A-Za-z]+)/([0-9]+):.*|\1 \2 \3|')" +%F)
    # The site's own lines of that day go: the day comes late, whole.
    grep -v -F "[$(LC_ALL=C date -d "$next" +%d/%b/%Y):" "$work/site.log" >"$work/lacking.log"
    mv "$work/lacking.log" "$work/site.log"
fi
python3 "$here/tests/fixtures/genlog.py" $((lines / days)) --days 1 --start "$next" --seed 4 -o "$work/day.log"
if [ -n "${BUSY:-}" ]; then
    cp "$work/site.log" "$work/plain-site.log"
    cp "$work/day.log" "$work/plain-day.log"
    for log in site day $([ "$mid" = 1 ] && echo after); do
        python3 "$here/tests/fixtures/busylog.py" "$work/$log.log" --every "$BUSY" -o "$work/busy.log"
        mv "$work/busy.log" "$work/$log.log"
    done
fi
echo "making the site of $lines lines ($days days, robots $([ ${#robots[@]} = 0 ] && echo skipped || echo kept)${BUSY:+, an address busy every $BUSY s}$([ "$mid" = 1 ] && echo ", without its middle day")); the day: $next"
"$bin" make "$work/big" "$work/site.log" "${robots[@]}" >/dev/null
"$bin" make "$work/empty" "${robots[@]}" >/dev/null
[ -n "${BUSY:-}" ] && "$bin" make "$work/plain" "$work/plain-site.log" "${robots[@]}" >/dev/null

# One addition on a fresh copy of a site's folder, warm or cold, of the day (or of the
# log named third, its figures kept as those of the kind named fourth); appends its
# figures to one file per kind, warmth and figure.
addOnce() {
    local site=$1 temp=$2 log=${3:-day} kind=${4:-$1} flag=()
    [ "$temp" = cold ] && flag=(--cold)
    rm -rf "$work/copy"
    cp -a "$work/$site" "$work/copy"
    # Written out before the clock starts: the addition's first fsync must not pay for
    # the copy's pages.
    sync
    ${CORES:+taskset -c "$CORES"} "$bin" add "$work/copy" "$work/$log.log" "${flag[@]}" "${robots[@]}" >"$work/out" ||
        { cat "$work/out"; exit 1; }
    awk -v kind="$work/$kind-$temp" '{ print $2, $3 >> (kind "-" $1) }' "$work/out"
}
for ((r = 1; r <= rounds; r++)); do
    for temp in warm cold; do
        for site in big empty; do addOnce "$site" "$temp"; done
        if [ "$mid" = 1 ]; then addOnce big "$temp" after big-next; fi
        if [ -n "${BUSY:-}" ]; then addOnce plain "$temp" plain-day; fi
    done
    echo "round $r of $rounds done"
done

# The median of a column of a figures file.
median() { sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "load: $(uptime | sed 's/.*load average: //')"
# "median (min-max)" of a kind's addition times.
spread() { sort -g -k1,1 "$1" | awk -v m="$(median "$1" 1)" 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.3f s (%.3f-%.3f)", m, lo, hi }'; }
# "median (min-max)" of the rounds' ratios of two kinds' addition times, round by round:
# wall seconds, or CPU seconds (user and system, all threads) with a third argument 2.
ratioSpread() {
    paste -d ' ' <(cut -d ' ' -f "${3:-1}" "$1") <(cut -d ' ' -f "${3:-1}" "$2") | awk '{ print $1 / $2 }' | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.2f (%.2f-%.2f)", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR] }'
}
for temp in warm cold; do
    echo "the day added, $temp: big site / empty site, round by round: wall $(ratioSpread "$work/big-$temp-add" "$work/empty-$temp-add"), cpu $(ratioSpread "$work/big-$temp-add" "$work/empty-$temp-add" 2)"
    big=$(median "$work/big-$temp-add" 1)
    empty=$(median "$work/empty-$temp-add" 1)
    awk -v t="$temp" -v b="$big" -v e="$empty" -v bs="$(spread "$work/big-$temp-add")" \
        -v es="$(spread "$work/empty-$temp-add")" \
        'BEGIN { printf "the day added, %s: big site %s, empty site %s, ratio %.2f\n", t, bs, es, b / e }'
    if [ -n "${BUSY:-}" ]; then
        echo "the day added, $temp: with the busy address / without it, round by round: $(ratioSpread "$work/big-$temp-add" "$work/plain-$temp-add")"
    fi
    if [ "$mid" = 1 ]; then
        after=$(median "$work/big-next-$temp-add" 1)
        awk -v t="$temp" -v b="$big" -v a="$after" -v as="$(spread "$work/big-next-$temp-add")" \
            'BEGIN { printf "the day after the last, %s: big site %s; the middle day costs %.2f of it\n", t, as, b / a }'
    fi
done
for kind in added unchanged; do
    cat "$work"/big-*-reopen-$kind >"$work/all-$kind"
    printf 'the big site opened, %s: %.3f s, %.0f KiB read\n' \
        "$([ $kind = added ] && echo 'first after an addition' || echo 'unchanged')" \
        "$(median "$work/all-$kind" 1)" "$(median "$work/all-$kind" 2)"
done
