#!/usr/bin/env bash
# Builds the Debian package from the build tree into a scratch folder and
# checks its control data and contents (and its policy with lintian, where
# installed), then unpacks it and starts the programs from the unpacked tree.
#
#   check_deb.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
. "$(dirname "$0")/common.sh"

command -v dpkg-deb >/dev/null || { echo "dpkg-deb not found: not a Debian system, skipped"; exit 77; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack failed"; }
debs=("$scratch"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvel-repair ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "package version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture is '$(field Architecture)'"
depends=$(field Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 qt6-translations-l10n; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
# Every dependency is a package this machine has, so the package installs here.
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
    found=
    IFS='|' read -ra alternatives <<<"$group"
    for alt in "${alternatives[@]}"; do
        name=$(awk '{ print $1 }' <<<"$alt")
        name=${name%%:*}
        dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' && found=1
    done
    [ -n "$found" ] || fail "dependency '$group' is not installed here"
done
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I cannot read the package"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/bin/tarvel-repair ./usr/bin/tarvel-check ./usr/bin/tarvel-repair-cli \
            ./usr/share/applications/tarvel-repair.desktop ./usr/share/applications/tarvel-check.desktop \
            ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/tarvel-{repair,check}.png \
            ./usr/share/man/man1/tarvel-check.1.gz; do
    grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done
outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$contents" || true)
[ -z "$outside" ] || fail "package puts files outside /usr: $outside"

# A native package: its changelog's latest entry is this version.
latest=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/tarvel-repair/changelog.gz | zcat | head -n 1)
[[ "$latest" == "tarvel-repair ($version) "* ]] || fail "changelog starts '$latest', not version $version"

if command -v lintian >/dev/null; then
    status=0
    verdict=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || status=$?
    verdict=$(grep -v '^running with root privileges' <<<"$verdict" || true)
    [ "$status" -eq 0 ] || fail "lintian finds errors or warnings (status $status):"$'\n'"$verdict"
    echo "lintian: ${verdict:-no remarks}"
else
    echo "note: lintian not found, the package's policy checks skipped"
fi

dpkg -x "$deb" "$scratch/root"
check_layout "$scratch/root/usr"
check_stripped "$scratch/root/usr"
check_programs_start "$scratch/root/usr" "$build" "$source" "$version"
echo "package $(basename "$deb") in order"
