#!/usr/bin/env bash
# Starts the wineserver of a Windows build folder's Wine prefix and boots the
# prefix (creating it the first time, about 6 s), with all their output sent
# to /dev/null: Wine's background processes otherwise keep the pipes of the
# command that started them open, and CTest or a build step waits for ever.
# The 32-bit edition's prefix is a 32-bit Windows 7 (WINEARCH=win32, and
# the version Wine reports), as on the oldest PCs it runs on.
#
#   scripts/wine-start.sh BUILD_DIR [win64|win32]
set -euo pipefail
prefix=$(realpath -m "$1")/wine-prefix
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEARCH=${2:-win64} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Stays up for 5 minutes after the last Windows program ends (fails, and
# changes nothing, when the prefix's wineserver is running already).
wineserver -p300 </dev/null >/dev/null 2>&1 || true
# With the address-space layout fixed, as the tests run Wine (cmake/wine.cmake).
setarch -R wineboot </dev/null >/dev/null 2>&1
if [ "$WINEARCH" = win32 ]; then
  setarch -R wine reg add 'HKCU\Software\Wine' /v Version /d win7 /f </dev/null >/dev/null 2>&1
fi
