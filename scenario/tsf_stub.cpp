// Stand-in for the trace-description writer until it is built.
#include "writers.h"

void tsf_write(const char *, script_file *, const char *, int32_t, model_scope *, const char *) {}
