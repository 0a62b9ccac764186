SHELL := /bin/bash

# make run  - install what is missing, build, start Quadlift
# make test - install what is missing, build, run the whole test suite headless

BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian 12 packages the build, the tests and the benchmarks need.
PACKAGES := build-essential cmake pkg-config \
	qt6-base-dev qt6-multimedia-dev libgl-dev \
	libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopencv-ml-dev \
	libgtest-dev libbenchmark-dev \
	libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev \
	ffmpeg melt libxml2-utils \
	fonts-liberation fontconfig time desktop-file-utils

# Only `make fuzz` needs these.
FUZZ_PACKAGES := clang libclang-rt-14-dev
# Only `make bench` needs these: the Python + OpenCV loop the export is timed against.
BENCH_PACKAGES := python3-opencv

.PHONY: run test test-plain test-sanitized package bench score-finder train-finder fuzz deps fuzz-deps bench-deps build build-sanitized configure clean

run: build
	./$(BUILD_DIR)/src/quadlift

# The whole suite twice: as built, then under AddressSanitizer and
# UndefinedBehaviorSanitizer (leaks count as failures). The plain run also builds and checks the
# Debian package.
test: test-plain test-sanitized

test-plain: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

test-sanitized: build-sanitized
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure

$(ASAN_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADLIFT_SANITIZE=ON -DQUADLIFT_BUILD_BENCH=OFF

build-sanitized: deps $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) -j $(JOBS) --target image_tests ui_tests page_set_tests cli_tests sidecar_tests animatic_tests

# The Debian package, built from the release build.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Each fuzz target for FUZZ_SECONDS from the seeds in fuzz/corpus; new inputs
# it finds go to a scratch folder, not into the repository.
fuzz: fuzz-deps
	test -f $(FUZZ_DIR)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADLIFT_FUZZ=ON -DQUADLIFT_BUILD_TESTS=OFF -DQUADLIFT_BUILD_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_whole_number fuzz_file_number fuzz_sidecar fuzz_hold_notation
	@for target in whole_number:128 file_number:128 sidecar:4096 hold_notation:64; do \
		length=$${target#*:}; target=$${target%%:*}; \
		scratch=$$(mktemp -d); \
		echo "fuzz_$$target: $(FUZZ_SECONDS) s"; \
		./$(FUZZ_DIR)/fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -max_len=$$length -print_final_stats=1 \
			$$scratch fuzz/corpus/$$target 2>&1 | grep -E 'Done|stat::number_of_executed_units|ERROR|SUMMARY' ; \
		status=$${PIPESTATUS[0]}; rm -rf $$scratch; \
		[ "$$status" = 0 ] || exit $$status; \
	done

bench: build bench-deps
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/bench/quadlift_bench 2>/dev/null
	QT_QPA_PLATFORM=offscreen /usr/bin/time -v ./$(BUILD_DIR)/bench/working_run 2>&1 | \
		grep -v -e propagateSizeHints -e '^	[^M]'
	./$(BUILD_DIR)/bench/batch_bench
	./$(BUILD_DIR)/bench/export_run
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/bench/storyboard_run 2>/dev/null
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/bench/hundred_pages_run 100 2>/dev/null
	./$(BUILD_DIR)/bench/timeline_bench
	/usr/bin/time -v ./$(BUILD_DIR)/bench/movie_bench 2>&1 | grep -v -e '^	[^M]'

# The panel finder scored on the generated page set, beside the baseline. The
# pages are written again only when the generator has been rebuilt.
PANEL_PAGES := $(BUILD_DIR)/panel_pages

score-finder: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target make_panel_pages score_finder
	@if [ ! -f $(PANEL_PAGES)/truth.json ] || [ $(BUILD_DIR)/tools/make_panel_pages -nt $(PANEL_PAGES)/truth.json ]; then \
		rm -rf $(PANEL_PAGES) && ./$(BUILD_DIR)/tools/make_panel_pages $(PANEL_PAGES); \
	fi
	./$(BUILD_DIR)/tools/score_finder $(PANEL_PAGES)

# Trains the finder's learned choice again (src/find/panel_model.yml.gz) from our
# generator's pages and the outside sets it may learn from.
TRAIN_PAGES := $(BUILD_DIR)/train_pages
TRAIN_SEEDS := 11 12 16 17 18 19 20 21 22 23 24 25 26 27
train-finder: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target make_panel_pages train_finder
	@for seed in $(TRAIN_SEEDS); do \
		test -f $(TRAIN_PAGES)/$$seed/truth.json || ./$(BUILD_DIR)/tools/make_panel_pages $(TRAIN_PAGES)/$$seed --seed $$seed; \
	done
	./$(BUILD_DIR)/tools/train_finder --working-width=7000 $(BUILD_DIR)/panel_model.yml ../shared/pages ../shared/pages3 \
		$(addprefix $(TRAIN_PAGES)/,$(TRAIN_SEEDS))
	gzip -9n -c $(BUILD_DIR)/panel_model.yml > src/find/panel_model.yml.gz

# Installs only what dpkg does not already report as installed.
deps:
	@missing=$$(for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing: $$missing"; \
		SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
		$$SUDO apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi

fuzz-deps: deps
	@$(MAKE) --no-print-directory PACKAGES="$(FUZZ_PACKAGES)" deps
bench-deps: deps
	@$(MAKE) --no-print-directory PACKAGES="$(BENCH_PACKAGES)" deps

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
