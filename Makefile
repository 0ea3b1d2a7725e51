# The two commands of the README: `make play` and `make test`. Both install missing packages first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test test-fast test-clock deps build build-game build-asan bench clean

# The tests that start the game executable. The rest run in-process on a hand-set clock; these read
# the real one, so `make test` runs them again at every moment of tools/test-clock.sh.
GAME_RUN_TESTS := ^(CommandLineRunTest|DataFolderRunTest|DataFolderGuard|CrashHarness)\.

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
# then the tests that start the game at each moment of the clock that tools/test-clock.sh lists.
test: build build-asan
	ctest --test-dir build/dev --output-on-failure -j $(JOBS) --timeout 300
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/asan --output-on-failure -j $(JOBS) --timeout 900
	tools/test-clock.sh -j $(JOBS) --timeout 300 -R '$(GAME_RUN_TESTS)'

# The normal build's tests only (quicker while working).
test-fast: build
	ctest --test-dir build/dev --output-on-failure -j $(JOBS) --timeout 300

# The whole normal build's tests at each of those moments (a weekend, midnights, the nights the clocks
# change, far-off time zones), under libfaketime.
test-clock: build
	tools/test-clock.sh -j $(JOBS) --timeout 300

bench: build
	@for b in build/dev/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
