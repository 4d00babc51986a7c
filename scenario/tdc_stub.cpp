// Stand-in for the correspondence-file writer until it is built.
#include "writers.h"

void tdc_write(const char *, const char *, const char *, script_file *, const char *, const char *,
               const char *, int32_t, int32_t, int32_t, model_scope *)
{
}
