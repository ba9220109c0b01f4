# Two commands do all set-up on a fresh Debian machine: `make play` and `make test`.
BUILD ?= build
DEV_BUILD ?= build-dev
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
FUZZ_SECONDS ?= 10
# Fuzz targets run at once; 0 runs them all together.
FUZZ_PARALLEL ?= 0
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps fuzz-deps web-deps play test tsan fuzz build dev bench format clean web serve web-assets

deps:
	./scripts/install-deps

fuzz-deps:
	./scripts/install-deps fuzz

web-deps:
	./scripts/install-deps web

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

# The browser build is made first: the tests compare its runs with the native ones and
# play it in a headless browser.
test: dev web
	cd $(DEV_BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests where two threads meet (the mixer's hand-over, the song parser's track walks)
# under ThreadSanitizer, in a build folder of their own that builds nothing else.
$(TSAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYFALL_TSAN=ON -DKEYFALL_WERROR=ON \
	      -DKEYFALL_DESKTOP=OFF -DKEYFALL_BENCH=OFF $(CMAKE_FLAGS)

tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target engine_audio_tests loading_parse_tests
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

# The browser build (emscripten) takes its packaged resources from the dev build, which
# renders the piano samples; emscripten's optimizer needs the system's node modules.
web-assets: deps $(DEV_BUILD)/build.ninja
	cmake --build $(DEV_BUILD) -j $(JOBS) --target keyfall_assets keyfall_piano_samples keyfall_tile_bundles

$(WEB_BUILD)/build.ninja: | web-deps
	NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja \
	      -DCMAKE_BUILD_TYPE=Release -DKEYFALL_WEB=ON -DKEYFALL_ASSETS_DIR=$(abspath $(DEV_BUILD))/assets

web: web-deps web-assets $(WEB_BUILD)/build.ninja
	NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)
	mkdir -p $(WEB_BUILD)/browser-test
	cp tests/browser/package.json $(WEB_BUILD)/browser-test/
	cd $(WEB_BUILD)/browser-test && npm install --no-audit --no-fund --loglevel=error \
	  || echo "make web: the headless-browser driver could not be installed; the browser test will skip"

# Serves the page to this machine and the local network; open the printed address on a
# phone on the same network.
serve: web
	./scripts/serve-web $(WEB_BUILD) $(WEB_PORT)

bench: build
	./scripts/run-benchmarks $(BUILD)

format:
	find src apps tests bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(DEV_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
