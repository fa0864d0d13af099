#!/bin/bash
# Benchmarks the three repairs and the check against the physical floor:
# reading the inputs (cat) plus copying the result with a flush to the disk
# (dd conv=fsync; the check writes no file, its floor is the read). Every
# repair runs from the command-line program of each edition — Linux, and the
# 64-bit and 32-bit Windows editions under Wine — and from the window (Qt
# offscreen on Linux, the Win32 window under Wine on a virtual X server).
# With BEFORE, a second tree's builds run in the same rounds as "before".
# ROUNDS rounds (default 3) run every case once each, interleaved, so that a
# machine loaded by others slows all alike; the medians end the output.
# Data is generated under $DATA (default /tmp/tarvel-bench), never committed.
#
#   bench/run.sh [TREE]        (default: this tree; its build folders built first:
#                               build, build-windows, build-windows-x86)
# Environment, with the defaults:
#   SIZES="200000 2000000 5000000"   IMAGE lines
#   ROUNDS=3
#   SIZE_ROUNDS=                     fewer rounds for some sizes, e.g.
#                                    "5000000=1": only in the first round
#   EDITIONS="linux wine64 wine32"   the command-line programs timed
#   WINDOWS="linux wine64"           the editions whose window is timed too
#   BEFORE=                          another tree with the same build folders
#   SKIP=                            runs left out, as patterns on
#                                    "build/edition/run/repair/size", e.g.
#                                    SKIP="before/wine32/*/table/2000000"
# Each line reads: size repair build edition run seconds peak-KiB, where run
# is cli, window, floor or start (Wine starting a program that does nothing).
# With RESULTS=FILE the lines are also kept in FILE; with ROUNDS=0 as well,
# only the medians of the lines already in FILE are printed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
after=$(cd "${1:-$here/..}" && pwd)
before=${BEFORE:+$(cd "$BEFORE" && pwd)}
data=${DATA:-/tmp/tarvel-bench}
sizes=${SIZES:-200000 2000000 5000000}
rounds=${ROUNDS:-3}
editions=${EDITIONS:-linux wine64 wine32}
windows=${WINDOWS-linux wine64}
skip=${SKIP:-}
size_rounds=${SIZE_ROUNDS:-}
timer="$after/build/bench/bench_repairs_bench"
make_data="$after/build/bench/bench_make_bench_data"
mkdir -p "$data"

# The table writer of the fixtures (Free Pascal's TDbf), compiled once.
mkdbf="$data/mkdbf"
if [ ! -x "$mkdbf" ]; then
    fpc -O1 -v0 -FE"$data" -FU"$data" "$here/../tests/fixtures/dbf/mkdbf.pas" >"$data/fpc.log" || { cat "$data/fpc.log"; exit 1; }
fi

inputs_kib() { du -k --apparent-size "$@" | awk '{s += $1} END {print s}'; }
for size in $sizes; do
    folder="$data/$size"
    if [ ! -f "$folder/other.dbf" ]; then
        mkdir -p "$folder"
        # At most 21 million records (4 an item at 5,000,000 lines), so
        # that the .dbf stays under the dBASE limit of 2 GiB.
        records=$(( 21000000 / size < 8 ? 21000000 / size : 8 ))
        "$make_data" "$size" "$folder" 1 records=$records
        iconv -f CP1251 -t CP866 "$folder/table.desc" >"$folder/table866.desc"
        "$mkdbf" "$folder/table866.desc" "$folder" >/dev/null
        rm -f "$folder/table.desc" "$folder/table866.desc"
    fi
    echo "== $size lines: image $(inputs_kib "$folder/image.txt") KiB, backup $(inputs_kib "$folder/backup.txt") KiB," \
         "old STRUCT $(inputs_kib "$folder/struct.old") KiB, table $(inputs_kib "$folder/other.dbf" "$folder/other.mdx") KiB"
done
[ "$rounds" -gt 0 ] || [ -n "${RESULTS:-}" ] || exit 0

