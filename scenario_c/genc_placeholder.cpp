// Stands in for the C test driver writer until it lands: writes nothing and
// reports nothing.
#include "genc.h"

void genc_write_driver(const driver_request &) {}
