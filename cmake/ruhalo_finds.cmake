# What the builds find outside the project, found once here and shared by the
# main build, the browser build, its native tools and the fuzz build (each of
# which includes this file): the core's sources, the Terminus font and its
# notice, and Debian's ImageMagick. The cache entries are the same names in
# every build; a part that needs one and finds it empty says what is missing.
#   RUHALO_ROOT must name the project's top folder before the include.

# The core: console, game and places, with no I/O of its own.
file(GLOB RUHALO_CORE_SOURCES CONFIGURE_DEPENDS
    ${RUHALO_ROOT}/console/*.cpp
    ${RUHALO_ROOT}/game/*.cpp
    ${RUHALO_ROOT}/places/*.cpp)
list(PREPEND RUHALO_CORE_SOURCES ${RUHALO_ROOT}/ruhalo.cpp)

# The code page 437 font of the pictures (Debian's xfonts-terminus-dos), and
# the package's copyright file, the notice and licence that go with it. Found
# on the host even under a cross toolchain (emcmake).
find_file(RUHALO_TERMINUS_PCF ter-u16n_ibm437.pcf.gz
    PATHS /usr/share/fonts/X11/misc NO_CMAKE_FIND_ROOT_PATH
    DOC "Terminus 8x16 in code page 437 order (Debian's xfonts-terminus-dos)")
find_file(RUHALO_FONT_COPYRIGHT copyright
    PATHS /usr/share/doc/xfonts-terminus-dos NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
    DOC "The Terminus font's notice and licence (Debian's xfonts-terminus-dos)")

# Debian's ImageMagick, by its own name for convert first (a convert of
# another package earlier on the PATH is not it).
find_program(RUHALO_MAGICK_CONVERT NAMES convert-im6.q16 convert PATHS /usr/bin
             NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
             DOC "ImageMagick (imagemagick): make window and make web install it")
