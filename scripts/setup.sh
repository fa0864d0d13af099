#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run the
# program. Installs nothing that is already there; works as root or via sudo.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-translations-l10n
  qt6-gtk-platformtheme            # the window tests under a GTK dark theme
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  libdivsufsort-dev                # only for the suffix array bench's comparison
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
  g++-mingw-w64-i686-posix wine32:i386   # the 32-bit edition and its tests
  fpc
  xvfb xauth imagemagick desktop-file-utils
  xdotool                          # the Windows install check finds the windows with it
  clang dpkg-dev lintian help2man
  fonts-dejavu-core                # the Windows window tests' font (scripts/wine-fonts.sh)
  nsis zip unzip locales
  acl                              # setfacl and getfacl: the tests of a result's access list
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# wine32 is a package of the i386 architecture, which dpkg must know first.
dpkg --print-foreign-architectures | grep -qx i386 || "${sudo[@]}" dpkg --add-architecture i386
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
