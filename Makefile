# The commands of the README: `make play`, `make window`, `make web`, `make
# test`, `make bench` and `make package`. Each first runs its own setup step
# (scripts/setup.sh with the command's name), which installs the Debian
# packages that command needs (scripts/packages.txt) and is otherwise silent.
BUILD ?= build
# The programs of $(BUILD), relative or absolute, as a path that runs them.
BUILT = $(abspath $(BUILD))
# The same core and tests with AddressSanitizer and UBSan, and the libFuzzer targets (clang).
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# The browser build: emscripten's CMake wrapper into its own folder; the site
# lands in $(WEB)/site.
WEB ?= build-web
WEB_PORT ?= 8000
# Parallel jobs for the builds and the tests (JOBS=4 make test).
JOBS ?= $(shell nproc)

# The builds are the presets of CMakePresets.json. In CI (CI=true) their CI
# forms: warnings are errors, and a part whose packages are missing fails the
# configure instead of being left out.
IN_CI := $(filter true 1,$(CI))
RELEASE_PRESET := $(if $(IN_CI),ci,release)
DEV_PRESET := $(if $(IN_CI),ci-dev,dev)
WEB_PRESET := $(if $(IN_CI),ci-web,web)
FUZZ_PRESET := $(if $(IN_CI),ci-fuzz,fuzz)
# make test runs the workflows of CMakePresets.json (configure, build and test
# in the presets' own folders: build/, build-asan/ with the sanitizers' run
# under a hostile environment, build-fuzz/), after the page the browser tests load.
CI_PREFIX := $(if $(IN_CI),ci-)
WORKFLOW_ENV := CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) CTEST_PARALLEL_LEVEL=$(JOBS)
FUZZ_SECONDS ?= 600
SOAK_DAYS ?= 1000000

# Debian's emscripten finds its JavaScript tools (acorn) only through NODE_PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs
# The browser test's driver, pinned by tests/web/package-lock.json.
NODE_MODULES := tests/web/node_modules/.package-lock.json

.PHONY: setup configure build play window test package bench clean asan fuzz-build fuzz soak check-floats web web-build

# The packages of the command asked for: each command below names its own,
# and the builds it needs inherit that name.
SETUP = play
window: SETUP = window
web web-build: SETUP = web
test asan fuzz-build fuzz soak check-floats: SETUP = test
bench: SETUP = bench
package: SETUP = package

setup:
	@bash scripts/setup.sh '$(SETUP)'

configure: setup
	@cmake --preset $(RELEASE_PRESET) -B $(BUILD) >/dev/null

build: configure
	@cmake --build $(BUILD) --parallel $(JOBS)

asan: setup
	@cmake --preset $(DEV_PRESET) -B $(ASAN_BUILD) >/dev/null
	@cmake --build $(ASAN_BUILD) --parallel $(JOBS)

# A fuzz folder configured from fuzz/ alone (before the fuzz preset) is made afresh.
OLD_FUZZ_CACHE = grep -qsx 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)/fuzz' $(FUZZ_BUILD)/CMakeCache.txt && rm -rf $(FUZZ_BUILD) || true

fuzz-build: setup
	@$(OLD_FUZZ_CACHE)
	@cmake --preset $(FUZZ_PRESET) -B $(FUZZ_BUILD) >/dev/null
	@cmake --build $(FUZZ_BUILD) --parallel $(JOBS)

# Only the program itself: a first game need not wait for the tests' build.
play: configure
	@cmake --build $(BUILD) --parallel $(JOBS) --target ruhalo
	@$(BUILT)/ruhalo

window: configure
	@cmake --build $(BUILD) --parallel $(JOBS) --target ruhalo-window
	@$(BUILT)/ruhalo-window

test: setup web-build $(NODE_MODULES)
	@$(OLD_FUZZ_CACHE)
	@env $(WORKFLOW_ENV) cmake --workflow --preset $(CI_PREFIX)test
	@env $(WORKFLOW_ENV) cmake --workflow --preset $(CI_PREFIX)test-asan
	@env $(WORKFLOW_ENV) cmake --workflow --preset $(CI_PREFIX)test-fuzz

# Each fuzz target for FUZZ_SECONDS, one after the other, growing the corpus in $(FUZZ_BUILD).
fuzz: fuzz-build
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The whole-game soak for SOAK_DAYS game-days; SOAK_FLAGS=--restore keeps and
# restores every wait beside the game (about 25 times as long a day).
soak: build
	@$(BUILT)/soak/ruhalo_soak --days $(SOAK_DAYS) --seed $${SEED:-$$(date +%s)} $(SOAK_FLAGS)

# The number form of every finite float against the slow reference.
check-floats: build
	@$(BUILT)/fuzz/ruhalo_check_floats

web-build: setup
	@$(WEB_ENV) emcmake cmake --preset $(WEB_PRESET) -B $(WEB) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB) --parallel $(JOBS)
	@# Every file of a first visit, as the build lists the site's files (its budget: 52,000
	@# bytes as a host sends them, gzip -9), and the largest language's file (a first visit in it).
	@cd $(WEB)/site && page=0; language=0; while read -r kind f _; do case $$kind:$$f in \
	        first:*) page=$$((page + $$(gzip -9nc "$$f" | wc -c))) ;; \
	        later:lang/*) n=$$(gzip -9nc "$$f" | wc -c); [ $$n -le $$language ] || language=$$n ;; \
	    esac; done <../site-files.txt; \
	    echo "Page: $$((page + language)) bytes gzip -9 in $(WEB)/site (every file of a first visit, its largest language's file $$language of them; at most 52000)"

# "Play at" once the server listens; a port already taken is one line, status 1.
web: web-build
	@python3 scripts/serve_web.py '$(WEB_PORT)' '$(WEB)/site'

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
	@$(BUILT)/bench/ruhalo_core_bench
	@$(BUILT)/bench/ruhalo_perf $(BUILD)
	@node bench/page_bench.js --site $(WEB)/site --chromium "$$(command -v chromium)"

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB)
