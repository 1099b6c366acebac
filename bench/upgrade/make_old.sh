#!/usr/bin/env bash
# Makes the site an earlier version makes of a log, by that version itself: its commit
# is checked out beside this worktree (kept for the next run), its bench_import built
# and run on the log into a new program folder. bench_upgrade then opens that folder
# as this version does.
#
# usage: bench/upgrade/make_old.sh LOGFILE PROGRAM_FOLDER [COMMIT]
#   COMMIT: by default the last one whose sites kept no referrer of their lines and no
#   term with them, the earliest kind tests/fixtures/old_sites holds.
#   OLD_TREE from the environment: where the commit is checked out and built (default
#   ../old-SHORT beside this worktree).
set -euo pipefail
log=$(realpath "${1:?usage: make_old.sh LOGFILE PROGRAM_FOLDER [COMMIT]}")
folder=${2:?usage: make_old.sh LOGFILE PROGRAM_FOLDER [COMMIT]}
commit=${3:-bbbd1632d071f7bed6322076d73e0c170a874683}
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
tree=${OLD_TREE:-$(dirname "$top")/old-$(git -C "$top" rev-parse --short=7 "$commit")}
[ -e "$folder" ] && { echo "$folder exists: give a new folder"; exit 1; }
if [ ! -d "$tree" ]; then
    git -C "$top" worktree add --detach "$tree" "$commit" >/dev/null
fi
[ "$(git -C "$tree" rev-parse HEAD)" = "$(git -C "$top" rev-parse "$commit^{commit}")" ] ||
    { echo "$tree holds another commit than $commit"; exit 1; }
(cd "$tree" && BUILD_TARGET=bench_import bash -c '. scripts/prepare.sh; build' >"$tree/bench-build.log" 2>&1) ||
    { tail -n 20 "$tree/bench-build.log"; exit 1; }
QT_QPA_PLATFORM=offscreen "$tree/build/bench/import/bench_import" "$log" "$folder"
