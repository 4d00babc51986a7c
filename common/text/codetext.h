// Texts put into generated source code: the content of a C string literal
// and texts inside comments, escaped so that they cannot end the literal or
// the comment early.
#pragma once

#include <cstdint>
#include <string>

// The text as a C string literal's content: '\' and '"' escaped, a line end
// or another control character as an octal escape.
std::string gen_c_string(const char *text);
// A text put inside a "/* */" comment: "*/" broken, line ends made blanks.
std::string gen_comment_text(const char *text);
// A text put in a "//" comment: line ends made blanks, a '.' after a
// final backslash.
std::string gen_line_comment_text(const char *text);
// The number of characters a C string literal's text (its quotes included,
// blanks around it allowed) holds before its terminating zero; -1 when the
// text is no single narrow literal.
int64_t c_string_literal_length(const std::string &text);
