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
    "$cli" "$sub" --help | awk -v sub_name="$sub" -v shared=" $shared" '
        # roff text: backslashes and hyphens escaped, no control character first.
        function roff(s) {
            gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); sub(/^[.'"'"']/, "\\\\\\&&", s)
            return s
        }
        # The option column: flags bold, value names italic, REQUIRED moved
        # into the description.
        function spec(s,    n, i, words, out) {
            required = 0; out = ""
            n = split(s, words, " ")
            for (i = 1; i <= n; i++) {
                if (words[i] == "REQUIRED") { required = 1; continue }
                out = out (out == "" ? "" : " ") (words[i] ~ /^-/ ? "\\fB" roff(words[i]) "\\fR" : "\\fI" roff(words[i]) "\\fR")
            }
            return out
        }
        function flush() {
            if (name == "") return
            print ".TP"; print name
            print roff(text) (required ? " (required)" : "")
            name = ""; text = ""
        }
        NR == 1 { print ".SS " roff(sub_name); print roff($0) "."; next }
        /^Options:/ { options = 1; next }
        !options { next }
        /^  -/ {
            flush()
            line = substr($0, 3)
            gap = index(line, "  ")
            if (gap) { column = substr(line, 1, gap - 1); text = substr(line, gap); sub(/^ +/, "", text) }
            else { column = line; text = "" }
            split(column, words, " ")
            if (index(shared, " " words[1] " ")) next
            name = spec(column)
            next
        }
        /^   +[^ ]/ && name != "" { rest = $0; sub(/^ +/, "", rest); text = text (text == "" ? "" : " ") rest; next }
        END { flush() }'
done

exec >&3
mv "$partial" "$output"
