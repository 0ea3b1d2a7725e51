# The two commands of the README: `make play` and `make test`. Both install missing packages first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test test-fast test-clock deps build build-game build-asan bench clean web serve-web test-web bench-web

# The tests that start the game executable. The rest run in-process on a hand-set clock; these read
# the real one, so `make test` runs them again at every moment of tools/test-clock.sh.
GAME_RUN_TESTS := ^(CommandLineRunTest|DataFolderRunTest|DataFolderGuard|BalanceRunTest)\.

deps:
	@tools/deps.sh

build: deps
	@cmake --preset dev -G Ninja >/dev/null
	@cmake --build build/dev -j $(JOBS)

# The game alone: what `make play` needs, without the tests, benchmarks and tools.
build-game: deps
	@cmake --preset dev -G Ninja >/dev/null
	@cmake --build build/dev -j $(JOBS) --target tollvane

build-asan: deps
	@cmake --preset asan -G Ninja >/dev/null
	@cmake --build build/asan -j $(JOBS)

play: build-game
	build/dev/tollvane $(ARGS)

# Every test in the normal build, then again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the tests that start the game at each moment of the clock that tools/test-clock.sh lists,
# then the browser build's tests. A test that fails is run once more before the run counts it as
# failed, and the output keeps both tries: a fault fails twice, a one-off hiccup of a shared machine
# (a GL test once failed on a loaded two-core runner and never again in hundreds of runs) does not
# throw away the whole run.
RETRY := --repeat until-pass:2
test: build build-asan web
	ctest --test-dir build/dev --output-on-failure -j $(JOBS) --timeout 300 $(RETRY)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/asan --output-on-failure -j $(JOBS) --timeout 900 $(RETRY)
	tools/test-clock.sh -j $(JOBS) --timeout 300 -R '$(GAME_RUN_TESTS)'
	tools/web/test.sh

# The normal build's tests only (quicker while working).
test-fast: build
	ctest --test-dir build/dev --output-on-failure -j $(JOBS) --timeout 300

# The browser build in build/web (index.html, tollvane.js, .wasm, .data). Installs emscripten and
# chromium when missing and builds SDL2 and SQLite for it once, into a cache outside the clone.
# ccache, where installed, keeps its objects outside the clone too (a fresh clone rebuilds in seconds).
WEB_LAUNCHER := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
web: deps
	@prefix="$$(tools/web/deps.sh)" && \
	  TOLLVANE_WEB_DEPS="$$prefix" cmake --preset web -G Ninja $(WEB_LAUNCHER) >/dev/null && \
	  CCACHE_BASEDIR="$(CURDIR)" cmake --build build/web -j $(JOBS)

# Serves build/web to this machine and the local network (a phone on the same Wi-Fi); PORT=8080.
serve-web: web
	@node tools/web/serve.mjs build/web --host 0.0.0.0 --port $${PORT:-8080}

# The browser tests on their own (also part of `make test`).
test-web: web build
	@tools/web/test.sh

# Main-thread milliseconds per frame in the page at 1280x720 and 780x1688, beside the native frame.
bench-web: web build
	@tools/web/test.sh --bench

# The whole normal build's tests at each of those moments (a weekend, midnights, the nights the clocks
# change, far-off time zones), under libfaketime.
test-clock: build
	tools/test-clock.sh -j $(JOBS) --timeout 300

bench: build
	@for b in build/dev/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
