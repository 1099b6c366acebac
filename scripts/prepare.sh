# Shared by ./run and ./test: installs the missing Debian packages, then configures
# and builds into build/. Sourced, not run. DRAVOLIN_JOBS bounds the parallel jobs
# of builds and test runs (default: one per core).
set -euo pipefail

# Builds go through ccache where it is installed (CI's clean clones then reuse what an
# earlier build compiled); without it they build the same, only slower. Paths below the
# source folder are hashed relative to it, so another clone hits the same entries.
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
    export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi

PACKAGES=(build-essential cmake ninja-build googletest libgtest-dev libgmock-dev
          libbenchmark-dev qt6-base-dev qt6-charts-dev libqt6opengl6-dev libsqlite3-dev libutf8proc-dev libgl-dev
          python3 xvfb xauth clang libclang-rt-dev lld ccache)

missing_packages() {
    local p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

# The package manager's locks: the front end's and dpkg's, the package lists' and the
# download cache's. Another apt run (an unattended upgrade, say) holds one for minutes.
APT_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
# How long set-up waits for another apt run before it gives up, in seconds.
APT_LOCK_WAIT=${DRAVOLIN_APT_LOCK_WAIT:-600}

# "name (process N)" of a process holding one of the locks, found in /proc/locks by the
# lock file's inode; nothing when all are free.
apt_lock_holder() {
    local file inode pid
    for file in "${APT_LOCKS[@]}"; do
        [ -e "$file" ] || continue
        inode=$(stat -c %i "$file")
        pid=$(awk -v inode="$inode" '$2 != "->" { n = split($6, id, ":"); if (id[n] == inode) { print $5; exit } }' \
              /proc/locks 2>/dev/null)
        [ -n "$pid" ] || continue
        echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo unknown) (process $pid)"
        return 0
    done
}

# "90 s" or "10 min".
seconds_text() { if [ "$1" -ge 60 ] && [ $(($1 % 60)) -eq 0 ]; then echo "$(($1 / 60)) min"; else echo "$1 s"; fi; }

# Waits, saying so, while another program holds the package manager's locks; gives up
# after APT_LOCK_WAIT seconds with what to do.
wait_for_apt_locks() {
    local holder waited=0
    holder=$(apt_lock_holder)
    [ -z "$holder" ] && return 0
    echo "The package manager is busy: $holder holds its lock. Waiting for it to finish" \
         "(at most $(seconds_text "$APT_LOCK_WAIT")) ..."
    while [ -n "$holder" ]; do
        if [ "$waited" -ge "$APT_LOCK_WAIT" ]; then
            echo "The package manager is still busy after $(seconds_text "$waited"): $holder holds its lock."
            echo "Nothing was installed. Let it finish (or stop it), then run this again."
            exit 1
        fi
        sleep 5
        waited=$((waited + 5))
        if [ $((waited % 60)) -eq 0 ]; then echo "Still waiting for $holder ($(seconds_text "$waited")) ..."; fi
        holder=$(apt_lock_holder)
    done
    echo "The package manager is free again after $(seconds_text "$waited"): installing."
}

# apt-get once the locks are free; apt itself waits too, should another run take a
# lock in between.
apt_get() {
    wait_for_apt_locks
    apt-get -o DPkg::Lock::Timeout="$APT_LOCK_WAIT" "$@"
}

install_packages() {
    local missing
    missing=$(missing_packages | tr '\n' ' ')
    [ -z "${missing// /}" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Some packages are missing. Install them with:"
        echo "  sudo apt-get install -y $missing"
        exit 1
    fi
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -qq
    # shellcheck disable=SC2086
    apt_get install -y -qq --no-install-recommends $missing
}

# configure BUILD_DIR [CMAKE_ARGS...]: on failure, one plain line says what to do,
# after CMake's own trace.
configure() {
    local dir=$1; shift
    mkdir -p "$dir"
    # DRAVOLIN_UNITY=ON in the environment compiles each library as one file (see .ci/run).
    if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${DRAVOLIN_UNITY:+-DDRAVOLIN_UNITY=$DRAVOLIN_UNITY} \
        "$@" >"$dir/configure.log" 2>&1; then
        cat "$dir/configure.log"
        local what
        what=$(grep -o -E 'Could not find a package configuration file provided by "[^"]+"|Could NOT find [A-Za-z0-9_]+' \
               "$dir/configure.log" | head -n 1)
        echo "Configuring failed${what:+ ($what)}: install the missing development package (see PACKAGES in scripts/prepare.sh) and run again."
        exit 1
    fi
    rm -f "$dir/configure.log"
    scripts/check_packages.sh "$dir" "${PACKAGES[@]}"
}

build() {
    local dir=${BUILD_DIR:-build}
    # Configured every time: new library and test folders are found by looking.
    configure "$dir" "$@"
    # BUILD_TARGET names one target to build instead of everything.
    cmake --build "$dir" --parallel "${DRAVOLIN_JOBS:-$(nproc)}" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}
