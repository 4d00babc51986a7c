/* The definition file for glibc's headers with gcc on x86-64 Linux now
   lives in examples/defs/gcc_x86_64.h; this name still reads it. */
#include "../defs/gcc_x86_64.h"
