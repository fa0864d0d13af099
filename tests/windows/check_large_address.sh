#!/usr/bin/env bash
# A Windows program of the project is large-address-aware: the 32-bit
# edition gets 4 GiB of address space on a 64-bit Windows instead of 2, which
# the repairs of large data need (the 64-bit edition is so by default).
#
#   check_large_address.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
status=0
for program in "$@"; do
    # The COFF header's Characteristics; IMAGE_FILE_LARGE_ADDRESS_AWARE is 0x0020.
    characteristics=$("$objdump" -p "$program" | awk '$1 == "Characteristics" && !seen++ { print $2 }')
    [ -n "$characteristics" ] || { echo "FAIL: $program has no COFF header characteristics"; exit 1; }
    if (( characteristics & 0x20 )); then
        echo "$(basename "$program"): large-address-aware ($characteristics)"
    else
        echo "FAIL: $(basename "$program") is not large-address-aware ($characteristics)"
        status=1
    fi
done
exit $status
