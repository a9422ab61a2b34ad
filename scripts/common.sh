# Shared by ./run.sh, ./test.sh and ./bench.sh: dependency install and CMake configure/build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Prints the packages of scripts/packages.txt that dpkg does not report as installed.
missing_packages() {
    local pkg
    while read -r pkg; do
        pkg="${pkg%%#*}"; pkg="${pkg//[[:space:]]/}"
        [ -z "$pkg" ] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            printf '%s\n' "$pkg"
        fi
    done < "$ROOT/scripts/packages.txt"
}

# Installs what is missing: apt-get when root, otherwise prints the command and stops.
install_dependencies() {
    local missing
    missing="$(missing_packages | tr '\n' ' ')"
    [ -z "${missing// /}" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: $missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq || true
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing
    else
        echo "Missing packages. Run as root:"
        echo "  sudo apt-get install -y $missing"
        exit 1
    fi
}

# configure_and_build <build-dir> <cmake args...>
configure_and_build() {
    local dir="$1"; shift
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
        export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
        # Paths relative to the checkout, so that several checkouts (git worktrees) share hits.
        export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
    fi
    cmake -S "$ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
    cmake --build "$dir" -j "$(jobs_count)"
}

jobs_count() {
    if [ -n "${JOBS:-}" ]; then echo "$JOBS"; else nproc; fi
}
