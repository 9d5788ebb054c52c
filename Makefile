# The two set-up commands of the README: `make run` and `make test`.
# Both install what they need first (scripts/install-deps.sh, idempotent).

BUILD      ?= build
ASAN_BUILD ?= build-asan
CMAKE_ARGS ?=

.PHONY: all deps configure build test test-main test-asan run bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

test: test-main test-asan

test-main: build
	@ctest --test-dir $(BUILD) --no-tests=error --output-on-failure -j $$(nproc)

# The core and the windows again, under AddressSanitizer and UndefinedBehaviorSanitizer.
# Leaks are checked in the core only: Qt and fontconfig keep caches until exit.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELAR_SANITIZE=ON -DVELAR_BUILD_UI=ON \
	    -DVELAR_BUILD_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(ASAN_BUILD)
	@ctest --test-dir $(ASAN_BUILD) --no-tests=error --output-on-failure -j $$(nproc) -L core
	@ASAN_OPTIONS=detect_leaks=0 ctest --test-dir $(ASAN_BUILD) --no-tests=error --output-on-failure -j $$(nproc) -L ui

run: build
	@bash scripts/run-demo.sh $(BUILD)

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
