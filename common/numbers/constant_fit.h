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

// The width in bits and the signedness of an integral type given by its C
// text (qualifiers and the words of the type in any order: "unsigned
// char", "long int", "const short"). False for any other type (bool, an
// enumeration, a name the text keeps for its type). A plain char is
// signed, as the compilers of the drivers take it; long is 64 bits.
bool integral_type_width(const std::string &type_text, int &bits, bool &is_unsigned);

// What is wrong with the integer constants written in an expression's text
// (strings and character constants skipped): the first fault found.
enum integer_constant_fault { INTEGER_SOUND, INTEGER_BAD_DIGIT, INTEGER_TOO_LARGE };

// INTEGER_BAD_DIGIT for an octal constant with an 8 or a 9 (which the
// compilers refuse), INTEGER_TOO_LARGE for one beyond 64 unsigned bits
// (no integer type holds it) and for a decimal one without an unsigned
// suffix beyond 63 bits (no signed type holds it, and the compilers warn);
// `*constant` gets the constant's text.
integer_constant_fault integer_constants_fault(const std::string &text, std::string *constant);

// The integer constant 0 (in parentheses or not, with the suffixes L, U or
// UL) or the name NULL, which C and C++ convert to every pointer type.
bool null_pointer_literal(const std::string &text);
