# The two commands a new user needs: `make run` and `make test`.
# SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.

ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-asan
export LSAN_OPTIONS = suppressions=$(CURDIR)/cmake/lsan.supp
CMAKE_FLAGS += -DNUBIVANE_SANITIZE=ON -DNUBIVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
else
BUILD_DIR ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
JOBS ?= $(shell nproc)

.PHONY: all deps configure build app programs bench test run clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

# What `make run` starts: the program, its language tables (beside it and in demo/).
app: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target nubivane nubivane_demo_lang

# The program, its tools and the test programs.
programs: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The benchmark programs (bench/), run by hand.
bench: programs
	@if grep -q '^NUBIVANE_BENCH:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt && [ -f $(BUILD_DIR)/bench/Makefile ]; then \
	  cmake --build $(BUILD_DIR) -j $(JOBS) --target nubivane_bench; fi

build: programs bench

test: programs
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: app
	NUBIVANE_HOME="$(CURDIR)/demo" $(BUILD_DIR)/app/nubivane -T 199303121200

clean:
	rm -rf build build-asan
