#!/usr/bin/env bash
# Writes a help2man include that adds, after the program's own options, each
# subcommand of tarvel-repair-cli with its options, read from the program's
# --help, so that the manual page lists the options the program has. OUTPUT
# appears whole or not at all.
#
#   cli-commands.sh CLI OUTPUT
set -euo pipefail
cli=$1 output=$2
partial=$output.partial
trap 'rm -f "$partial"' EXIT
exec 3>&1 >"$partial"

top=$("$cli" --help)
subcommands=$(awk '
    /^Subcommands:/ { listing = 1; next }
    listing && /^  [^ ]/ { print $1 }
    listing && /^$/ { listing = 0 }' <<<"$top")
[ -n "$subcommands" ] || { echo "cli-commands.sh: '$cli --help' lists no subcommands" >&2; exit 1; }
# The program's own options, which a subcommand's help repeats (such as --help).
shared=$(awk '/^Options:/ { on = 1; next } on && /^  -/ { print $1 } on && /^$/ { on = 0 }' <<<"$top" | tr '\n' ' ')

echo '[>OPTIONS]'
for sub in $subcommands; do
    "$cli" "$sub" --help | awk -v sub_name="$sub" -v shared=" $shared" -f "$(dirname "$0")/subcommand-help.awk"
done

exec >&3
mv "$partial" "$output"
