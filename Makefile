# Thin wrapper over CMake presets. `make run` plays, `make test` runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build/release

.PHONY: all deps build run test test-asan test-tsan lint bench service clean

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

# Thread sanitizer on the net and core suites only (build/tsan).
test-tsan: deps
	@scripts/test-tsan.sh

# clang-format, clang-tidy and eslint on what changed: `make lint BASE=origin/main`, default the
# last commit and the working tree.
lint: deps
	@cmake --preset release >/dev/null
	@scripts/lint.sh $(BASE)

bench: build
	@scripts/bench.sh

service: deps
	@cd service && npm start -- --zelto-bin "$(abspath $(BUILD))/bin/zelto"

clean:
	rm -rf build
