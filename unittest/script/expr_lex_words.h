// The expression lexer's words, a member of the library's state object.
#pragma once

#include "operand.h"

#include <cstdint>
#include <string>

struct expr_lex_words {
    std::string line;       // the prepared text followed by four blanks
    int32_t length = 0;     // characters of the prepared text
    int32_t position = 0;
    int32_t token_start = 0;
    int32_t initialised = 0;
    int32_t caret_pending = 0;
    int32_t language = LANG_NONE;
    int32_t dialect = 5;
    // Kind of the token read last: an Ada tick after a name or a closing
    // bracket is an attribute tick.
    operand_kind last_kind = END_LEX;
};
