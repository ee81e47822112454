#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, and
# nothing when they are all there. Safe to run any number of times.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config
    libncurses-dev ncurses-term
    googletest libgtest-dev
    tmux
    libvterm-dev  # the terminal emulator the end-to-end tests run the program in
    clang-14            # the libFuzzer targets under fuzz/
    libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes for clang
    gettext     # xgettext, msgfmt, msgmerge: the translations' template and checks (po/)
    libsdl2-dev           # the window front end
    librsvg2-bin          # rsvg-convert draws the window's icon from the SVG at build time
    xfonts-terminus-dos   # the window's code page 437 font, converted at build time
    xvfb xdotool imagemagick  # the window test: a virtual screen, typed keys, screenshots
    libx11-dev            # the window test's helper that closes the window
    file                  # lets CPack work out the .deb's run-time dependencies
    dpkg-dev              # dpkg-shlibdeps, for the same
    lintian               # checks the .deb in the package test
    desktop-file-utils    # desktop-file-validate, for the desktop entry
    appstream             # appstreamcli validate, for the metainfo
    man-db                # man -l, to render the manual page
    groff-base            # groff, behind man
    libbenchmark-dev      # make bench: the core's benchmarks
    emscripten  # the browser build: the core compiled to WebAssembly (with clang 14 and node-acorn)
    chromium    # the browser test loads the page in it, headless
    nodejs      # runs the browser test's driver
    binaryen    # wasm-opt: one more round of size passes over the page's module
    terser      # shortens the page's loader after the link
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# npm installs the browser test's driver. Debian ships it apart from nodejs; a
# Node.js from elsewhere brings its own (and conflicts with Debian's npm).
if ! command -v npm >/dev/null; then
    missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "These packages are missing and there is no sudo: ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
