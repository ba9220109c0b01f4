# Two commands do all set-up on a fresh Debian machine: `make play` and `make test`.
BUILD ?= build
DEV_BUILD ?= build-dev
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps play test build dev bench format clean

deps:
	./scripts/install-deps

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

bench: build
	./scripts/run-benchmarks $(BUILD)

format:
	find src apps tests bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(DEV_BUILD)
