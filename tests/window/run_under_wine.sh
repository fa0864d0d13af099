#!/usr/bin/env bash
# Runs a window test program under Wine on an X server of its own (xvfb-run),
# in a Wine virtual desktop: the program's windows are then no X windows of
# their own, so no window manager is needed for focus and captions, and
# hiding a window does not wait for one. The prefix gets the tests' own
# fonts first, so that the window's scale does not depend on the machine's.
#
#   run_under_wine.sh PROGRAM.exe [ARGS...]
# WINEPREFIX is set by the caller, and WINE names the loader of the program's
# architecture: the desktop of the program's AppDefaults holds only when the
# loader starts the program itself.
set -euo pipefail
here=$(dirname "$0")
program=$1
shift
wine=${WINE:-wine}
for tool in "$wine" xvfb-run; do
    command -v "$tool" >/dev/null || { echo "$tool not found: run scripts/setup.sh" >&2; exit 1; }
done
name=$(basename "$program")
bash "$here/../../scripts/wine-fonts.sh"
"$wine" reg add "HKCU\\Software\\Wine\\AppDefaults\\$name\\Explorer" /v Desktop /d window-tests /f </dev/null >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v window-tests /d 1280x1024 /f </dev/null >/dev/null 2>&1
# A display number of its own, away from other test runs that start at once.
exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" "$wine" "$program" "$@"
