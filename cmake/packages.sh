#!/usr/bin/env bash
# The Debian packages that the build needs, listed once: the Makefile asks for those of what
# it is about to build, .ci/run for all of them with its own tools.
#
#   packages.sh list GROUP      the packages of GROUP, one a line
#   packages.sh ensure GROUP    installs those of GROUP that are missing when run as root
#                               (updating the package lists when apt cannot find one), else
#                               prints the one command that installs them and fails
#   packages.sh tests           ON when the tests can be configured here, else OFF
#
# GROUP is programs (what building the programs needs), tests (that and what the test
# suite needs) or ci (that and the tools of the checks in .ci/run). Where dpkg is not there
# (not Debian), nothing is checked: the build says what it lacks.
set -euo pipefail

programs=(make cmake g++ pkg-config libncurses-dev libarchive-dev)
tests=(libgtest-dev libgmock-dev tmux groff-base man-db bash-completion python3 strace)
ci=(git libbenchmark-dev clang-format clang-tidy dpkg-dev debhelper lintian mmdebstrap)

group() {
    case $1 in
    programs) printf '%s\n' "${programs[@]}" ;;
    tests) printf '%s\n' "${programs[@]}" "${tests[@]}" ;;
    ci) printf '%s\n' "${programs[@]}" "${tests[@]}" "${ci[@]}" ;;
    *)
        echo "packages.sh: no group $1 (programs, tests or ci)" >&2
        exit 2
        ;;
    esac
}

# Those of the packages named that are not installed, one a line.
missing() {
    local installed
    installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null |
        sed -n 's/^ii  *//p' || true)
    local p
    for p in "$@"; do
        grep -qxF -- "$p" <<<"$installed" || printf '%s\n' "$p"
    done
}

ensure() {
    command -v dpkg-query >/dev/null || return 0
    local wanted lacking
    mapfile -t wanted < <(group "$1")
    mapfile -t lacking < <(missing "${wanted[@]}")
    ((${#lacking[@]})) || return 0
    if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
        echo "make: the build needs Debian packages that are not installed; install them with" >&2
        echo "    sudo apt-get install ${lacking[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    echo "make: installing ${lacking[*]}" >&2
    # A fresh system has no package lists yet, and an old list may lack a package: apt
    # finds it after an update.
    apt-get install -y "${lacking[@]}" ||
        { apt-get update && apt-get install -y "${lacking[@]}"; }
}

tests_configurable() {
    if command -v dpkg-query >/dev/null && [ -n "$(missing "${tests[@]}")" ]; then
        echo "make: the test packages are not all installed, so the tests are left out" \
            "(make check asks for them)" >&2
        echo OFF
    else
        echo ON
    fi
}

case ${1:-} in
list) group "${2:-}" ;;
ensure) group "${2:-}" >/dev/null && ensure "$2" ;;
tests) tests_configurable ;;
*)
    echo "usage: $0 list GROUP | ensure GROUP | tests" >&2
    exit 2
    ;;
esac
