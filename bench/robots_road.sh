# Sourced by the scripts that time this build against an older one. Builds before
# --keep-robots kept robots' lines and had no way to skip them: both builds must then
# keep them, or the ratio is of two roads.

# "skipped" when the bench program $1 can skip robots' lines (it reads --keep-robots),
# "kept" when it keeps them whatever it is told.
robotsRoad() {
    if grep -qaF -- --keep-robots "$1"; then echo skipped; else echo kept; fi
}

# The road in words, for the output.
robotsRoadTold() {
    case $1 in
    skipped) echo "robots' lines skipped by both builds" ;;
    kept) echo "robots' lines kept by both builds (the other build cannot skip them)" ;;
    esac
}
