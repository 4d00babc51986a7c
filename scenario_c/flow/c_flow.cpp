// velkan's row of the main flow.
#include "c_flow.h"

#include "c_decl_iface.h"
#include "genc.h"
#include "stubs.h"

// The entries are positional, so their order must follow the members of flow_target.
const flow_target c_flow_target = {
    "System Testing Script Compiler", "c", "XVS_C", &c_decl_operations, genc_write_driver, stub_step,
    stub_step_outputs,
};

void velkan_run_c(QCoreApplication *application, int argc, char **argv)
{
    // Must not return, since the header declares this function noreturn.
    scenario_run(c_flow_target, application, argc, argv);
}
