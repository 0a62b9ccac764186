# make run  - install what is missing, build, start Quadlift
# make test - install what is missing, build, run the whole test suite headless

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian 12 packages the build, the tests and the benchmarks need.
PACKAGES := build-essential cmake pkg-config \
	qt6-base-dev libgl-dev \
	libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev \
	libgtest-dev libbenchmark-dev \
	fonts-liberation fontconfig time

.PHONY: run test bench deps build configure clean

run: build
	./$(BUILD_DIR)/src/quadlift

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

bench: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/bench/quadlift_bench 2>/dev/null
	QT_QPA_PLATFORM=offscreen /usr/bin/time -v ./$(BUILD_DIR)/bench/working_run 2>&1 | \
		grep -v -e propagateSizeHints -e '^	[^M]'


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

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
