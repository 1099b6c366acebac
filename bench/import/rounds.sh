#!/usr/bin/env bash
# Imports a log ROUNDS times with this build, another build (the one before a change)
# and webalizer, interleaved and each pinned to the same cores, and prints each ratio
# as min/median/max over the rounds, with the load before and after: on a shared
# machine one run says little, a ratio of runs made side by side says more.
#
# usage: bench/import/rounds.sh LOGFILE [BUILD_DIR] [OTHER_BUILD_DIR]
#   ROUNDS (default 5) and CORES (default 0,1: taskset's list) from the environment.
#   The sites imported are checked the same with checksums.sh against the other build's.
set -euo pipefail
log=${1:?usage: rounds.sh LOGFILE [BUILD_DIR] [OTHER_BUILD_DIR]}
build=${2:-build}
other=${3:-}
rounds=${ROUNDS:-5}
cores=${CORES:-0,1}
here=$(cd "$(dirname "$0")" && pwd)
for p in webalizer /usr/bin/time taskset; do
    command -v "$p" >/dev/null || { echo "missing $p: apt-get install -y webalizer time util-linux"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall and CPU seconds (user + system) of one command pinned to the cores.
measure() {
    /usr/bin/time -f '%e %U %S' -o "$work/time" taskset -c "$cores" "$@" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}
run() {
    case $1 in
    ours) rm -rf "$work/ours" && measure "$build/bench/import/bench_import" "$log" "$work/ours" ;;
    other) rm -rf "$work/other" && measure "$other/bench/import/bench_import" "$log" "$work/other" ;;
    webalizer) rm -rf "$work/wz" && mkdir -p "$work/wz" && measure webalizer -Q -p -o "$work/wz" "$log" ;;
    esac
}

kinds="ours webalizer"
[ -n "$other" ] && kinds="ours other webalizer"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; r++)); do
    # Each round in another order, so that no kind always follows the same one.
    order=$(echo $kinds | tr ' ' '\n' | awk -v r="$r" '{ k[NR] = $0 } END { for (i = 0; i < NR; i++) print k[(i + r) % NR + 1] }')
    for kind in $order; do read -r wall cpu < <(run "$kind"); echo "$wall $cpu" >>"$work/fig-$kind"; done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$other" ]; then
    cmp <("$here/checksums.sh" "$work/ours") <("$here/checksums.sh" "$work/other") >/dev/null &&
        echo "checksums: the same" || echo "checksums: DIFFER"
fi

# min/median/max of the per-round ratios of column c of two kinds' figures.
ratios() {
    paste "$work/fig-$1" "$work/fig-$2" | awk -v c="$3" '{ print $c / $(c + 2) }' | sort -g |
        awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%.2f (%.2f-%.2f)", m, v[1], v[NR] }'
}
for kind in $kinds; do
    printf '%-10s wall %s s, cpu %s s\n' "$kind" "$(cut -d' ' -f1 "$work/fig-$kind" | paste -sd' ')" \
        "$(cut -d' ' -f2 "$work/fig-$kind" | paste -sd' ')"
done
for peer in ${other:+other} webalizer; do
    echo "ours/$peer over $rounds rounds, median (min-max): wall $(ratios ours "$peer" 1), cpu $(ratios ours "$peer" 2)"
done
