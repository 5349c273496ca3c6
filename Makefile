# Thin wrapper over CMake: build, run, check, install, uninstall.
BUILD   ?= build
PREFIX  ?= /usr/local
DESTDIR ?=
# Where make deb leaves the Debian packages.
DEB_DIR ?= build-deb
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
# The bundled database that make run browses: spelling (keyed by spelling) or sound.
DB      ?= spelling

# The recipes take every path from the environment, quoted, so that a path may hold blanks,
# quotes or any other character.
export BUILD PREFIX DESTDIR DEB_DIR

.PHONY: all configure build run check install uninstall deb clean

all: build

# The Debian packages of what is asked for (the test suite's too for make check) are
# installed first when missing: by this run as root, else by the command it prints. The
# tests are configured when their packages are there. The prefix is configured only when
# one is given: make install PREFIX=... alone copies the build into that prefix and
# rebuilds nothing.
configure:
	@cmake/packages.sh ensure $(if $(filter check,$(MAKECMDGOALS)),tests,programs)
	tests=$$(cmake/packages.sh tests) && cmake -S . -B "$$BUILD" -DCMAKE_BUILD_TYPE=Release \
	    -DTINDRAL_TESTS=$$tests \
	    $(if $(filter command line environment,$(origin PREFIX)),-DCMAKE_INSTALL_PREFIX="$$PREFIX") >/dev/null

build: configure
	cmake --build "$$BUILD" -j $(JOBS)

DB_DIR_spelling = sample
DB_DIR_sound    = sound

run: configure
	@test -n "$(DB_DIR_$(DB))" || { echo "make run: DB is spelling or sound, not $(DB)" >&2; exit 2; }
	cmake --build "$$BUILD" -j $(JOBS) --target programs
	cd "$$BUILD/$(DB_DIR_$(DB))" && ../tindral

check: build
	ctest --test-dir "$$BUILD" --output-on-failure -j $(JOBS)

# Whoever owns the build folder brings it up to date first; anyone else, such as root in a
# contributor's tree, only copies what is built, so that nothing of the build becomes theirs.
install:
	@if [ ! -e "$$BUILD/CMakeCache.txt" ]; then \
	    if [ -O . ]; then $(MAKE) --no-print-directory build; \
	    else echo "make install: nothing is built in $$BUILD; run make first as the owner of this tree" >&2; exit 1; fi; \
	elif [ -O "$$BUILD" ]; then cmake --build "$$BUILD" -j $(JOBS); \
	fi
	cmake/install_manifest.sh install "$$BUILD" "$$PREFIX"

# Removes what make install put under DESTDIR and PREFIX, by the list it left there.
uninstall:
	cmake/install_manifest.sh uninstall "$$PREFIX"

# The Debian package, with its -dbgsym package, in DEB_DIR.
deb:
	cmake/make_deb.sh "$$DEB_DIR" $(JOBS)

clean:
	rm -rf "$$BUILD"
