# The two commands of the README: `make play` and `make test`. Both install missing packages first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test deps build build-asan test-asan bench clean

deps:
	@tools/deps.sh

build: deps
	@cmake --preset dev -G Ninja >/dev/null
	@cmake --build build/dev -j $(JOBS)

build-asan: deps
	@cmake --preset asan -G Ninja >/dev/null
	@cmake --build build/asan -j $(JOBS)

play: build
	build/dev/tollvane $(ARGS)

test: build
	ctest --test-dir build/dev --output-on-failure -j $(JOBS) --timeout 300

test-asan: build-asan
	ctest --test-dir build/asan --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@for b in build/dev/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
