#!/usr/bin/env bash
# Installs the build, stripped, into a scratch prefix and checks what a
# desktop needs: both programs, the menu entry, the icon in every theme size,
# the manual pages and documents, and that the installed programs start
# without the build and source trees.
#
#   check_install.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
. "$(dirname "$0")/common.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

unset DESTDIR
cmake --install "$build" --prefix "$prefix" --strip >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "cmake --install failed"; }

check_layout "$prefix"
check_stripped "$prefix"
check_no_build_paths "$prefix" "$build" "$source"
check_programs_start "$prefix" "$build" "$source" "$version"
echo "installed tree in order"
