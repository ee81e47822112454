# The commands of the README: `make play`, `make window`, `make test`, `make
# package` and `make web`. Each first runs the setup step, which installs
# missing Debian packages and is otherwise a no-op.
BUILD ?= build
# Parallel jobs for the builds and the tests (JOBS=4 make test).
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUHALO_WERROR=ON

# The browser build: emscripten's CMake wrapper into its own folder; the site
# lands in $(WEB)/site.
WEB ?= build-web
WEB_PORT ?= 8000
WEB_FLAGS ?= -DCMAKE_BUILD_TYPE=MinSizeRel -DRUHALO_WERROR=ON
# Debian's emscripten finds its JavaScript tools (acorn) only through NODE_PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs
# The browser test's driver, pinned by tests/web/package-lock.json.
NODE_MODULES := tests/web/node_modules/.package-lock.json

.PHONY: setup configure build play window test package clean web web-build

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

test: build web-build $(NODE_MODULES)
	@ctest --test-dir $(BUILD) --output-on-failure --parallel $(JOBS)

web-build: setup
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB) $(if $(wildcard $(WEB)/CMakeCache.txt),,$(GENERATOR)) $(WEB_FLAGS) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB) --parallel $(JOBS)
	@echo "Page: $$(cat $(WEB)/site/index.html $(WEB)/site/ruhalo.js $(WEB)/site/ruhalo.wasm | wc -c) bytes in $(WEB)/site"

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

clean:
	@rm -rf $(BUILD) $(WEB)
