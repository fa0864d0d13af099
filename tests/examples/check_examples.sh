#!/usr/bin/env bash
# Runs the three repairs through tarvel-repair-cli on a copy of the sample
# data set and compares every output byte for byte with examples/expected.
# The inputs must come out unchanged and nothing but the outputs may appear.
#
#   check_examples.sh CLI EXAMPLES_DIR [EMULATOR...]
# With an emulator (the Windows edition under Wine) the CLI runs through it.
set -euo pipefail
cli=$1 examples=$2
shift 2
emulator=("$@")

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-examples.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
work=$scratch/examples
cp -r "$examples" "$work"
inputs=(image.001 image.bak struct.old other.dbf other.mdx)
expected=$examples/expected

# run NAME EXPECTED_OUTPUT CLI_ARGS...: runs one repair in the copy, checks
# its completion line and its output, and moves the output aside so that the
# next run starts from the same folder.
run() {
    local name=$1 output=$2
    shift 2
    local out
    out=$(cd "$work" && "${emulator[@]}" "$cli" "$@") || fail "$name: tarvel-repair-cli $* failed: $out"
    [ "$(tail -n 1 <<<"$out")" = "$output  Created!" ] || fail "$name: last line is '$(tail -n 1 <<<"$out")'"
    cmp "$work/$output" "$expected/$name/$output" || fail "$name: $output differs from expected/$name/$output"
    mv "$work/$output" "$scratch/$name.out"
    echo "$name: $output as expected"
}

run restore-backup image.001.new restore-backup --image image.001 --backup image.bak
run rebuild-struct struct.new rebuild-struct --image image.001
run rebuild-struct-old struct.new rebuild-struct --image image.001 --old-struct struct.old
run restore-table image.001.new restore-table --image image.001 --table other.dbf --attribute aModel

for f in "${inputs[@]}"; do
    cmp "$work/$f" "$examples/$f" || fail "input $f was changed"
done
diff <(cd "$examples" && find . | sort) <(cd "$work" && find . | sort) ||
    fail "the repairs left files behind in the data folder"

# The data set must keep showing what each repair does.
marked() { grep -c -a -- "$1"$'\r$' "$2" || true; }
lines() { grep -c -a '' "$1"; }
rb=$expected/restore-backup/image.001.new rt=$expected/restore-table/image.001.new
n=$(marked ' \*\*\*' "$rb"); [ "$n" -gt 0 ] && [ "$n" -lt "$(lines "$rb")" ] ||
    fail "restore-backup should restore some lines and leave others: $n of $(lines "$rb") marked"
n=$(marked ' \[fixed\]' "$rt"); [ "$n" -gt 0 ] && [ "$n" -lt "$(lines "$rt")" ] ||
    fail "restore-table should fix some lines and leave others: $n of $(lines "$rt") marked"
grep -q -a $'^\t\t\t' "$expected/rebuild-struct/struct.new" || fail "struct.new should show several levels"
cmp -s "$expected/rebuild-struct/struct.new" "$expected/rebuild-struct-old/struct.new" &&
    fail "the old STRUCT file should change the outline"
echo "sample data set in order"
