# make run  - install what is missing, build, start the program on the current X display
# make test - install what is missing, build, run every test on a private X display
# make package - build the Debian package (kestrun_VERSION_ARCH.deb in the build folder)
# make po   - re-extract the translatable texts into po/kestrun.pot and merge them into po/*.po
BUILD ?= build
CMAKE_FLAGS ?= -DKESTRUN_WERROR=ON

.PHONY: all deps build run test bench package po clean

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
	rm -rf $(BUILD)
