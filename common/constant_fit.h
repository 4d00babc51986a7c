// Whether a numeric constant fits the integral type it is converted to.
#pragma once

#include <string>

// True when `value` is one numeric constant (with signs and parentheses
// around it) that an integral type of `bits` bits cannot hold: an integer
// beyond both signednesses' limits of the width (the C and C++ compilers
// change its value and warn), or a floating constant whose integer part
// lies outside the type's own range. Any other text (an operation, a name)
// gives false.
bool constant_beyond_width(const std::string &value, int bits, bool is_unsigned);
