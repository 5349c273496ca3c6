#!/usr/bin/env bash
# make install and make uninstall. An install is cmake --install of a finished build into
# DESTDIR and PREFIX, and leaves in the prefix a manifest of every file it put there and
# every folder it made; uninstall removes those files, then those of the folders that are
# empty. Each prefix (under each DESTDIR) so keeps its own list, which survives the build
# folder.
#
#   install_manifest.sh install BUILD PREFIX
#   install_manifest.sh uninstall PREFIX
#
# DESTDIR comes from the environment.
set -euo pipefail

manifest_path=share/tindral/install-manifest
stage=
trap 'if [ -n "$stage" ]; then rm -rf "$stage"; fi' EXIT

absolute() {
    case $1 in
    /*) printf '%s' "$1" ;;
    *) printf '%s/%s' "$PWD" "$1" ;;
    esac
}

# The folders from $1 upwards that do not exist yet, one a line.
missing_above() {
    local d=$1
    while [ "$d" != / ] && [ ! -e "$d" ]; do
        printf 'dir %s\n' "$d"
        d=$(dirname "$d")
    done
}

install() {
    local build=$1 prefix root
    prefix=$(absolute "$2")
    root=${DESTDIR:-}$prefix
    # What the install will put where, known beforehand from a staged copy: the folders
    # that are not there yet are the ones this install makes.
    stage=$(mktemp -d)
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
    local listed=$stage/listed
    {
        missing_above "$root"
        (cd "$stage$prefix" && find . -mindepth 1 -type d) | while IFS= read -r d; do
            [ -d "$root/${d#./}" ] || printf 'dir %s\n' "$root/${d#./}"
        done
        (cd "$stage$prefix" && find . ! -type d) | while IFS= read -r f; do
            printf 'file %s\n' "$root/${f#./}"
        done
        printf 'file %s\n' "$root/$manifest_path"
        # A second install into the same prefix keeps what the first one made.
        if [ -f "$root/$manifest_path" ]; then cat "$root/$manifest_path"; fi
    } | LC_ALL=C sort -u >"$listed"

    DESTDIR=${DESTDIR:-} cmake --install "$build" --prefix "$prefix"
    cp "$listed" "$root/$manifest_path"
    chmod 644 "$root/$manifest_path"
    echo "-- Installed: $root/$manifest_path (what make uninstall removes)"
}

uninstall() {
    local prefix root manifest
    prefix=$(absolute "$1")
    root=${DESTDIR:-}$prefix
    manifest=$root/$manifest_path
    if [ ! -f "$manifest" ]; then
        echo "make uninstall: $manifest not found: make install put nothing under $root" >&2
        exit 1
    fi
    local lines
    mapfile -t lines <"$manifest"
    local line
    for line in "${lines[@]}"; do
        case $line in
        "file "*)
            if [ -f "${line#file }" ] || [ -L "${line#file }" ]; then
                echo "-- Removing: ${line#file }"
                rm -f -- "${line#file }"
            fi
            ;;
        esac
    done
    # The folders deepest first, so that a folder emptied by its subfolders goes too; one
    # that holds anything else stays.
    printf '%s\n' "${lines[@]}" | sed -n 's/^dir //p' | awk '{ print length($0) "\t" $0 }' |
        LC_ALL=C sort -rn | cut -f2- | while IFS= read -r d; do
        if [ -d "$d" ] && rmdir -- "$d" 2>/dev/null; then echo "-- Removing: $d/"; fi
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
