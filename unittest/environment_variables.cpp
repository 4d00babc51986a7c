// The variable part of test environments: the variable statements stored in
// an environment, their copies with the arguments of a USE and their
// instantiation. Variable statements are not stored in environments by
// this build (VAR, TAB and STRUCTURE inside an ENVIRONMENT block report that
// they are not compiled), so every environment's variable list stays empty
// and these operations have nothing to do.
#include "environments.h"

void env_instantiate_variables(environment *, const use_entry &, int32_t &, int32_t, int32_t) {}

void env_copy_variables(const environment *, const use_entry &, environment *) {}

void env_free_variables(environment *) {}
