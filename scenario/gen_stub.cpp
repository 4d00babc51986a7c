// Stand-in for the C++ driver generator until it is built.
#include "writers.h"

void gen_write_driver(const driver_request &) {}
