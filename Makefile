# make run  - install what is missing, build, start the program on the current X display
# make test - install what is missing, build, run every test on a private X display,
#             then the sanitized build's tests and short fuzz runs
# make package - build the Debian package (kestrun_VERSION_ARCH.deb in the build folder)
# make test-sanitized - the sanitized build alone, its tests and short fuzz runs
# make fuzz   - every fuzz target for FUZZ_SECONDS (300) each in the sanitized build
# make po   - re-extract the translatable texts into po/kestrun.pot and merge them into po/*.po
BUILD ?= build
CMAKE_FLAGS ?= -DKESTRUN_WERROR=ON
# AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets: clang, its own folder.
ASAN_BUILD ?= build-asan
ASAN_CMAKE_FLAGS ?= -DKESTRUN_SANITIZE=ON -DKESTRUN_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
FUZZ_SECONDS ?= 300
# What make test runs in the sanitized build besides the fuzz targets: the unit and GUI
# tests and the end-to-end tests chosen for it (tests/CMakeLists.txt says which and why).
SANITIZED_TESTS ?= -L 'unit|gui|sanitized'
# Fuzz targets left out of make test while a fault they found is open (make fuzz runs
# every one), as a ctest name pattern; none now (a name is never empty).
FUZZ_OPEN ?= ^$$

.PHONY: all deps build build-sanitized run test test-sanitized fuzz bench package po clean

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
# machine under a test that waits for windows. The package, install layout, desks and
# Wayland tests stay out of the sanitized run: a sanitized package means nothing, and
# desks and Wayland start a whole display server per case.
test-sanitized: build-sanitized
	scripts/with-test-display.sh ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 \
	  $(SANITIZED_TESTS) -E '^(e2e\.(package|install_layout|desks)|wayland\..*)$$'
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 -L fuzz -E '$(FUZZ_OPEN)'

fuzz: build-sanitized
	FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 -L fuzz

bench: build
	scripts/with-test-display.sh $(BUILD)/kestrun_bench
	KESTRUN_BUILD_DIR=$(abspath $(BUILD)) KESTRUN_SCREEN=1920x1080x24 \
	  scripts/with-test-display.sh bench/capture_compare.sh
	KESTRUN_BUILD_DIR=$(abspath $(BUILD)) KESTRUN_SCREEN=3840x2160x24 \
	  scripts/with-test-display.sh bench/capture_compare.sh
	KESTRUN_BUILD_DIR=$(abspath $(BUILD)) bench/capture_scaling.sh
	KESTRUN_BUILD_DIR=$(abspath $(BUILD)) KESTRUN_SCREEN=1920x1080x24 \
	  scripts/with-test-display.sh bench/overlay_latency.sh
	KESTRUN_BUILD_DIR=$(abspath $(BUILD)) KESTRUN_SCREEN=3840x2160x24 \
	  scripts/with-test-display.sh bench/overlay_latency.sh
	KESTRUN_BUILD_DIR=$(abspath $(BUILD)) scripts/with-test-display.sh bench/scroll_speed.sh
	KESTRUN_SCREEN=3840x2160x24 scripts/with-test-display.sh $(BUILD)/kestrun_editor_bench

package: build
	cmake --build $(BUILD) --target package

po: deps
	scripts/update-po.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
