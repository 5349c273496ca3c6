#!/usr/bin/env bash
# make deb: the Debian package, built by dpkg-buildpackage from a clean copy of the tree so
# that the working tree gets none of the package build's files, and left with the
# -dbgsym package and the .changes and .buildinfo files in OUT.
#
#   make_deb.sh OUT JOBS
#
# The tools and the build dependencies that debian/control lists are installed first when
# they are missing (which needs root).
set -euo pipefail
cd "$(dirname "$0")/.."

out=$1
jobs=${2:-2}

as_root_install() {
    if [ "$(id -u)" != 0 ]; then
        echo "make deb: missing $*; install them (as root), or run make deb as root" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    "$@" || { apt-get update && "$@"; }
}

if ! command -v dpkg-buildpackage >/dev/null || ! command -v dpkg-checkbuilddeps >/dev/null; then
    as_root_install apt-get install -y dpkg-dev
fi
if ! dpkg-checkbuilddeps debian/control 2>/dev/null; then
    as_root_install apt-get build-dep -y ./
fi

version=$(dpkg-parsechangelog -S Version)
mkdir -p "$out"
out=$(cd "$out" && pwd)
src=$out/src/tindral-$version
rm -rf "$out/src"
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$src"
else
    tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$src"
fi

(cd "$src" && dpkg-buildpackage -us -uc -b -J"$jobs")

rm -f "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
mv "$out"/src/*.deb "$out"/src/*.changes "$out"/src/*.buildinfo "$out"/
rm -rf "$out/src"
echo "make deb: the packages are in $out:"
ls "$out"
