# Shared checks of an installed tree (sourced by the install checks).

fail() { echo "FAIL: $*" >&2; exit 1; }

# need PROGRAM...: fails at once, naming the first program that is missing.
need() {
    local program
    for program in "$@"; do
        command -v "$program" >/dev/null || fail "$program not found: run scripts/setup.sh"
    done
}

# png_size FILE: prints "WIDTHxHEIGHT" of a PNG file, or fails when FILE is
# not a PNG.
png_size() {
    local signature
    signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "$1 is not a PNG file"
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    echo "${w}x${h}"
}

# The window programs, each with its menu entry, icon and manual page.
window_programs="tarvel-repair tarvel-check"

# check_layout PREFIX: the programs, the menu entries and the theme icons.
check_layout() {
    local prefix=$1
    local bins
    bins=$(cd "$prefix/bin" && ls | tr '\n' ' ')
    [ "$bins" = "tarvel-check tarvel-repair tarvel-repair-cli " ] || fail "bin/ holds '$bins', not just the three programs"
    for p in tarvel-check tarvel-repair tarvel-repair-cli; do
        [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"
    done

    local entries
    entries=$(cd "$prefix/share/applications" && ls | tr '\n' ' ')
    [ "$entries" = "tarvel-check.desktop tarvel-repair.desktop " ] || fail "share/applications holds '$entries'"
    local program name
    while IFS='|' read -r program name; do
        local desktop=$prefix/share/applications/$program.desktop
        for line in "Exec=sh -c \"cd && exec $program\"" "Icon=$program" 'Type=Application' "Name=${name%%/*}" "Name[ru]=${name#*/}"; do
            grep -qxF "$line" "$desktop" || fail "desktop entry $program.desktop lacks '$line'"
        done
        if command -v desktop-file-validate >/dev/null; then
            # Hints count too: they point at menus that would list the program twice.
            local verdict
            verdict=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$verdict" ] ||
                fail "desktop entry $program.desktop does not validate: $verdict"
        else
            echo "note: desktop-file-validate not found, entry checked by its keys only"
        fi
    done <<'EOF'
tarvel-repair|Tarvel data repair/Ремонт данных Тарвела
tarvel-check|Tarvel data check/Проверка данных Тарвела
EOF

    check_docs "$prefix"

    for size in 16 32 48 64 128 256; do
        local icons
        icons=$(cd "$prefix/share/icons/hicolor/${size}x${size}/apps" && ls | tr '\n' ' ')
        [ "$icons" = "tarvel-check.png tarvel-repair.png " ] || fail "the ${size}x${size} icons are '$icons'"
        for program in $window_programs; do
            local icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$program.png
            [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
        done
    done
    ! cmp -s "$prefix/share/icons/hicolor/32x32/apps/tarvel-check.png" \
             "$prefix/share/icons/hicolor/32x32/apps/tarvel-repair.png" || fail "the check's icon is the repair's"
}

# check_docs PREFIX: the manual pages, the copyright file, the changelog and
# the sample data, compressed where Debian has them compressed.
check_docs() {
    local prefix=$1 doc=$1/share/doc/tarvel-repair
    local pages
    pages=$(cd "$prefix/share/man/man1" && ls | tr '\n' ' ')
    [ "$pages" = "tarvel-check.1.gz tarvel-repair-cli.1.gz tarvel-repair.1.gz " ] || fail "share/man/man1 holds '$pages'"
    for page in tarvel-check tarvel-repair tarvel-repair-cli; do
        local file=$prefix/share/man/man1/$page.1.gz
        [ -f "$file" ] || fail "no manual page share/man/man1/$page.1.gz"
        gzip -t "$file" || fail "$file is not gzip data"
        zcat "$file" | grep -q '^\.SH "\?EXIT STATUS' || fail "manual page of $page has no EXIT STATUS"
        if command -v man >/dev/null; then
            local warnings
            warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
            [ -z "$warnings" ] || fail "manual page of $page: $warnings"
        fi
    done
    # The pages list the options of the programs' help, the subcommands' too.
    local -A options=([tarvel-repair]="--help --version -style -platform"
                      [tarvel-check]="--help --version -style -platform"
                      [tarvel-repair-cli]="--version --image --backup --old-struct --table --attribute --json")
    for page in "${!options[@]}"; do
        local text
        text=$(zcat "$prefix/share/man/man1/$page.1.gz")
        for option in ${options[$page]}; do
            grep -qF -- "\fB${option//-/\\-}\fR" <<<"$text" || fail "manual page of $page lacks $option"
        done
    done

    [ -f "$doc/copyright" ] || fail "no share/doc/tarvel-repair/copyright"
    head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "copyright file is not in the machine-readable format"
    for text in 'Permission is hereby granted' 'CLI11' 'Qt 6' 'nlohmann/json'; do
        grep -qF "$text" "$doc/copyright" || fail "copyright file lacks '$text'"
    done
    gzip -t "$doc/changelog.gz" || fail "no gzip changelog in share/doc/tarvel-repair"
    for f in image.001 image.bak struct.old other.dbf other.mdx expected/restore-backup/image.001.new; do
        [ -f "$doc/examples/$f" ] || fail "sample data lacks examples/$f"
    done
    check_man_examples "$prefix"
}

# check_man_examples PREFIX: the CLI page's EXAMPLES, run as printed on a
# copy of the installed sample data, print what the page says they print,
# and leave the results that examples/expected holds.
check_man_examples() {
    local prefix work
    prefix=$(cd "$1" && pwd)
    local doc=$prefix/share/doc/tarvel-repair
    work=$(mktemp -d)
    local examples
    examples=$(zcat "$prefix/share/man/man1/tarvel-repair-cli.1.gz" | sed -n '/^\.SH "\?EXAMPLES/,/^\.SH/p')
    local script
    script=$(sed -n '/^\.nf/,/^\.fi/{/^\.[nf][fi]/d;p}' <<<"$examples" |
             sed -e 's/\\-/-/g' -e 's/\\e$/\\/' \
                 -e "s|/usr/share/doc/tarvel-repair|$doc|g" -e "s|/tmp/demo|$work/demo|g" \
                 -e "s|^tarvel-repair-cli |\"$prefix/bin/tarvel-repair-cli\" |")
    [ -n "$script" ] || fail "manual page of tarvel-repair-cli has no example commands"
    local out
    out=$(bash -e -c "$script" 2>&1) || { rm -rf "$work"; fail "the manual page's examples failed: $out"; }
    # Each quoted output in the prose, such as "Fixed: 9".
    local said
    while IFS= read -r said; do
        grep -qxF -- "$said" <<<"$out" || { rm -rf "$work"; fail "the manual page's examples do not print '$said'"; }
    done < <(grep -o '^\.RB \\(dq "[^"]*" \\(dq' <<<"$examples" | sed -e 's/^\.RB \\(dq "//' -e 's/" \\(dq$//' -e 's/\\-/-/g')
    cmp -s "$work/demo/image.001.new" "$doc/examples/expected/restore-table/image.001.new" &&
        cmp -s "$work/demo/struct.new" "$doc/examples/expected/rebuild-struct-old/struct.new" ||
        { rm -rf "$work"; fail "the manual page's examples do not give the results in examples/expected"; }
    rm -rf "$work"
}

# check_stripped PREFIX: the programs carry no symbol table or debug data.
check_stripped() {
    command -v readelf >/dev/null || { echo "note: readelf not found, stripping not checked"; return 0; }
    for p in tarvel-check tarvel-repair tarvel-repair-cli; do
        local sections
        sections=$(readelf -SW "$1/bin/$p" | { grep -oE '\.(symtab|debug_[a-z]+)' || true; } | sort -u | tr '\n' ' ')
        [ -z "$sections" ] || fail "bin/$p is not stripped: it has $sections"
    done
}

# check_no_build_paths PREFIX BUILD SOURCE: the installed programs do not look
# for libraries in the build or source tree.
check_no_build_paths() {
    local prefix=$1 build=$2 source=$3
    command -v readelf >/dev/null || { echo "note: readelf not found, run paths not checked"; return 0; }
    for p in tarvel-check tarvel-repair tarvel-repair-cli; do
        local paths
        paths=$(readelf -d "$prefix/bin/$p" | grep -E 'R(UN)?PATH' || true)
        case "$paths" in
            *"$build"* | *"$source"*) fail "bin/$p keeps a run path into the build: $paths" ;;
        esac
    done
}

# isolated BUILD SOURCE COMMAND...: runs COMMAND with the build and source
# trees covered by empty folders, where a private mount namespace can be had;
# elsewhere runs it as it is and says so.
isolated() {
    local build=$1 source=$2
    shift 2
    if unshare -rm true 2>/dev/null; then
        unshare -rm bash -c 'for d in "$1" "$2"; do
                                 [ -d "$d" ] && { mount -t tmpfs none "$d" || exit 97; }
                             done
                             shift 2; exec "$@"' isolated "$build" "$source" "$@"
    else
        echo "note: no private mount namespace here, build tree left in place" >&2
        "$@"
    fi
}

# check_programs_start PREFIX BUILD SOURCE VERSION: the CLI tells its version
# and the window stays up, both without the build and source trees.
check_programs_start() {
    local prefix=$1 build=$2 source=$3 version=$4
    local out
    out=$(isolated "$build" "$source" "$prefix/bin/tarvel-repair-cli" --version) ||
        fail "installed tarvel-repair-cli --version failed: $out"
    [ "$out" = "tarvel-repair-cli $version" ] || fail "tarvel-repair-cli --version says '$out', the package is $version"

    # A window has no way to end by itself: it must still be running after
    # a second, then it is stopped.
    local log program
    log=$(mktemp)
    for program in $window_programs; do
        isolated "$build" "$source" env QT_QPA_PLATFORM=offscreen bash -c '
            "$1" 2>"$2" & pid=$!
            sleep 1
            kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "window ended early with status $?" >>"$2"; exit 1; }
            kill "$pid"; wait "$pid" 2>/dev/null; exit 0' window "$prefix/bin/$program" "$log" ||
            { cat "$log" >&2; rm -f "$log"; fail "installed $program did not stay up"; }
    done
    rm -f "$log"
}
