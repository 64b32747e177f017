# make run  - install what is missing, build, start the program on the current X display
# make test - install what is missing, build, run every test on a private X display
# make package - build the Debian package (kestrun_VERSION_ARCH.deb in the build folder)
# make test-sanitized - the sanitized build alone, its tests and short fuzz runs
# make fuzz   - every fuzz target for FUZZ_SECONDS (300) each in the sanitized build
BUILD ?= build
CMAKE_FLAGS ?= -DKESTRUN_WERROR=ON
# AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets: clang, its own folder.
ASAN_BUILD ?= build-asan
ASAN_CMAKE_FLAGS ?= -DKESTRUN_SANITIZE=ON -DKESTRUN_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
FUZZ_SECONDS ?= 300
# Left out of the sanitized run: the package and install layout are the plain build's
# (a sanitized package means nothing), the desks test starts Xorg for each of its many
# desks and the Wayland tests a whole session each, which the sanitized program's
# slower start does not fit within CI's time.
ASAN_SKIP ?= ^(e2e\.(package|install_layout|desks)|wayland\..*)$$

.PHONY: all deps build build-sanitized run test test-sanitized fuzz bench package clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

# The display is checked first: without one there is nothing to start the program on.
run:
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: no X display (DISPLAY is not set). Run it from a terminal in your" \
	    "X11 desktop session, or use 'make test' for the private test display." >&2; \
	  exit 1; fi
	@$(MAKE) --no-print-directory build
	$(BUILD)/kestrun

test: build
	scripts/check-format.sh
	scripts/check-layers.sh
	scripts/with-test-display.sh ctest --test-dir $(BUILD) --output-on-failure -j2
	@$(MAKE) --no-print-directory test-sanitized

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja $(ASAN_CMAKE_FLAGS)

build-sanitized: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD)

# The fuzz targets run after the other tests, two at a time, so they never load the
# machine under a test that waits for windows.
test-sanitized: build-sanitized
	scripts/with-test-display.sh ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 \
	  -LE fuzz -E '$(ASAN_SKIP)'
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 -L fuzz

fuzz: build-sanitized
	FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 -L fuzz

bench: build
	scripts/with-test-display.sh $(BUILD)/kestrun_bench
	KESTRUN_BUILD_DIR=$(abspath $(BUILD)) KESTRUN_SCREEN=1920x1080x24 \
	  scripts/with-test-display.sh bench/capture_compare.sh
	KESTRUN_BUILD_DIR=$(abspath $(BUILD)) KESTRUN_SCREEN=3840x2160x24 \
	  scripts/with-test-display.sh bench/capture_compare.sh
	KESTRUN_BUILD_DIR=$(abspath $(BUILD)) KESTRUN_SCREEN=1920x1080x24 \
	  scripts/with-test-display.sh bench/overlay_latency.sh
	KESTRUN_BUILD_DIR=$(abspath $(BUILD)) KESTRUN_SCREEN=3840x2160x24 \
	  scripts/with-test-display.sh bench/overlay_latency.sh

package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
