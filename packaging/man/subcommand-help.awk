# Turns the --help of one tarvel-repair-cli subcommand into roff for its
# manual page: a subsection with the summary, each option as a tagged
# paragraph, and any text after the options (such as a table of names).
#
#   awk -v sub_name=NAME -v shared=" FLAGS... " -f subcommand-help.awk
# shared names the program's own options, which every subcommand repeats.

# roff text: backslashes and hyphens escaped, no control character first.
function roff(s) {
    gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); sub(/^[.']/, "\\\\\\&&", s)
    return s
}

# The option column, such as "--attribute TEXT=aModel Needs: --table":
# flags bold, value names italic; REQUIRED, a default and what the option
# needs or excludes go into notes, shown after the description.
function option_column(s,    n, i, w, out, relation, eq) {
    out = ""; notes = ""; relation = ""
    n = split(s, w, " ")
    for (i = 1; i <= n; i++) {
        if (w[i] ~ /:$/) { relation = tolower(substr(w[i], 1, length(w[i]) - 1)); continue }
        if (relation != "") { note(relation " " roff(w[i])); continue }
        if (w[i] == "REQUIRED") { note("required"); continue }
        if (w[i] ~ /^-/) { out = out (out == "" ? "" : " ") "\\fB" roff(w[i]) "\\fR"; continue }
        eq = index(w[i], "=")
        if (eq > 1) {
            note("default: " roff(substr(w[i], eq + 1)))
            w[i] = substr(w[i], 1, eq - 1)
        }
        out = out " \\fI" roff(w[i]) "\\fR"
    }
    return out
}
function note(s) { notes = notes (notes == "" ? "" : "; ") s }

# A two-column line: the first column and the rest after a run of blanks.
function split_columns(line) {
    gap = index(line, "  ")
    if (gap) { head = substr(line, 1, gap - 1); tail = substr(line, gap); sub(/^ +/, "", tail) }
    else { head = line; tail = "" }
}

function flush() {
    if (tag != "") {
        print (term ? ".TP 12" : ".TP"); print tag
        print roff(text) (notes != "" ? " (" notes ")" : "")
    }
    tag = ""; text = ""; notes = ""; term = 0
}

# A list of names is set without blank lines between its entries.
function end_list() {
    flush()
    if (listing) { print ".PD"; listing = 0 }
}

NR == 1 { print ".SS " roff(sub_name); print roff($0) "."; next }
/^Usage:/ || /^Options:/ || /^$/ { end_list(); next }
/^[^ ]/ { end_list(); print ".PP"; print roff($0); next }
/^  -/ {
    end_list()
    split_columns(substr($0, 3))
    split(head, first, " ")
    if (index(shared, " " first[1] " ")) { skipping = 1; next }
    skipping = 0
    tag = option_column(head); text = tail
    next
}
/^  [^ ]/ {
    flush(); skipping = 0
    if (!listing) { print ".PD 0"; listing = 1 }
    split_columns(substr($0, 3))
    tag = "\\fB" roff(head) "\\fR"; text = tail; term = 1
    next
}
/^   +[^ ]/ && !skipping {
    rest = $0; sub(/^ +/, "", rest)
    text = text (text == "" ? "" : " ") rest
    next
}
END { end_list() }
