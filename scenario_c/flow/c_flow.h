// What a velkan run does differently from a velkan_cpp run: the banner, the
// driver's extension, the target named in the correspondence file, the C
// declaration interface, the C driver writer and the stub files.
#pragma once

#include "flow.h"

extern const flow_target c_flow_target;

// One whole run of velkan; ends the process.
[[noreturn]] void velkan_run_c(QCoreApplication *application, int argc, char **argv);
