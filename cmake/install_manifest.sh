#!/usr/bin/env bash
# make install and make uninstall. An install is cmake --install of a finished build into
# DESTDIR and PREFIX, and leaves in the prefix a manifest of every file it put there, with
# its checksum, and of every folder it made; uninstall removes those files that are still
# what the install wrote, then those of the folders that are empty. Each prefix (under each
# DESTDIR) so keeps its own list, which survives the build folder.
#
#   install_manifest.sh install BUILD PREFIX
#   install_manifest.sh uninstall PREFIX
#
# DESTDIR comes from the environment. The manifest has one entry a line:
#   dir PATH            a folder that the install made
#   file SHA256 PATH    a regular file, with the SHA-256 of its bytes
#   link SHA256 PATH    a symbolic link, with the SHA-256 of its target
set -euo pipefail

manifest_path=share/tindral/install-manifest
stage=
trap 'if [ -n "$stage" ]; then rm -rf "$stage"; fi' EXIT

# Path $1 made absolute and plain (no ., .. or doubled slash), links left as they are.
absolute() { realpath -m -s -- "$1"; }

# The folders from $1 upwards that do not exist yet, one a line.
missing_above() {
    local d=$1
    while [ "$d" != / ] && [ ! -e "$d" ]; do
        printf '%s\n' "$d"
        d=$(dirname "$d")
    done
}

# The manifest entry of what is at path $1 now: empty for a folder or a special file.
describe() {
    if [ -L "$1" ]; then
        printf 'link %s %s' "$(readlink -- "$1" | sha256sum | cut -d' ' -f1)" "$1"
    elif [ -f "$1" ]; then
        printf 'file %s %s' "$(sha256sum <"$1" | cut -d' ' -f1)" "$1"
    fi
}

# Splits the manifest entry $1 into kind, sum (empty for a folder) and path; fails for a
# line that install does not write.
parse() {
    case $1 in
    "dir /"*)
        kind=dir sum= path=${1#dir }
        ;;
    "file "* | "link "*)
        kind=${1%% *}
        local rest=${1#* }
        sum=${rest%% *} path=${rest#* }
        [[ $sum =~ ^[0-9a-f]{64}$ && $path == /* ]]
        ;;
    *) return 1 ;;
    esac
}

install() {
    local build=$1 prefix destdir root
    prefix=$(absolute "$2")
    destdir=${DESTDIR:-}
    if [ -n "$destdir" ]; then destdir=$(absolute "$destdir"); fi
    root=$destdir$prefix
    # What the install will put where, known beforehand from a staged copy: the folders
    # that are not there yet are the ones this install makes.
    stage=$(mktemp -d)
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
    local made files
    mapfile -t made < <(
        missing_above "$root"
        (cd "$stage$prefix" && find . -mindepth 1 -type d) | while IFS= read -r d; do
            [ -d "$root/${d#./}" ] || printf '%s\n' "$root/${d#./}"
        done
    )
    mapfile -t files < <(cd "$stage$prefix" && find . ! -type d | sed 's|^\./||')

    # A second install into the same prefix keeps what the first one made and wrote, and
    # what it writes again is listed as it is now.
    local -A entry=()
    local line kind sum path
    if [ -f "$root/$manifest_path" ]; then
        while IFS= read -r line; do
            if parse "$line"; then entry[$path]=$line; fi
        done <"$root/$manifest_path"
    fi
    DESTDIR=$destdir cmake --install "$build" --prefix "$prefix"
    for path in "${made[@]}"; do entry[$path]="dir $path"; done
    for path in "${files[@]}"; do
        line=$(describe "$root/$path")
        if [ -n "$line" ]; then entry[$root/$path]=$line; fi
    done
    printf '%s\n' "${entry[@]}" | LC_ALL=C sort >"$stage/listed"
    cp "$stage/listed" "$root/$manifest_path"
    chmod 644 "$root/$manifest_path"
    echo "-- Installed: $root/$manifest_path (what make uninstall removes)"
}

# Whether path $2 names something in the install root $1 (whose real path is $3) by no
# detour: no . or .. in it, no symbolic link among the folders on its way.
inside() {
    local root=$1 path=$2 real=$3
    case $path in "$root"/?*) ;; *) return 1 ;; esac
    local rel=${path#"$root"/}
    case /$rel/ in */../* | */./* | *//*) return 1 ;; esac
    local parent=$real
    case $rel in */*) parent=$real/${rel%/*} ;; esac
    [ "$(realpath -e -- "$(dirname -- "$path")" 2>/dev/null)" = "$parent" ]
}

leaves() { echo "make uninstall: leaves $1" >&2; }

uninstall() {
    local prefix destdir root manifest real
    prefix=$(absolute "$1")
    destdir=${DESTDIR:-}
    if [ -n "$destdir" ]; then destdir=$(absolute "$destdir"); fi
    root=$destdir$prefix
    manifest=$root/$manifest_path
    if [ ! -f "$manifest" ]; then
        echo "make uninstall: $manifest not found: make install put nothing under $root" >&2
        exit 1
    fi
    real=$(realpath -e -- "$root")
    local lines line kind sum path dirs=()
    mapfile -t lines <"$manifest"
    for line in "${lines[@]}"; do
        if ! parse "$line"; then
            leaves "what the manifest line \"$line\" names: the line is of no form that make install writes"
            continue
        fi
        if [ "$kind" = dir ]; then
            dirs+=("$path")
            continue
        fi
        if ! inside "$root" "$path" "$real"; then
            leaves "$path: not a path under $root"
        elif [ ! -e "$path" ] && [ ! -L "$path" ]; then
            : # gone already
        elif [ "$(describe "$path")" != "$line" ]; then
            leaves "$path: not the file that make install wrote there"
        else
            echo "-- Removing: $path"
            rm -f -- "$path"
        fi
    done
    echo "-- Removing: $manifest"
    rm -f -- "$manifest"
    # The folders deepest first, so that a folder emptied by its subfolders goes too; one
    # that holds anything else stays. A folder of the list is one in the install root, or
    # the root itself or a folder above it that the install made on its way there.
    printf '%s\n' "${dirs[@]}" | awk '{ print length($0) "\t" $0 }' | LC_ALL=C sort -rn |
        cut -f2- | while IFS= read -r path; do
        [ -n "$path" ] || continue
        if [ "$path" != "$root" ] && [ "${root#"$path"/}" = "$root" ] &&
            ! inside "$root" "$path" "$real"; then
            leaves "$path/: not a folder under $root"
        elif [ -L "$path" ]; then
            leaves "$path: a symbolic link, not the folder that make install made"
        elif [ ! -d "$path" ]; then
            :
        elif rmdir -- "$path" 2>/dev/null; then
            echo "-- Removing: $path/"
        else
            leaves "$path/: not empty"
        fi
    done
}

case ${1:-} in
install) install "$2" "$3" ;;
uninstall) uninstall "$2" ;;
*)
    echo "usage: $0 install BUILD PREFIX | uninstall PREFIX" >&2
    exit 2
    ;;
esac
