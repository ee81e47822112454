# Turns the icon's raw RGBA pixels into a C++ table:
#   cmake -DRGBA=<file> -DSIZE=<pixels> -DOUT=<file.cpp> -P icon_table.cmake
file(READ ${RGBA} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR expected "${SIZE} * ${SIZE} * 4 * 2")
if(NOT digits EQUAL expected)
    message(FATAL_ERROR "${RGBA}: ${digits} hex digits, expected ${expected}")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT} "// Generated from packaging/fi.ruhalo.Ruhalo.svg at build time: do not edit.
#include \"frontends/window/icon.hpp\"

namespace ruhalo::window {

const int kIconSize = ${SIZE};
const unsigned char kIconRgba[${SIZE} * ${SIZE} * 4] = {
    ${bytes}
};

}  // namespace ruhalo::window
")
