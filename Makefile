# Thin wrapper over CMake presets. `make run` plays, `make test` runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build/release

.PHONY: all deps build run test test-asan bench service clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: build
	@scripts/bench.sh

service: deps
	@cd service && npm start

clean:
	rm -rf build
