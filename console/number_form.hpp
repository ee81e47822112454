#pragma once

#include <string>
#include <string_view>

namespace ruhalo {

// The one text form of a number on screen: a blank or "-", at most 7
// significant digits rounded half away from zero, the exponent form from ten
// million on and below 1E-07. Print number adds one trailing blank.
std::string numberForm(float value);

// The same form of a finite, non-zero value given as its exact decimal
// digits (no leading zero) times ten to `exp10`.
std::string numberFormOfDigits(bool negative, std::string_view exactDigits, int exp10);

}  // namespace ruhalo
