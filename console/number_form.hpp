#pragma once

#include <string>

namespace ruhalo {

// The one text form of a number on screen: a blank or "-", at most 7
// significant digits rounded half away from zero, the exponent form from ten
// million on and below 1E-07. Print number adds one trailing blank.
std::string numberForm(float value);

}  // namespace ruhalo
