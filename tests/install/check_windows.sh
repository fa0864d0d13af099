#!/usr/bin/env bash
# Builds the Windows installer and portable archive from the build tree and
# tries them under Wine, in a scratch Wine prefix and home of their own:
#  - the installer, run silently for all users and for the current user,
#    puts exactly the listed files into the folder given, the Start menu
#    entry and the entry in the installed programs in the place of its mode;
#    the installed CLI repairs the installed sample data as expected, the
#    guides' commands among them, and the installed windows (where the
#    build has them) open with their captions, the check window with its
#    own Start menu entry;
#    the installer's texts are Russian on a Russian system, else English;
#    the silent uninstaller takes away all of that and nothing else;
#  - the archive holds exactly the listed files, byte for byte what the
#    installer puts in place, and its CLI runs from an unpacked copy; the
#    guides name its folder;
#  - the guides' command lines, typed into cmd as they stand, find the
#    installation for all users, also the 32-bit edition's on a 64-bit Windows.
# Needs an X display for the window (run it under xvfb-run).
#
#   check_windows.sh BUILD_DIR SOURCE_DIR VERSION EDITION
# EDITION is win64 or win32; the prefix is a Windows of that architecture.
# WINE may name the Wine loader of the programs' architecture (default: wine).
set -euo pipefail
build=$1 source=$2 version=$3 edition=$4
. "$(dirname "$0")/common.sh"

wine=${WINE:-wine}
command -v "$wine" >/dev/null || { echo "$wine not found, skipped"; exit 77; }
need xdotool cpack makensis unzip strings iconv localedef

name="Ремонт данных Тарвела"
guide_entry="Ремонт данных Тарвела — руководство пользователя"
caption="$name v${version%.*}"
check_name="Проверка данных Тарвела"
package=tarvel-repair-$version-$edition
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\tarvel-repair'
listed=$build/packaged-files.txt
[ -s "$listed" ] || fail "$listed is missing"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-windows.XXXXXX")
export WINEPREFIX=$scratch/wine HOME=$scratch/home WINEDEBUG=-all WINEARCH=$edition
# No menu entries or Mono/Gecko prompts on the host from inside the test.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export LC_ALL=C.UTF-8
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR
mkdir -p "$HOME"
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT
drive_c=$WINEPREFIX/drive_c

