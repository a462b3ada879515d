# Thin wrapper over CMake presets. `make run` and `make test` install what they need first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: all deps deps-run linux win32 run test test-linux test-win32 bench clean format
.PHONY: install package sanitize fuzz soak

all: linux win32

deps:
	@bash tools/install-deps.sh all

deps-run:
	@bash tools/install-deps.sh run

linux: deps-run
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux -j $(JOBS)

win32: deps
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j $(JOBS)

# The program alone (no tests, no benchmarks), in its own build folder.
run: deps-run
	@cmake --preset linux-run >/dev/null
	@cmake --build --preset linux-run -j $(JOBS)
	@ORVANE_PROGRAM=build/linux-run/orvane bash tools/run-linux.sh

test: deps
	@$(MAKE) --no-print-directory linux win32 sanitize
	@bash tools/run-tests.sh

bench: deps
	@$(MAKE) --no-print-directory linux win32
	@bash bench/run.sh

# The Linux program and its desktop files under $(PREFIX) (and $(DESTDIR), if set).
PREFIX ?= /usr/local
install: linux
	@DESTDIR="$(DESTDIR)" cmake --install build/linux --prefix "$(PREFIX)"

# The Debian package, the Windows zip and MSI (with its winget manifest), into build/package/.
package: deps
	@$(MAKE) --no-print-directory linux win32
	@cmake --build --preset linux --target package
	@cmake --build --preset win32 --target package orvane_msi

# The core, the simulated machine and the Linux OS code with their tests, the fuzz corpora
# and the short randomized run, under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each (`make fuzz FUZZ_SECONDS=600`).
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target fuzz_targets -j $(JOBS)
	@bash tools/run-fuzz.sh $(FUZZ_SECONDS)

# The full randomized run, under the sanitizers; SOAK_SEED replays a run, SOAK_EVENTS sizes it.
SOAK_EVENTS ?= 100000
soak: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize --target orvane_soak -j $(JOBS)
	@build/sanitize/tests/soak/orvane_soak --events $(SOAK_EVENTS) $(if $(SOAK_SEED),--seed $(SOAK_SEED))

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
