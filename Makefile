# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD        ?= build
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 20
CMAKE_FLAGS  ?=
PREFIX       ?= /usr/local

WEB_BUILD    ?= build-web
WEB_PORT     ?= 8080
WORLD_PORT   ?= 8180
WINDOWS_BUILD ?= build-windows

.PHONY: run test test-sanitize build deps configure bench fuzz screenshots install package clean \
        web serve-web serve-world test-web windows test-windows

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd "$(BUILD)/game" && ./varnex

# The game, its data, launcher, icons, metainfo and man page under PREFIX (DESTDIR works too).
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same install under /usr: $(BUILD)/package/varnex_<version>_<arch>.deb
package: build
	cd $(BUILD) && cpack -G DEB

# Every test runs twice: in the normal build, then built with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any finding fails the run.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitize

test-sanitize: deps
	@cmake -S . -B build-sanitize -G Ninja -DVARNEX_SANITIZE=ON -DVARNEX_BENCH=OFF >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# Benchmarks build optimised in their own folder, so the test build keeps its settings.
bench: deps
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNEX_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-bench -j $(JOBS) --target varnex_bench varnex_present_bench varnex_startup_bench varnex varnex-sim varnex-server stage_game
	@scripts/measure-runs build-bench
	@scripts/measure-memory build-bench
	@scripts/measure-verify build-bench
	@scripts/measure-inactive-cpu build-bench
	@scripts/measure-present build-bench
	@scripts/bench-world build-bench 20 sqlite
	@scripts/bench-world build-bench 20 postgres
	build-bench/bench/varnex_bench

# libFuzzer targets, each run for FUZZ_SECONDS from its seed corpus.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVARNEX_FUZZ=ON -DVARNEX_TESTS=OFF \
	  -DVARNEX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

screenshots: build
	scripts/make-screenshots $(BUILD)

# The page: WEB_BUILD/ gets index.html, varnex.js, varnex.wasm and varnex.data (static files to
# put on any web server). The WebAssembly libraries are built once into a cache.
web: deps
	@prefix=$$(scripts/build-web-deps | tail -n 1) && \
	  export NODE_PATH=/usr/share/nodejs PKG_CONFIG_LIBDIR="$$prefix/lib/pkgconfig" && \
	  emcmake cmake -S . -B $(WEB_BUILD)/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_FIND_ROOT_PATH="$$prefix" -DVARNEX_WEB_PAGE_DIR="$(CURDIR)/$(WEB_BUILD)" >/dev/null && \
	  cmake --build $(WEB_BUILD)/cmake -j $(JOBS)

# Serves the page on this machine only: open http://localhost:$(WEB_PORT)/
serve-web: web
	@echo "Varnex: http://localhost:$(WEB_PORT)/"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

# The world table with the page from one origin, on this machine only: the table on
# http://localhost:$(WORLD_PORT)/, the page under /spielen/; the table's file is $(BUILD)/world.sqlite.
serve-world: web build
	@echo "Varnex: http://localhost:$(WORLD_PORT)/spielen/  table: http://localhost:$(WORLD_PORT)/"
	@"$(BUILD)/game/varnex-server" --listen 127.0.0.1:$(WORLD_PORT) --database "$(BUILD)/world.sqlite" \
	  --page "$(WEB_BUILD)" --uploads-per-hour 600

# The page in headless Chromium: menu, play, save, reload, resume.
test-web: web build
	tests/platform/web/run-browser-test $(WEB_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) build-fuzz build-sanitize build-bench $(WEB_BUILD)

# The 64-bit Windows game, cross-built with mingw-w64: WINDOWS_BUILD/game/Varnex.exe and
# varnex-sim.exe, and the portable zip WINDOWS_BUILD/Varnex-<version>-win64.zip. The Windows
# libraries are built once into a cache (scripts/build-windows-deps).
windows: deps
	@prefix=$$(scripts/build-windows-deps | tail -n 1) && \
	  cmake -S . -B $(WINDOWS_BUILD) -G Ninja --toolchain cmake/mingw64.cmake \
	    -DVARNEX_WINDOWS_PREFIX="$$prefix" -DCMAKE_BUILD_TYPE=Release -DVARNEX_BENCH=OFF >/dev/null && \
	  cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target varnex varnex-sim stage_game stage_fonts windows_zip

# The Windows build's tests, run by ctest under Wine in a Wine prefix of their own.
test-windows: windows
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@scripts/test-windows $(WINDOWS_BUILD)
