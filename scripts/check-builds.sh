#!/usr/bin/env bash
# Builds a fresh clone of the committed tree the ways a packager does, with
# no settings of the project's own: a Release build, and a build with
# Debian's hardening flags as debhelper passes them (build type None). Says
# how long each took. Leaves nothing behind.
#
#   scripts/check-builds.sh [JOBS]
set -euo pipefail
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
repo=$(cd "$(dirname "$0")/.." && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-builds.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
git clone -q "$repo" "$scratch/src"

# build NAME CMAKE_ARGS...: configures and builds the clone into NAME, with
# whatever CXXFLAGS and LDFLAGS the environment holds.
build() {
    local name=$1
    shift
    local start=$SECONDS
    if ! { cmake -S "$scratch/src" -B "$scratch/$name" "$@" && cmake --build "$scratch/$name" -j "$jobs"; } \
            >"$scratch/$name.log" 2>&1; then
        tail -n 40 "$scratch/$name.log"
        echo "FAIL: the $name build failed" >&2
        exit 1
    fi
    local warnings
    warnings=$(grep -c 'warning:' "$scratch/$name.log" || true)
    "$scratch/$name/src/tarvel-repair-cli" --version >/dev/null
    echo "$name build: $((SECONDS - start)) s with $jobs jobs, $warnings compiler warnings"
}

build release -DCMAKE_BUILD_TYPE=Release

# CMake reads no CPPFLAGS; debhelper puts them in front of CXXFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS=$(dpkg-buildflags --get LDFLAGS) build hardening -DCMAKE_BUILD_TYPE=None
for p in tarvel-repair tarvel-repair-cli; do
    readelf -d "$scratch/hardening/src/$p" | grep -q 'BIND_NOW' ||
        { echo "FAIL: $p of the hardening build is not linked with -z now" >&2; exit 1; }
done
