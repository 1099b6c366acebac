#!/usr/bin/env bash
# Times the opening of a site an earlier version made of a log (its upgrade, its visits
# built again) against a fresh import of the same log, ROUNDS times interleaved and
# pinned to the same cores, and prints each kind's wall and CPU seconds as
# min/median/max with the ratio round by round; then whether the upgraded site sums by
# checksums.sh as the fresh one.
#
# usage: bench/upgrade/rounds.sh LOGFILE [BUILD_DIR] [COMMIT]
#   The old site is made once by make_old.sh (COMMIT: its default when not given) and
#   each round upgrades a copy of it. ROUNDS (default 5), CORES (default 0,1: taskset's
#   list) and OLD_SITE (a folder make_old.sh made, used as it is) from the environment.
set -euo pipefail
log=$(realpath "${1:?usage: rounds.sh LOGFILE [BUILD_DIR] [COMMIT]}")
build=$(realpath "${2:-build}")
commit=${3:-}
rounds=${ROUNDS:-5}
cores=${CORES:-0,1}
here=$(cd "$(dirname "$0")" && pwd)
for p in /usr/bin/time taskset sqlite3; do
    command -v "$p" >/dev/null || { echo "missing $p: apt-get install -y time util-linux sqlite3"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
old=${OLD_SITE:-$work/old}
[ -n "${OLD_SITE:-}" ] || "$here/make_old.sh" "$log" "$old" $commit >/dev/null
# The fresh import filters as the old site's addition did: an addition that skipped
# robots kept a copy of the rules it used; the earliest versions' bench kept every line.
keep=--keep-robots
compgen -G "$old/*/param/AddCpy_fltrbots*.ini" >/dev/null && keep=

# Wall and CPU seconds (user + system) of one command pinned to the cores.
measure() {
    /usr/bin/time -f '%e %U %S' -o "$work/time" taskset -c "$cores" "$@" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}
run() {
    case $1 in
    upgrade) rm -rf "$work/upgrade" && cp -r "$old" "$work/upgrade" &&
        QT_QPA_PLATFORM=offscreen measure "$build/bench/upgrade/bench_upgrade" "$work/upgrade" ;;
    import) rm -rf "$work/import" && QT_QPA_PLATFORM=offscreen measure "$build/bench/import/bench_import" "$log" "$work/import" $keep ;;
    esac
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; r++)); do
    order="upgrade import"
    ((r % 2 == 0)) && order="import upgrade"
    for kind in $order; do read -r wall cpu < <(run "$kind"); echo "$wall $cpu" >>"$work/fig-$kind"; done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# min/median/max of a column of numbers.
spread() {
    sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                   printf "%.2f/%.2f/%.2f", v[1], m, v[NR] }'
}
for kind in upgrade import; do
    printf '%-8s wall %s s (%s), cpu %s s (%s)\n' "$kind" "$(cut -d' ' -f1 "$work/fig-$kind" | spread)" \
        "$(cut -d' ' -f1 "$work/fig-$kind" | paste -sd' ')" "$(cut -d' ' -f2 "$work/fig-$kind" | spread)" \
        "$(cut -d' ' -f2 "$work/fig-$kind" | paste -sd' ')"
done
for c in 1 2; do
    name=$([ $c = 1 ] && echo wall || echo cpu)
    echo "upgrade/import $name, min/median/max over $rounds rounds: $(paste -d' ' "$work/fig-upgrade" "$work/fig-import" |
        awk -v c=$c '{ print $c / $(c + 2) }' | spread)"
done
cp "$work/import/engine-days.txt" "$work/upgrade/engine-days.txt"  # the opening writes none
cmp <("$here/../import/checksums.sh" "$work/upgrade") <("$here/../import/checksums.sh" "$work/import") >/dev/null &&
    echo "checksums: the same" || { echo "checksums: DIFFER"; diff <("$here/../import/checksums.sh" "$work/upgrade") \
    <("$here/../import/checksums.sh" "$work/import") || true; }
