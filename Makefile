# Thin wrapper over CMake: build, run, check, install.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
# The bundled database that make run browses: spelling (keyed by spelling) or sound.
DB      ?= spelling

.PHONY: all configure build run check install clean

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

DB_DIR_spelling = sample
DB_DIR_sound    = sound

run: configure
	@test -n "$(DB_DIR_$(DB))" || { echo "make run: DB is spelling or sound, not $(DB)" >&2; exit 2; }
	cmake --build $(BUILD) -j $(JOBS) --target programs
	cd $(BUILD)/$(DB_DIR_$(DB)) && ../tindral

check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
