#!/bin/bash
# Times the Windows CLI under Wine beside the Linux CLI on the benchmark data
# of one folder (made by run.sh): each repair (the STRUCT rebuild without and
# with the old STRUCT) best of RUNS (default 3), with
# the peak memory of the run. The Wine prefix of the Windows build folder is
# started first, so that Wine's own start is not counted.
#
#   bench/wine_cli.sh FOLDER [BUILD_DIR] [WINDOWS_BUILD_DIR]
#   e.g. bench/wine_cli.sh /tmp/tarvel-bench/200000
# Prints: repair edition seconds peak-KiB
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
folder=$(cd "$1" && pwd)
build=$(cd "${2:-$here/../build}" && pwd)
winbuild=$(cd "${3:-$here/../build-windows}" && pwd)
runs=${RUNS:-3}
bash "$here/../scripts/wine-start.sh" "$winbuild"
export WINEPREFIX=$winbuild/wine-prefix WINEDEBUG=-all

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-wine-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp "$folder"/{image.txt,backup.txt,struct.old,other.dbf,other.mdx} "$scratch"

args() {
    case $1 in
    backup) echo restore-backup --image image.txt --backup backup.txt ;;
    struct) echo rebuild-struct --image image.txt --old-struct struct.old ;;
    levels) echo rebuild-struct --image image.txt ;;
    table) echo restore-table --image image.txt --table other.dbf --attribute aModel ;;
    esac
}

best() {  # best REPAIR EDITION COMMAND...: the fastest of the runs
    local repair=$1 edition=$2
    shift 2
    for _ in $(seq "$runs"); do
        (cd "$scratch" && /usr/bin/time -f "%e %M" "$@" >/dev/null 2>"$scratch/time") || { cat "$scratch/time"; exit 1; }
        tail -n 1 "$scratch/time"
    done | sort -n | head -n 1 | sed "s/^/$repair $edition /"
}

echo "repair edition seconds peak-KiB"
for repair in backup levels struct table; do
    # shellcheck disable=SC2046
    best "$repair" linux "$build/src/tarvel-repair-cli" $(args "$repair")
    # shellcheck disable=SC2046
    best "$repair" wine wine "$winbuild/src/tarvel-repair-cli.exe" $(args "$repair")
done
