// The expression rules over the initializer of each initialized object.
#pragma once

class check_registry;

void register_initializer_expressions(check_registry &r);
