#!/usr/bin/env bash
# A Windows program of the project must run from a copy of its one file: it
# may import only DLLs that every Windows has.
#
#   check_static.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
allowed='^(KERNEL32|msvcrt|USER32|GDI32|COMDLG32|SHELL32|ADVAPI32|COMCTL32|ole32|OLEAUT32|UxTheme)\.dll$'
for program in "$@"; do
    dlls=$("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p')
    [ -n "$dlls" ] || { echo "FAIL: $program imports no DLL at all?"; exit 1; }
    while read -r dll; do
        grep -qiE "$allowed" <<<"$dll" || { echo "FAIL: $program needs $dll"; exit 1; }
    done <<<"$dlls"
    echo "$(basename "$program"): $(tr '\n' ' ' <<<"$dlls")"
done