# Every Wine process writes to a log, never to the test's own output: Wine's
# background processes would hold that open and keep CTest waiting.
log=$scratch/wine.log
run_wine() { "$wine" "$@" </dev/null >>"$log" 2>&1; }
show_log() { tail -n 40 "$log" >&2; }
# files_in DIR: the files under DIR, relative to it, sorted.
files_in() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
sorted_list() { LC_ALL=C sort "$listed"; }
# unix_path 'C:\A\B': the prefix's file for a path on drive C.
unix_path() { local p=${1#C:\\}; echo "$drive_c/${p//\\//}"; }

cpack -G "NSIS;ZIP" --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack failed"; }
setup=$scratch/pkg/$package-setup.exe archive=$scratch/pkg/$package.zip
[ -f "$setup" ] || fail "cpack made no $package-setup.exe: $(ls "$scratch/pkg")"
[ -f "$archive" ] || fail "cpack made no $package.zip: $(ls "$scratch/pkg")"

run_wine wineboot -i || { show_log; fail "wineboot failed"; }
WINE=$wine bash "$source/scripts/wine-fonts.sh" || fail "the Wine prefix's fonts could not be set"
# A 32-bit Windows as the oldest PCs have it: Windows 7.
[ "$edition" = win64 ] || run_wine reg add 'HKCU\Software\Wine' /v Version /d win7 /f || fail "cannot make the prefix a Windows 7"
wine_user=$(ls "$drive_c/users" | grep -v -x Public | head -n 1)
[ -n "$wine_user" ] || fail "the Wine prefix has no user folder"

# The archive first: its files are what the installer must put in place.
diff <(sorted_list | sed "s|^|$package/|") <(unzip -Z1 "$archive" | grep -v '/$' | LC_ALL=C sort) ||
    fail "the archive does not hold exactly the listed files in $package/"
unpacked="$scratch/portable copy"
mkdir -p "$unpacked"
unzip -q "$archive" -d "$unpacked"
portable=$unpacked/$package

# The guides name this edition's folder and the programs' own names, and
# nothing of their templates is left unfilled.
for guide in "$portable"/tarvel-repair-guide*.html; do
    named=$(grep -o 'tarvel-repair-[0-9.]*-win[0-9]*' "$guide" | sort -u | tr '\n' ' ')
    [ "$named" = "$package " ] || fail "$(basename "$guide") names the portable folder as '$named', not $package"
    for program_name in "$name" "$check_name"; do
        grep -qF "$program_name" "$guide" || fail "$(basename "$guide") does not name $program_name"
    done
    ! grep -n '@[A-Z_]*@' "$guide" || fail "$(basename "$guide") has a placeholder left"
done

# The repairs the check runs on the sample data: the case in
# examples/expected, the result and the CLI's arguments.
repair_cases='restore-backup|image.001.new|restore-backup --image image.001 --backup image.bak
rebuild-struct|struct.new|rebuild-struct --image image.001
rebuild-struct-old|struct.new|rebuild-struct --image image.001 --old-struct struct.old
restore-table|image.001.new|restore-table --image image.001 --table other.dbf --attribute aModel'

# guide_commands GUIDE: the CLI's arguments in the guide's command-line
# example, one command a line, an optional "[...]" once left out and once in.
guide_commands() {
    local line
    sed -n '/^set cli=/,/<\/pre>/p' "$1" | sed -n 's/^%cli% //p' | sed 's|</pre>$||' | tr -s ' ' |
        while read -r line; do
            if [[ $line == *\[*\]* ]]; then
                echo "${line%% \[*}"
                echo "$line" | tr -d '[]'
            else
                echo "$line"
            fi
        done
}

# check_guides DIR CLI_DIR: every command of the guides in DIR, run on a copy
# of the sample data by the CLI in CLI_DIR, does what the guide says: each
# repair is one that check_repairs holds to examples/expected, the check prints
# its plan's steps.
check_guides() {
    local guide args work=$scratch/work
    for guide in "$1"/tarvel-repair-guide*.html; do
        [ -n "$(guide_commands "$guide")" ] || fail "$(basename "$guide") shows no command"
        while read -r args; do
            if [ "${args%% *}" != check ]; then
                cut -d'|' -f3 <<<"$repair_cases" | grep -qxF "$args" ||
                    fail "$(basename "$guide") shows a command the check does not run: $args"
                continue
            fi
            rm -rf "$work"; mkdir "$work"
            cp "$1"/examples/{image.001,image.bak,struct.old,other.dbf,other.mdx} "$work/"
            # shellcheck disable=SC2086 # the arguments are single words
            (cd "$work" && wine "$2/tarvel-repair-cli.exe" $args </dev/null >"$scratch/cli.out" 2>>"$log") ||
                { cat "$scratch/cli.out"; show_log; fail "$(basename "$guide"): tarvel-repair-cli $args failed"; }
            grep -q '^  what to do, in order:' "$scratch/cli.out" ||
                fail "$(basename "$guide"): the check said '$(cat "$scratch/cli.out")'"
        done < <(guide_commands "$guide")
    done
}

# check_guide_lines DIR: the guides' command lines in DIR, as they stand
# (the folder of an installation for all users included), typed into cmd of
# this prefix: the samples are copied to Documents\demo, and the repairs
# there give the results in examples/expected (the last of each name).
# CMD may name the loader that runs cmd (default: wine).
check_guide_lines() {
    local guide user demo bat=$scratch/guide-lines.bat
    user=$(ls "$WINEPREFIX/drive_c/users" | grep -v -x Public | head -n 1)
    demo=$WINEPREFIX/drive_c/users/$user/Documents/demo
    for guide in "$1"/tarvel-repair-guide*.html; do
        # every <pre> block that sets the folder, one command a line, each
        # stopping the run when it fails; "[...]" typed in
        { printf '@echo off\r\n'
        awk '/^<pre>/ { block = "" } { block = block $0 "\n" }
             /<\/pre>/ { if (block ~ /set tarvel=/) printf "%s", block }' "$guide" |
            sed -e 's|</\?pre>||g' -e 's/&amp;/\&/g' | tr -d '[]' | grep -v '^$' |
            sed 's/$/\r\nif errorlevel 1 exit \/b 1\r/'; } >"$bat"
        grep -q '^xcopy ' "$bat" && grep -q '^%cli% check ' "$bat" ||
            fail "$(basename "$guide") lacks the xcopy or the check command"
        rm -rf "$demo"
        "${CMD:-wine}" cmd /c "Z:${bat//\//\\}" </dev/null >"$scratch/cli.out" 2>>"$log" ||
            { cat "$scratch/cli.out"; show_log; fail "$(basename "$guide"): its commands failed in cmd"; }
        tr -d '\r' <"$scratch/cli.out" | grep -q '^  what to do, in order:' ||
            fail "$(basename "$guide"): the commands in cmd said '$(cat "$scratch/cli.out")'"
        cmp "$demo/image.001.new" "$source/examples/expected/restore-table/image.001.new" &&
            cmp "$demo/struct.new" "$source/examples/expected/rebuild-struct-old/struct.new" ||
            fail "$(basename "$guide"): its commands in cmd did not give the expected results"
        rm -rf "$demo"
    done
}

# check_repairs DIR CLI_DIR: the sample data in DIR is the source tree's
# examples/, byte for byte; the CLI in CLI_DIR, run on a copy of it, gives
# the results in examples/expected.
check_repairs() {
    local data=$1 cli=$2/tarvel-repair-cli.exe
    local work=$scratch/work
    rm -rf "$work"; mkdir "$work"
    local f
    for f in image.001 image.bak struct.old other.dbf other.mdx; do
        cmp "$data/$f" "$source/examples/$f" || fail "sample $f differs from examples/$f"
        cp "$data/$f" "$work/"
    done
    diff -r "$data/expected" "$source/examples/expected" >/dev/null ||
        fail "the results in $data/expected differ from examples/expected"
    local case expected output
    while IFS='|' read -r case output args; do
        : >"$scratch/cli.out"
        # shellcheck disable=SC2086 # the arguments are single words
        (cd "$work" && "$wine" "$cli" $args </dev/null >"$scratch/cli.out" 2>>"$log") ||
            { cat "$scratch/cli.out"; show_log; fail "$case: tarvel-repair-cli $args failed"; }
        [ "$(tail -n 1 "$scratch/cli.out" | tr -d '\r')" = "$output  Created!" ] ||
            fail "$case: the CLI said '$(cat "$scratch/cli.out")'"
        expected=$source/examples/expected/$case/$output
        cmp "$work/$output" "$expected" || fail "$case: $output differs from examples/expected/$case"
        rm "$work/$output"
    done <<<"$repair_cases"
}

# wait_for_window TITLE PID: prints the X window of that exact title, which
# the Wine process PID is to open within 20 s.
wait_for_window() {
    local title=$1 pid=$2 found i
    [ -n "${DISPLAY:-}" ] || fail "no X display for the windows (run under xvfb-run)"
    for i in $(seq 1 100); do
        found=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1) || true
        if [ -n "$found" ]; then
            [ "$(xdotool getwindowname "$found")" = "$title" ] || fail "window title is '$(xdotool getwindowname "$found")'"
            echo "$found"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || { show_log; fail "the program ended without a window '$title'"; }
        sleep 0.2
    done
    show_log
    fail "no window '$title' within 20 s"
}

# end_wine PID: ends a Wine program that would wait for the user, with
# every other process of the prefix.
end_wine() {
    wineserver -k >/dev/null 2>&1 || true
    wait "$1" 2>/dev/null || true
}

# check_window DIR: the window programs open with their captions.
check_window() {
    local program title pid
    for program in tarvel-repair:"$caption" tarvel-check:"$check_name"; do
        title=${program#*:}
        "$wine" "$1/${program%%:*}.exe" </dev/null >>"$log" 2>&1 &
        pid=$!
        wait_for_window "$title" "$pid" >/dev/null
        end_wine "$pid"
    done
}

# registry_entry ROOT [VIEW]: the uninstall entry under HKLM or HKCU as text,
# empty when there is none, read in the registry view VIEW (32 or 64; by
# default the programs' architecture, where the list of installed programs
# looks for them; a 32-bit reg.exe reads the 64-bit view only when told so).
registry_entry() {
    rm -f "$scratch/entry.reg"
    run_wine reg export "$1\\$uninstall_key" 'Z:'"${scratch//\//\\}"'\entry.reg' /y "/reg:${2:-${edition#win}}" || return 0
    iconv -f UTF-16 -t UTF-8 "$scratch/entry.reg" | tr -d '\r'
}

# The installer speaks Russian on a Russian system and English on any other:
# the caption of its first page in each.
locales=$scratch/locales
mkdir -p "$locales"
for locale in ru_RU en_US; do
    localedef -i $locale -f UTF-8 "$locales/$locale.UTF-8" >/dev/null 2>&1 ||
        [ -f "$locales/$locale.UTF-8/LC_CTYPE" ] || fail "cannot make the locale $locale.UTF-8 (package locales)"
done
while IFS='|' read -r locale title; do
    LOCPATH=$locales LC_ALL=$locale "$wine" "$setup" </dev/null >>"$log" 2>&1 &
    pid=$!
    wait_for_window "$title" "$pid" >/dev/null
    end_wine "$pid"
done <<EOF
ru_RU.UTF-8|Установка программы «$name»
en_US.UTF-8|$name Setup
EOF

# The other architecture. The 64-bit edition's installer on a 32-bit Windows
# says which installer serves there (its box answered by itself in silent
# mode) and ends with the script's abort, exit code 2, having installed nothing.
if [ "$edition" = win64 ]; then
    (
        export WINEPREFIX=$scratch/wine32 WINEARCH=win32
        trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
        wine wineboot -i </dev/null >>"$log" 2>&1 || { show_log; fail "wineboot of a 32-bit prefix failed"; }
        status=0
        wine "$setup" /S /AllUsers </dev/null >>"$log" 2>&1 || status=$?
        [ "$status" -eq 2 ] || { show_log; fail "on a 32-bit Windows the installer ended with $status, not 2"; }
        [ ! -e "$WINEPREFIX/drive_c/Program Files/Tarvel Repair" ] || fail "on a 32-bit Windows the installer installed"
    )
    echo "the 64-bit edition's installer refuses a 32-bit Windows"
else
    # The 32-bit edition on a 64-bit Windows: in the folder and the registry
    # view for 32-bit programs, and the uninstaller finds it there.
    (
        export WINEPREFIX=$scratch/wine64 WINEARCH=win64
        trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
        run_wine wineboot -i || { show_log; fail "wineboot of a 64-bit prefix failed"; }
        x86=$WINEPREFIX/drive_c/Program\ Files\ \(x86\)/Tarvel\ Repair
        run_wine "$setup" /S /AllUsers || { show_log; fail "on a 64-bit Windows the installer failed"; }
        [ -f "$x86/tarvel-repair-cli.exe" ] || fail "on a 64-bit Windows the programs are not in Program Files (x86)"
        [ ! -e "$WINEPREFIX/drive_c/Program Files/Tarvel Repair" ] || fail "on a 64-bit Windows the 32-bit programs went to Program Files"
        grep -qxF "\"DisplayName\"=\"$name\"" <<<"$(registry_entry HKLM 32)" || fail "on a 64-bit Windows no entry in the 32-bit view"
        # typed into the 64-bit cmd a user of that Windows opens
        wine64=$(dirname "$(command -v "$wine")")/wine64
        CMD=$([ -x "$wine64" ] && echo "$wine64" || echo wine) check_guide_lines "$x86"
        [ -z "$(registry_entry HKLM 64)" ] || fail "on a 64-bit Windows an entry in the 64-bit view"
        run_wine "$x86/uninstall.exe" /S || { show_log; fail "on a 64-bit Windows the uninstaller failed"; }
        wineserver -w
        [ ! -e "$x86" ] && [ -z "$(registry_entry HKLM 32)" ] || fail "on a 64-bit Windows the uninstaller left the folder or the entry"
    )
    echo "the 32-bit edition installs as a 32-bit program on a 64-bit Windows"
fi

# Install modes: the folder, given with /D (with blanks and Cyrillic letters,
# as in Russian user names) or the mode's own (Program Files of the
# programs' architecture), where the Start menu entry and the uninstall
# entry belong, and a file of the user's left in the folder before the
# uninstaller runs (it must stay, and so must the folder then).
programs=$(grep -x 'tarvel-repair.exe' "$listed" || true)
while IFS='|' read -r mode how folder start_menu root other_root user_file; do
    dir=$(unix_path "$folder")
    # cmd's start passes the line as it stands (NSIS wants /D= last and
    # unquoted) and waits for the installer.
    given=$([ "$how" = given ] && echo " /D=$folder" || true)
    run_wine cmd /c "start /wait \"\" \"Z:${setup//\//\\}\" /S /$mode$given" ||
        { show_log; fail "$mode: the installer failed"; }
    [ -d "$dir" ] || fail "$mode: nothing installed in $folder"
    diff <(sorted_list; echo uninstall.exe) <(files_in "$dir" | LC_ALL=C sort) ||
        fail "$mode: the install folder does not hold exactly the listed files and uninstall.exe"
    while read -r f; do
        cmp "$dir/$f" "$portable/$f" || fail "$mode: installed $f differs from the archive's"
    done <"$listed"

    # the entries stand in a folder of the program's own
    menu=$drive_c/${start_menu//\*/$wine_user}/$name
    shortcut=$menu/$name.lnk
    [ -f "$shortcut" ] || fail "$mode: no Start menu entry $start_menu/$name/$name.lnk"
    target=$([ -n "$programs" ] && echo tarvel-repair.exe || echo tarvel-repair-guide.html)
    strings -a -e l "$shortcut" | grep -qF "$target" || fail "$mode: the Start menu entry does not start $target"
    if [ -n "$programs" ]; then
        strings -a -e l "$shortcut" | grep -qiE '(%USERPROFILE%|users).*\\Documents$' ||
            fail "$mode: the Start menu entry does not start the program in the user's Documents"
    fi
    guide_shortcut=$menu/$guide_entry.lnk
    [ -f "$guide_shortcut" ] || fail "$mode: no Start menu entry $start_menu/$name/$guide_entry.lnk"
    strings -a -e l "$guide_shortcut" | grep -qF tarvel-repair-guide-ru.html ||
        fail "$mode: the Start menu entry $guide_entry does not open tarvel-repair-guide-ru.html"
    check_shortcut=$menu/$check_name.lnk
    if grep -qx 'tarvel-check.exe' "$listed"; then
        [ -f "$check_shortcut" ] || fail "$mode: no Start menu entry $start_menu/$name/$check_name.lnk"
        strings -a -e l "$check_shortcut" | grep -qF tarvel-check.exe ||
            fail "$mode: the Start menu entry $check_name does not start tarvel-check.exe"
        strings -a -e l "$check_shortcut" | grep -qiE '(%USERPROFILE%|users).*\\Documents$' ||
            fail "$mode: the Start menu entry $check_name does not start the program in the user's Documents"
    fi

    entry=$(registry_entry "$root")
    icon=$([ -n "$programs" ] && echo tarvel-repair.exe || echo tarvel-repair-cli.exe)
    for line in "\"DisplayName\"=\"$name\"" "\"DisplayVersion\"=\"$version\"" \
                '"Publisher"="Tarvel Repair Project"' \
                "\"DisplayIcon\"=\"${folder//\\/\\\\}\\\\$icon,0\"" \
                "\"UninstallString\"=\"\\\"${folder//\\/\\\\}\\\\uninstall.exe\\\" /$mode\""; do
        grep -qxF "$line" <<<"$entry" || fail "$mode: $root uninstall entry lacks $line: $entry"
    done
    [ -z "$(registry_entry "$other_root")" ] || fail "$mode: an uninstall entry under $other_root too"

    check_repairs "$dir/examples" "$dir"
    check_guides "$dir" "$dir"
    [ "$how" = given ] || CMD=$wine check_guide_lines "$dir"
    if [ -n "$programs" ]; then check_window "$dir"; fi
    [ -z "$(ls -A "$dir/examples" | grep -v -x -e expected -e image.001 -e image.bak -e struct.old -e other.dbf -e other.mdx)" ] ||
        fail "$mode: running the programs left files in the install folder"

    [ -z "$user_file" ] || echo "the user's own" >"$dir/$user_file"
    run_wine "$dir/uninstall.exe" /S || { show_log; fail "$mode: the uninstaller failed"; }
    wineserver -w    # the uninstaller goes on in a copy of itself
    if [ -n "$user_file" ]; then
        [ -f "$dir/$user_file" ] || fail "$mode: the uninstaller removed the user's own $user_file"
        [ "$(files_in "$dir")" = "$user_file" ] || fail "$mode: after uninstalling, the folder holds $(files_in "$dir" | tr '\n' ' ')"
        [ -z "$(find "$dir" -mindepth 1 -type d)" ] || fail "$mode: empty folders left: $(find "$dir" -mindepth 1 -type d)"
    else
        [ ! -e "$dir" ] || fail "$mode: the install folder is still there: $(files_in "$dir" | tr '\n' ' ')"
    fi
    [ ! -e "$shortcut" ] || fail "$mode: the Start menu entry is still there"
    [ ! -e "$guide_shortcut" ] || fail "$mode: the Start menu entry $guide_entry is still there"
    [ ! -e "$check_shortcut" ] || fail "$mode: the Start menu entry $check_name is still there"
    [ ! -e "$menu" ] || fail "$mode: the Start menu folder $name is still there"
    [ -z "$(registry_entry "$root")" ] || fail "$mode: the uninstall entry is still there"
    echo "$mode: installed, run and uninstalled in order"
done <<'EOF'
AllUsers|default|C:\Program Files\Tarvel Repair|ProgramData/Microsoft/Windows/Start Menu/Programs|HKLM|HKCU|
CurrentUser|given|C:\users\Иван Петров\Мои программы\Tarvel Repair|users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs|HKCU|HKLM|мой список.txt
EOF

# The portable copy runs where it was unpacked.
out=$("$wine" "$portable/tarvel-repair-cli.exe" --version </dev/null 2>>"$log" | tr -d '\r') ||
    { show_log; fail "the unpacked CLI did not run"; }
[ "$out" = "tarvel-repair-cli $version" ] || fail "the unpacked CLI says '$out'"
check_repairs "$portable/examples" "$portable"
check_guides "$portable" "$portable"
echo "installer $package-setup.exe and archive $package.zip in order"
