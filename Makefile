# The commands of the README: `make play`, `make window`, `make test`, `make
# package`, `make web` and `make bench`. Each first runs the setup step, which
# installs missing Debian packages and is otherwise a no-op.
BUILD ?= build
# The same core and tests with AddressSanitizer and UBSan, and the libFuzzer targets (clang).
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Parallel jobs for the builds and the tests (JOBS=4 make test).
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUHALO_WERROR=ON
FUZZ_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14
# Any sanitizer report ends the run with a failure.
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
FUZZ_SECONDS ?= 600
SOAK_DAYS ?= 1000000

# The browser build: emscripten's CMake wrapper into its own folder; the site
# lands in $(WEB)/site.
WEB ?= build-web
WEB_PORT ?= 8000
WEB_FLAGS ?= -DCMAKE_BUILD_TYPE=MinSizeRel -DRUHALO_WERROR=ON
# Every file the page loads (its budget is 120 KB together).
WEB_PAGE_FILES := index.html ruhalo.js ruhalo.wasm sw.js manifest.webmanifest icon.svg icon-192.png
# Debian's emscripten finds its JavaScript tools (acorn) only through NODE_PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs
# The browser test's driver, pinned by tests/web/package-lock.json.
NODE_MODULES := tests/web/node_modules/.package-lock.json

.PHONY: setup configure build play window test package bench clean asan fuzz-build fuzz soak check-floats web web-build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(GENERATOR)) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) --parallel $(JOBS)

asan: setup
	@cmake -S . -B $(ASAN_BUILD) $(if $(wildcard $(ASAN_BUILD)/CMakeCache.txt),,$(GENERATOR)) $(CMAKE_FLAGS) -DRUHALO_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) --parallel $(JOBS)

fuzz-build: setup
	@cmake -S fuzz -B $(FUZZ_BUILD) $(if $(wildcard $(FUZZ_BUILD)/CMakeCache.txt),,$(GENERATOR)) $(FUZZ_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) --parallel $(JOBS)

# Only the program itself: a first game need not wait for the tests' build.
play: configure
	@cmake --build $(BUILD) --parallel $(JOBS) --target ruhalo
	@./$(BUILD)/ruhalo

window: configure
	@cmake --build $(BUILD) --parallel $(JOBS) --target ruhalo-window
	@./$(BUILD)/ruhalo-window

test: build asan fuzz-build web-build $(NODE_MODULES)
	@ctest --test-dir $(BUILD) --output-on-failure --parallel $(JOBS)
	@$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure --parallel $(JOBS)
	@ctest --test-dir $(FUZZ_BUILD) --output-on-failure --parallel $(JOBS)

# Each fuzz target for FUZZ_SECONDS, one after the other, growing the corpus in $(FUZZ_BUILD).
fuzz: fuzz-build
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The whole-game soak for SOAK_DAYS game-days.
soak: build
	@./$(BUILD)/soak/ruhalo_soak --days $(SOAK_DAYS) --seed $${SEED:-$$(date +%s)}

# The number form of every finite float against the slow reference.
check-floats: build
	@./$(BUILD)/fuzz/ruhalo_check_floats

web-build: setup
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB) $(if $(wildcard $(WEB)/CMakeCache.txt),,$(GENERATOR)) $(WEB_FLAGS) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB) --parallel $(JOBS)
	@echo "Page: $$(cd $(WEB)/site && cat $(WEB_PAGE_FILES) | wc -c) bytes in $(WEB)/site (every file the page loads)"

web: web-build
	@echo "Play at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB)/site

$(NODE_MODULES): tests/web/package.json tests/web/package-lock.json
	@cd tests/web && npm ci --ignore-scripts --no-audit --no-fund --fetch-retries=2 || { \
	    echo "npm ci failed: the browser test needs playwright-core from the npm registry," \
	         "pinned in tests/web/package-lock.json, and the registry could not be reached" >&2; \
	    exit 1; }

# The Debian package: build/ruhalo_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD) --target package

# The core's speed, then every whole-program figure beside its reference, as
# one table (about a minute and a half: it runs the programs on pseudo-terminals of its own),
# then the page's figures in headless Chromium beside an empty page.
bench: build web-build $(NODE_MODULES)
	@./$(BUILD)/bench/ruhalo_core_bench
	@./$(BUILD)/bench/ruhalo_perf $(BUILD)
	@node bench/page_bench.js --site $(WEB)/site --chromium "$$(command -v chromium)"

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB)
