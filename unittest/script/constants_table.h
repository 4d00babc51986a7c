// The script constants' table, a member of the library's state object: one
// ordered map from the whole case-adjusted name to the stack of its
// definitions, the newest last. std::string orders its bytes as unsigned
// values, as the C library's string comparison does, so the map's order is
// the first byte, then byte order.
#pragma once

#include "operand.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct constant_definition {
    int32_t temporary;
    operand value;
};

using constants_table = std::map<std::string, std::vector<constant_definition>>;
