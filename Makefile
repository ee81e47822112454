# The commands of the README: `make play`, `make window`, `make test`,
# `make package` and `make bench`. Each first runs the setup step, which
# installs missing Debian packages and is otherwise a no-op.
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUHALO_WERROR=ON
# How many compilers and tests run at once; `make test JOBS=4` on a shared machine.
JOBS ?= $(shell nproc)

.PHONY: setup configure build play window test package bench clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(GENERATOR)) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) --parallel $(JOBS)

play: build
	@./$(BUILD)/ruhalo

window: build
	@./$(BUILD)/ruhalo-window

test: build
	@ctest --test-dir $(BUILD) --output-on-failure --parallel $(JOBS)

# The Debian package: build/ruhalo_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD) --target package

# The core's speed, then every whole-program figure beside its reference, as
# one table (about two minutes: it runs the programs on pseudo-terminals of its own).
bench: build
	@./$(BUILD)/bench/ruhalo_core_bench
	@./$(BUILD)/bench/ruhalo_perf $(BUILD)

clean:
	@rm -rf $(BUILD)
