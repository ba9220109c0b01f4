# Two commands do all set-up on a fresh Debian machine: `make play` and `make test`.
BUILD ?= build
DEV_BUILD ?= build-dev
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 10
# Fuzz targets run at once; 0 runs them all together.
FUZZ_PARALLEL ?= 0
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps fuzz-deps play test tsan fuzz build dev bench format clean

deps:
	./scripts/install-deps

fuzz-deps:
	./scripts/install-deps fuzz

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./scripts/play $(BUILD)

# The tests run in the dev build, under AddressSanitizer and UBSan, warnings as errors.
$(DEV_BUILD)/build.ninja: | deps
	cmake -S . -B $(DEV_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYFALL_SANITIZE=ON -DKEYFALL_WERROR=ON $(CMAKE_FLAGS)

dev: deps $(DEV_BUILD)/build.ninja
	cmake --build $(DEV_BUILD) -j $(JOBS)

test: dev
	cd $(DEV_BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests where two threads meet (the mixer's hand-over) under ThreadSanitizer,
# in a build folder of their own that builds nothing else.
$(TSAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYFALL_TSAN=ON -DKEYFALL_WERROR=ON \
	      -DKEYFALL_DESKTOP=OFF -DKEYFALL_BENCH=OFF $(CMAKE_FLAGS)

tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target engine_audio_tests
	cd $(TSAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The fuzz targets as fuzz/CMakeLists.txt builds them (clang, every library
# instrumented, no desktop game), all run at once for FUZZ_SECONDS each from their
# seed corpora.
$(FUZZ_BUILD)/build.ninja: | fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKEYFALL_FUZZ=ON -DKEYFALL_WERROR=ON \
	      -DKEYFALL_DESKTOP=OFF -DKEYFALL_TESTS=OFF -DKEYFALL_BENCH=OFF $(CMAKE_FLAGS)

fuzz: fuzz-deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	./scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

bench: build
	./scripts/run-benchmarks $(BUILD)

format:
	find src apps tests bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(DEV_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
