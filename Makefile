# The two set-up commands of the README: `make run` and `make test`.
# Both install what they need first (scripts/install-deps.sh, idempotent).

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
CMAKE_ARGS ?=
# make fuzz: seconds per harness; make soak: minutes of random runs, from a seed of the clock.
FUZZ_SECONDS ?= 300
SOAK_MINUTES ?= 10
SOAK_SEED    ?= $(shell date +%s)

.PHONY: all deps configure build test test-main test-asan test-fuzz test-loaded fuzz fuzz-build soak run bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

test: test-main test-asan test-fuzz

test-main: build
	@ctest --test-dir $(BUILD) --no-tests=error --output-on-failure -j $$(nproc)

# The core, the windows and the sound-server tests again, under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer (suppressions in tests/sanitizers/lsan.supp).
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELAR_SANITIZE=ON -DVELAR_BUILD_UI=ON \
	    -DVELAR_BUILD_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(ASAN_BUILD)
	@ctest --test-dir $(ASAN_BUILD) --no-tests=error --output-on-failure -j $$(nproc)

# Every fuzz harness for about 20 seconds: an input that breaks a reader fails the run.
test-fuzz: fuzz-build
	@FUZZ_SEED=1 bash tests/fuzz/run.sh $(FUZZ_BUILD) 20

fuzz: fuzz-build
	@bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELAR_FUZZ=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(FUZZ_BUILD)

# The main and the sanitizer suites ten times each on two cores kept busy by stress-ng
# (LOADED_CORES, two of them; build both first: make test).
LOADED_CORES ?= 0,1
test-loaded:
	@bash scripts/loaded-test.sh $(BUILD) $(LOADED_CORES) 10 && bash scripts/loaded-test.sh $(ASAN_BUILD) $(LOADED_CORES) 10

# Random editing runs seed after seed (make test runs one fixed seed).
soak: build
	@$(BUILD)/bin/velar_soak --seed $(SOAK_SEED) --minutes $(SOAK_MINUTES)

# The editor and the command-line tool only: the tests and benches are make test's.
run: configure
	@cmake --build $(BUILD) --target velar-studio velar velar-deck
	@bash scripts/run-demo.sh $(BUILD)

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