# Wine as the tests run it (cmake/wine.cmake): the loader of the edition's
# architecture, the build folder's prefix, the address-space layout fixed.
wine_loader() {  # wine_loader EDITION
    case $1 in
    wine64) command -v /usr/lib/wine/wine64 || command -v wine64 ;;
    wine32) command -v /usr/lib/wine/wine || command -v wine ;;
    esac
}
wine_env() {  # wine_env EDITION: the environment of a Wine run of the edition
    case $1 in
    wine64) echo "WINEPREFIX=$after/build-windows/wine-prefix WINEARCH=win64" ;;
    wine32) echo "WINEPREFIX=$after/build-windows-x86/wine-prefix WINEARCH=win32" ;;
    esac
    echo "WINE=$(wine_loader "$1") WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml="
}
build_dir() {  # build_dir TREE EDITION
    case $2 in
    linux) echo "$1/build" ;;
    wine64) [ -d "$1/build-windows-x86_64" ] && echo "$1/build-windows-x86_64" || echo "$1/build-windows" ;;
    wine32) [ -d "$1/build-windows-i686" ] && echo "$1/build-windows-i686" || echo "$1/build-windows-x86" ;;
    esac
}
path_for() {  # path_for EDITION PATH: the path as the edition's program names it
    [ "$1" = linux ] && echo "$2" || echo "Z:$2"
}
cli_args() {  # cli_args EDITION REPAIR FOLDER
    local image backup struct table
    image=$(path_for "$1" "$3/image.txt") backup=$(path_for "$1" "$3/backup.txt")
    struct=$(path_for "$1" "$3/struct.old") table=$(path_for "$1" "$3/other.dbf")
    case $2 in
    backup) echo restore-backup --image "$image" --backup "$backup" ;;
    struct) echo rebuild-struct --image "$image" --old-struct "$struct" ;;
    table) echo restore-table --image "$image" --table "$table" --attribute aModel ;;
    check) echo check --image "$image" --backup "$backup" --table "$table" --attribute aModel --old-struct "$struct" ;;
    esac
}
inputs_of() {  # inputs_of REPAIR FOLDER
    case $1 in
    backup) echo "$2/image.txt $2/backup.txt" ;;
    struct) echo "$2/image.txt $2/struct.old" ;;
    table) echo "$2/image.txt $2/other.dbf $2/other.mdx" ;;
    check) echo "$2/image.txt $2/backup.txt $2/other.dbf $2/other.mdx $2/struct.old" ;;
    esac
}
result_of() {  # result_of REPAIR FOLDER
    case $1 in
    backup | table) echo "$2/image.txt.new" ;;
    struct) echo "$2/struct.new" ;;
    esac
}
skipped() {  # skipped BUILD EDITION RUN REPAIR SIZE
    local pattern
    for pattern in $skip; do
        # shellcheck disable=SC2053
        [[ "$1/$2/$3/$4/$5" == $pattern ]] && return 0
    done
    return 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-bench-run.XXXXXX")
results=${RESULTS:-$scratch/results}
touch "$results"
trap 'rm -rf "$scratch"' EXIT
emit() { echo "$*" | tee -a "$results"; }

# One timed run: emits "size repair build edition run seconds peak-KiB".
run_one() {  # run_one SIZE REPAIR BUILD TREE EDITION RUN
    local size=$1 repair=$2 build=$3 tree=$4 edition=$5 run=$6 folder="$data/$1" dir out
    dir=$(build_dir "$tree" "$edition")
    skipped "$build" "$edition" "$run" "$repair" "$size" && return 0
    if [ "$run" = cli ]; then
        # shellcheck disable=SC2046
        if [ "$edition" = linux ]; then
            out=$("$timer" exec "$dir/src/tarvel-repair-cli" $(cli_args linux "$repair" "$folder")) || out="failed"
        else
            out=$(env $(wine_env "$edition") "$timer" exec setarch -R "$(wine_loader "$edition")" \
                  "$dir/src/tarvel-repair-cli.exe" $(cli_args "$edition" "$repair" "$folder")) || out="failed"
        fi
    elif [ "$edition" = linux ]; then
        out=$(QT_QPA_PLATFORM=offscreen "$dir/bench/bench_window_bench" "$repair" "$folder" 2>/dev/null | awk '{print $3, $4}') || out="failed"
    else
        # Started once more when Wine could not set the program up (its
        # prefix's desktop is busy while another program of the prefix has it).
        for _ in 1 2; do
            # shellcheck disable=SC2046
            out=$(env $(wine_env "$edition") setarch -R bash "$after/tests/window/run_under_wine.sh" \
                  "$dir/bench/bench_window_bench.exe" "$repair" "$(path_for "$edition" "$folder")" 2>/dev/null |
                  awk '/ window /{print $3, $4}') || out=
            [ -n "$out" ] && break
        done
        [ -n "$out" ] || out="failed"
    fi
    emit "$size $repair $build $edition $run $out"
}

# The floor of a repair: its inputs read with cat, and its result (left by
# the last run) copied with a flush to the disk.
run_floor() {  # run_floor SIZE REPAIR
    local folder="$data/$1" start end result copy=0
    start=$EPOCHREALTIME
    # shellcheck disable=SC2046
    cat $(inputs_of "$2" "$folder") >/dev/null
    end=$EPOCHREALTIME
    result=$(result_of "$2" "$folder")
    if [ -n "$result" ] && [ -f "$result" ]; then
        local s=$EPOCHREALTIME
        dd if="$result" of="$scratch/copy" bs=1M conv=fsync status=none
        copy=$(echo "$EPOCHREALTIME - $s" | bc)
        rm -f "$scratch/copy"
    fi
    emit "$1 $2 - - floor $(echo "$end - $start + $copy" | bc | awk '{printf "%.3f", $1}') 0"
}

echo "size repair build edition run seconds peak-KiB"
for round in $(seq "$rounds"); do
    echo "-- round $round, load $(cut -d' ' -f1-3 /proc/loadavg)"
    for edition in $editions; do
        [ "$edition" = linux ] && continue
        bash "$here/../scripts/wine-start.sh" "$(build_dir "$after" "$edition")" "${edition/wine/win}"
        # shellcheck disable=SC2046
        skipped after "$edition" start - - ||
            emit "- - after $edition start $(env $(wine_env "$edition") "$timer" exec setarch -R "$(wine_loader "$edition")" \
                 "$(build_dir "$after" "$edition")/src/tarvel-repair-cli.exe" --version)"
    done
    for size in $sizes; do
        [[ " $size_rounds " =~ \ $size=([0-9]+)\  ]] && [ "$round" -gt "${BASH_REMATCH[1]}" ] && continue
        for repair in backup struct table check; do
            for tree in after ${before:+before}; do
                dir=$after
                [ "$tree" = before ] && dir=$before
                for edition in $editions; do
                    run_one "$size" "$repair" "$tree" "$dir" "$edition" cli
                    [[ " $windows " == *" $edition "* ]] && run_one "$size" "$repair" "$tree" "$dir" "$edition" window
                done
            done
            run_floor "$size" "$repair"
        done
    done
done

echo "== medians of the rounds: seconds (ratio to the floor), peak MiB"
grep -v failed "$results" | sort -k1,1n -k2,2 -k3,3 -k4,4 -k5,5 -k6,6n | awk '
    function flush() {
        if (n == 0) return
        median[key] = n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2
        peak[key] = p
        keys[++count] = key
        n = 0
    }
    { k = $1 " " $2 " " $3 " " $4 " " $5; if (k != key) { flush(); key = k; p = 0 } t[++n] = $6; if ($7 > p) p = $7 }
    END {
        flush()
        for (i = 1; i <= count; ++i) {
            split(keys[i], part, " ")
            floor = median[part[1] " " part[2] " - - floor"]
            ratio = floor > 0 ? median[keys[i]] / floor : 0
            printf "%s %.3f s (%.2fx) %.0f MiB\n", keys[i], median[keys[i]], ratio, peak[keys[i]] / 1024
        }
        # Growth with the data: against the size a tenth (or two fifths) as large.
        for (i = 1; i <= count; ++i) {
            split(keys[i], part, " ")
            if (part[1] == "-" || part[5] == "floor") continue
            rest = part[2] " " part[3] " " part[4] " " part[5]
            for (f = 10; f >= 2.5; f -= 7.5) {
                smaller = (part[1] / f) " " rest
                if ((smaller in median) && median[smaller] > 0)
                    printf "growth %s %d->%d lines: %.1fx\n", rest, part[1] / f, part[1], median[keys[i]] / median[smaller]
            }
        }
    }'
grep failed "$results" | sed 's/^/failed: /' || true
