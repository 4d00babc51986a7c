// The C test driver writer.
#pragma once
#include "writers.h"

void genc_write_driver(const driver_request &request);
