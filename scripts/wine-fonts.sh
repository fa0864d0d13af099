#!/usr/bin/env bash
# Gives a Wine prefix the fonts of the project's own test environment: every
# face the window, its message boxes and the system's dialogs ask for stands
# for DejaVu Sans (package fonts-dejavu-core). Without this, Wine picks a
# stand-in among whatever fonts the machine has (Liberation Sans once
# fonts-liberation is there), and the window's text height, so its scale,
# changes with them. With DejaVu Sans, "MS Sans Serif" of 8 points is 13
# pixels high at 96 pixels per inch.
#
#   WINEPREFIX=... scripts/wine-fonts.sh      (the prefix booted already;
#                                            WINE may name the Wine loader)
set -euo pipefail
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$font" ] || { echo "$font not found (package fonts-dejavu-core): run scripts/setup.sh" >&2; exit 1; }
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"

# The key is one for 64- and 32-bit programs alike.
faces=("MS Sans Serif" "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Segoe UI")
file=$WINEPREFIX/tarvel-fonts.reg
{
    printf 'REGEDIT4\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    for face in "${faces[@]}"; do printf '"%s"="DejaVu Sans"\r\n' "$face"; done
} >"$file"
"${WINE:-wine}" reg import "Z:${file//\//\\}" </dev/null >/dev/null 2>&1 ||
    { echo "wine reg import of $file failed" >&2; exit 1; }
