#!/usr/bin/env bash
# A Windows program of the project must run from a copy of its one file on
# every Windows from 7 SP1 on: it may import only DLLs that every Windows
# has, and from them only the functions that Windows 7 already exports, as
# the list ALLOWED holds them (lines "DLL Function", DLL in capitals).
#
#   check_imports.sh OBJDUMP ALLOWED PROGRAM...
set -euo pipefail
objdump=$1 allowed=$2
shift 2
dlls='^(KERNEL32|MSVCRT|USER32|GDI32|COMDLG32|SHELL32|ADVAPI32|COMCTL32|OLE32|OLEAUT32|UXTHEME)\.DLL$'
# imports PROGRAM: its imported functions as "DLL Function", one a line.
imports() {
    "$objdump" -p "$1" | awk '
        /^\tDLL Name: / { dll = toupper($3); next }
        dll != "" && /^\t[0-9a-f]+\t/ { print dll, $NF; next }
        /^ [0-9a-f]+\t/ { dll = "" }'
}
known=$(grep -v -e '^#' -e '^$' "$allowed" | LC_ALL=C sort -u)
status=0
for program in "$@"; do
    found=$(imports "$program" | LC_ALL=C sort -u)
    [ -n "$found" ] || { echo "FAIL: $program imports nothing at all?"; exit 1; }
    for dll in $(cut -d' ' -f1 <<<"$found" | uniq); do
        grep -qE "$dlls" <<<"$dll" || { echo "FAIL: $program needs $dll"; status=1; }
    done
    unknown=$(LC_ALL=C comm -23 <(echo "$found") <(echo "$known"))
    if [ -n "$unknown" ]; then
        echo "FAIL: $(basename "$program") imports what Windows 7 may lack (look it up at run time, or add it to $(basename "$allowed") once Windows 7 SP1 is known to export it):"
        sed 's/^/  /' <<<"$unknown"
        status=1
    fi
    echo "$(basename "$program"): $(wc -l <<<"$found") functions from $(cut -d' ' -f1 <<<"$found" | uniq | tr '\n' ' ')"
done
exit $status
