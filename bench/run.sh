#!/bin/bash
# Benchmarks the three repairs at the IMAGE sizes in SIZES (default 200,000
# and 2,000,000 lines), and the STRUCT rebuild on data of the same size whose
# short everyday names ("ПК", "ТВ", "АТС") the old STRUCT lacks: the
# command-line program, the indexed engine in-process, a plain streaming pass
# of the same inputs (the floor), a plain read of the input files, the
# step-by-step engine (sizes in REFERENCE_SIZES), and the run started from the
# main window (Qt platform QT_QPA_PLATFORM, default offscreen; under xvfb-run
# with xcb for an X display; WINDOW=0 leaves it out). ROUNDS rounds (default
# 3) run every case once each, interleaved, so that a machine loaded by others
# slows all alike; the medians and the ratios to the floor end the output.
# Data is generated under $DATA (default /tmp/tarvel-bench), never committed.
#
#   bench/run.sh [BUILD_DIR]     (default: build; built with cmake first)
#   SIZES="2000 20000" REFERENCE_SIZES="2000" bench/run.sh /work/build
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
data=${DATA:-/tmp/tarvel-bench}
sizes=${SIZES:-200000 2000000}
reference_sizes=${REFERENCE_SIZES:-}
rounds=${ROUNDS:-3}
bench="$build/bench/bench_repairs_bench"
make_data="$build/bench/bench_make_bench_data"
window="$build/bench/bench_window_bench"
[ "${WINDOW:-1}" = 0 ] && window=
mkdir -p "$data"

# The table writer of the fixtures (Free Pascal's TDbf), compiled once.
mkdbf="$data/mkdbf"
if [ ! -x "$mkdbf" ]; then
    fpc -O1 -v0 -FE"$data" -FU"$data" "$here/../tests/fixtures/dbf/mkdbf.pas" >"$data/fpc.log" || { cat "$data/fpc.log"; exit 1; }
fi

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
    if [ ! -f "$data/${size}s/struct.old" ]; then
        mkdir -p "$data/${size}s"
        "$make_data" "$size" "$data/${size}s" 1 short
        rm -f "$data/${size}s/table.desc"
    fi
    inputs_kib() { du -k --apparent-size "$@" | awk '{s += $1} END {print s}'; }
    echo "== $size lines: image $(inputs_kib "$folder/image.txt") KiB, backup $(inputs_kib "$folder/backup.txt") KiB," \
         "old STRUCT $(inputs_kib "$folder/struct.old") KiB, table $(inputs_kib "$folder/other.dbf" "$folder/other.mdx") KiB"
done

# One line per run: size repair run seconds peak-KiB ("struct-short": the short-name data).
results=$(mktemp)
trap 'rm -f "$results"' EXIT
echo "size repair run seconds peak-KiB"
for round in $(seq "$rounds"); do
    for size in $sizes; do
        for repair in backup struct struct-short table; do
            folder="$data/$size" engine=$repair
            [ "$repair" = struct-short ] && folder="$data/${size}s" engine=struct
            runs="stream read cli fast"
            [ -n "$window" ] && [ -x "$window" ] && runs="$runs window"
            for r in $reference_sizes; do [ "$r" = "$size" ] && [ "$round" = 1 ] && runs="$runs reference"; done
            for run in $runs; do
                if [ "$run" = window ]; then
                    line=$(QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$window" "$engine" "$folder")
                else
                    line=$("$bench" "$run" "$engine" "$folder")
                fi
                echo "$size $line" | sed "s/^$size $engine /$size $repair /" | tee -a "$results"
            done
        done
    done
done

echo "== medians of $rounds rounds: seconds (ratio to the streaming floor), peak MiB"
sort -k1,1n -k2,2 -k3,3 -k4,4n "$results" | awk '
    function flush() {
        if (n == 0) return
        median[key] = n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2
        peak[key] = p
        keys[++count] = key
        n = 0
    }
    { k = $1 " " $2 " " $3; if (k != key) { flush(); key = k; p = 0 } t[++n] = $4; if ($5 > p) p = $5 }
    END {
        flush()
        for (i = 1; i <= count; ++i) {
            split(keys[i], part, " ")
            floor = median[part[1] " " part[2] " stream"]
            ratio = floor > 0 ? median[keys[i]] / floor : 0
            printf "%s %s %s %.3f s (%.2fx) %.0f MiB\n", part[1], part[2], part[3], median[keys[i]], ratio, peak[keys[i]] / 1024
        }
    }'
