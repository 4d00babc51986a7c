// The checks of initializers: a union initialized without braces, arrays
// initialized only in part, and arrays whose braces were left out.
#pragma once

#include "frontend.h"

class check_registry;

void register_initializer_checks(check_registry &r);
