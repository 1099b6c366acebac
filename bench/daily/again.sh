#!/usr/bin/env bash
# A log added again to a grown site, each line found stored, with this build and the one
# before a change: each build makes its own site of SITELOG once (a build's site is in
# its own table form), then, round after round on a fresh copy of each, adds DAYLOG
# again, the two builds interleaved and pinned to the same cores, warm or cold. Prints
# the seconds of each and the ratio as min/median/max over the rounds, with the load
# before and after, and checks that neither addition stored a line.
#
# usage: bench/daily/again.sh SITELOG DAYLOG BUILD_DIR OTHER_BUILD_DIR
#   ROUNDS (default 5), CORES (default 0,1: taskset's list) and COLD=1 (the site's and
#   the log's pages put out of memory first) from the environment.
#   Both builds take the road the other can: an older build keeps robots' lines whatever
#   it is told, and this one then keeps them too (--keep-robots); the output says which.
set -euo pipefail
site_log=${1:?usage: again.sh SITELOG DAYLOG BUILD_DIR OTHER_BUILD_DIR}
day_log=${2:?usage: again.sh SITELOG DAYLOG BUILD_DIR OTHER_BUILD_DIR}
declare -A bin=([ours]=${3:?missing BUILD_DIR}/bench/daily/bench_daily [other]=${4:?missing OTHER_BUILD_DIR}/bench/daily/bench_daily)
rounds=${ROUNDS:-5}
cores=${CORES:-0,1}
flags=(--again)
[ "${COLD:-0}" = 1 ] && flags+=(--cold)
for kind in ours other; do [ -x "${bin[$kind]}" ] || { echo "missing ${bin[$kind]}: build first"; exit 1; }; done
# shellcheck source=../robots_road.sh
. "$(dirname "$0")/../robots_road.sh"
road=$(robotsRoad "${bin[other]}")
declare -A robots=([ours]="" [other]="")
[ "$road" = kept ] && robots[ours]=--keep-robots
echo "road: $(robotsRoadTold "$road")"
command -v sqlite3 >/dev/null || { echo "missing sqlite3: apt-get install -y sqlite3"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lines() { sqlite3 "$1/Bench/data/site1.db" "SELECT COUNT(*) FROM logline"; }
for kind in ours other; do "${bin[$kind]}" make "$work/$kind" "$site_log" ${robots[$kind]} >/dev/null; done
# Sites of other lines would time two roads.
[ "$(lines "$work/ours")" = "$(lines "$work/other")" ] ||
    { echo "the two builds' sites differ: $(lines "$work/ours") and $(lines "$work/other") lines"; exit 1; }
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; r++)); do
    # Each round the other build first, so that neither always follows the same one.
    order="ours other"
    ((r % 2 == 0)) && order="other ours"
    for kind in $order; do
        rm -rf "$work/copy" && cp -a "$work/$kind" "$work/copy" && sync
        taskset -c "$cores" "${bin[$kind]}" add "$work/copy" "$day_log" "${flags[@]}" ${robots[$kind]} >"$work/out" ||
            { cat "$work/out"; exit 1; }
        awk '$1 == "add" { print $2 }' "$work/out" >>"$work/fig-$kind"
        [ "$(lines "$work/copy")" = "$(lines "$work/$kind")" ] || { echo "the $kind build stored lines of a log added again"; exit 1; }
    done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in ours other; do printf '%-6s %s s\n' "$kind" "$(paste -sd' ' "$work/fig-$kind")"; done
paste "$work/fig-ours" "$work/fig-other" | awk '{ print $1 / $2 }' | sort -g |
    awk -v n="$rounds" -v t="$([ "${COLD:-0}" = 1 ] && echo cold || echo warm)" '{ v[NR] = $1 }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "added again, %s: ours/other over %d rounds, median (min-max): %.2f (%.2f-%.2f)", t, n, m, v[1], v[NR] }'
echo " ($(robotsRoadTold "$road"))"
