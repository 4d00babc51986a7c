// Stand-in for the test-plan description writer until it is built.
#include "writers.h"

void spg_write(const char *, script_file *, opt_name_list *, model_scope *) {}
