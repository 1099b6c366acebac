#!/usr/bin/env bash
# Imports a log ROUNDS times with this build, another build (the one before a change)
# and webalizer, interleaved and each pinned to the same cores, and prints each ratio
# as min/median/max over the rounds, with the load before and after: on a shared
# machine one run says little, a ratio of runs made side by side says more.
#
# usage: bench/import/rounds.sh LOGFILE [BUILD_DIR] [OTHER_BUILD_DIR]
#   ROUNDS (default 5) and CORES (default 0,1: taskset's list) from the environment.
#   KEPT=1 adds this build with robots' lines kept (bench_import --keep-robots): the
#   ratio to it is what skipping robots costs. The other build is timed against this one
#   on the road it can take: an older one that keeps robots' lines whatever it is told is
#   compared with this build keeping them too (the kept runs), and the output says so.
#   Our import runs on two threads, webalizer on one, once pinned to each core with the
#   mean as its figure: wall is the time elapsed, CPU the user and system time of all
#   threads.
#   Every round's sites are checked with checksums.sh: the two builds' against each
#   other, and each kind's against its own first round. A failed import ends the run.
#   BEST=N (default 1) runs each kind N times a round and keeps the run of least CPU:
#   what else runs on a shared machine only ever adds to a run's time.
set -euo pipefail
log=${1:?usage: rounds.sh LOGFILE [BUILD_DIR] [OTHER_BUILD_DIR]}
build=${2:-build}
other=${3:-}
rounds=${ROUNDS:-5}
best=${BEST:-1}
cores=${CORES:-0,1}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../robots_road.sh
. "$here/../robots_road.sh"
for p in webalizer /usr/bin/time taskset sqlite3; do
    command -v "$p" >/dev/null || { echo "missing $p: apt-get install -y webalizer time util-linux sqlite3"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Appends the wall seconds, CPU seconds (user + system) and peak memory (MiB) of one
# command, pinned to the cores `on`, to the kind's tries. Run in this shell, never in a
# subshell, so that a failure ends the run.
measure() {
    local kind=$1 on=$2
    shift 2
    if ! /usr/bin/time -f '%e %U %S %M' -o "$work/time" taskset -c "$on" "$@" >"$work/out" 2>&1; then
        echo "$kind failed in round $r:"
        cat "$work/out"
        exit 1
    fi
    tail -n 1 "$work/time" | awk '{ printf "%s %.2f %d\n", $1, $2 + $3, $4 / 1024 }' >>"$work/try-$kind"
}
# The cores of CORES one a line ("2,3" or "2-3").
coreList() { tr ',' '\n' <<<"$cores" | awk -F- '{ if (NF == 2) for (i = $1; i <= $2; i++) print i; else print $1 }'; }
# Our import keeps two cores busy at once, webalizer one: left to the scheduler, and with
# the least CPU of several tries kept, webalizer is timed on the faster core where the
# cores of a virtual machine differ (one of two ran at two thirds of the other's speed
# for minutes on end). So it runs once pinned to each core, and one try is their mean
# (the highest peak): both kinds meet the same cores.
webalizerOnEachCore() {
    local core
    for core in $(coreList); do
        rm -rf "${work:?}/webalizer" && mkdir -p "$work/webalizer"
        measure webalizer-on "$core" webalizer -Q -p -o "$work/webalizer" "$log"
    done
    awk '{ w += $1; c += $2; if ($3 > p) p = $3 } END { printf "%.2f %.2f %d\n", w / NR, c / NR, p }' \
        "$work/try-webalizer-on" >>"$work/try-webalizer"
    rm -f "$work/try-webalizer-on"
}
# One round of a kind: its tries, each from an empty folder, and the one of least CPU
# as the round's figures.
run() {
    local try
    for ((try = 1; try <= best; try++)); do
        rm -rf "${work:?}/$1"
        case $1 in
        ours) measure ours "$cores" "$build/bench/import/bench_import" "$log" "$work/ours" ;;
        kept) measure kept "$cores" "$build/bench/import/bench_import" "$log" "$work/kept" --keep-robots ;;
        other) measure other "$cores" "$other/bench/import/bench_import" "$log" "$work/other" ;;
        webalizer) webalizerOnEachCore ;;
        esac
    done
    sort -g -k2,2 "$work/try-$1" | head -n 1 >>"$work/fig-$1"
    rm -f "$work/try-$1"
}

# The sites of this round: the two builds' the same, and each the same as in round 1.
check() {
    local kind
    for kind in ours kept other; do
        [ -d "$work/$kind" ] || continue
        "$here/checksums.sh" "$work/$kind" >"$work/sums-$kind"
        [ -f "$work/first-$kind" ] || cp "$work/sums-$kind" "$work/first-$kind"
        cmp -s "$work/sums-$kind" "$work/first-$kind" || { echo "round $r: $kind's site differs from its round 1"; bad=1; }
    done
    if [ -n "$other" ] && ! cmp -s "$work/sums-$peerOfOther" "$work/sums-other"; then
        echo "round $r: the two builds' sites differ"
        bad=1
    fi
}

# This build's kind the other build is compared with: its runs on the other's road.
peerOfOther=ours
if [ -n "$other" ]; then
    road=$(robotsRoad "$other/bench/import/bench_import")
    [ "$road" = kept ] && peerOfOther=kept && KEPT=1
    echo "against the other build: $(robotsRoadTold "$road")"
fi
kinds="ours webalizer"
[ "${KEPT:-0}" = 1 ] && kinds="$kinds kept"
[ -n "$other" ] && kinds="$kinds other"
bad=0
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; r++)); do
    # Each round in another order, so that no kind always follows the same one.
    order=$(echo $kinds | tr ' ' '\n' | awk -v r="$r" '{ k[NR] = $0 } END { for (i = 0; i < NR; i++) print k[(i + r) % NR + 1] }')
    for kind in $order; do run "$kind"; done
    check
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$bad" = 0 ] && echo "checksums: every round's sites the same${other:+, and the two builds alike}" ||
    echo "checksums: DIFFER (above)"

# "median (min-max)" of a list of numbers, one a line.
spread() {
    sort -g | awk -v f="$1" '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf f " (" f "-" f ")", m, v[1], v[NR] }'
}
# The per-round ratios of column c of two kinds' figures.
ratios() { paste -d' ' "$work/fig-$1" "$work/fig-$2" | awk -v c="$3" '{ print $c / $(c + 3) }' | spread %.2f; }
echo "wall: seconds elapsed; cpu: user + system seconds of all threads; peak: resident MiB"
for kind in $kinds; do
    printf '%-10s wall %s s, cpu %s s, peak %s MiB\n' "$kind" "$(cut -d' ' -f1 "$work/fig-$kind" | spread %.2f)" \
        "$(cut -d' ' -f2 "$work/fig-$kind" | spread %.2f)" "$(cut -d' ' -f3 "$work/fig-$kind" | spread %d)"
done
# "A/B over N rounds, median (min-max): wall ..., cpu ..." for the kinds A and B.
ratioLine() { echo "$1/$2 over $rounds rounds, median (min-max): wall $(ratios "$1" "$2" 1), cpu $(ratios "$1" "$2" 2)"; }
ratioLine ours webalizer
[ -n "$other" ] && echo "$(ratioLine "$peerOfOther" other) ($(robotsRoadTold "$road"))"
[ "${KEPT:-0}" = 1 ] && ratioLine ours kept
[ "$bad" = 0 ]
