// The order of the stages of one velkan_cpp run and the names of every file
// the run reads and writes.
#pragma once

#include "options.h"

#include <cstdint>
#include <string>
#include <vector>

class QCoreApplication;
struct decl_operations;
struct driver_request;
struct model_scope;

// Every name a run derives from the script, the root name and the options;
// computed once (compute_run_names), read by every stage.
struct run_names {
    std::string definition;       // -STD_DEFINE file, empty when the option is absent
    std::string test_plan;        // script name, extension cut, ".spg"
    std::string root_cut;         // root name, extension cut
    std::string correspondence;   // root cut, XVS_TDC or "tdc"
    std::string probe_header;     // root cut, XVS_H or "h"
    std::string trace;            // root cut, "_dyn", XVS_TSF or "tsf"
    std::string report;           // root cut, XVS_RIO or "rio"
    std::string driver;           // root with its own extension, else XVS_SRC or "cc"
    std::string thread_routine;   // "<main>", a -THREAD name, or <root base>_start
};

// script: the completed script name; std_define: none when absent; thread:
// the -THREAD value ("<main>" absent, "<start>" without a value).
// driver_extension: the driver's default extension ("cc" for the C++ driver).
run_names compute_run_names(const char *script, const char *root, const char *std_define,
                            const char *thread, const char *driver_extension = "cc");

// What the driver step hands the step after it.
struct after_driver_request {
    const char *driver_name;
    int32_t style;                    // the reader's script style
    model_scope *model;
    opt_name_list *interface_files;
    opt_name_list *include_dirs;      // -INCL, where the preprocessor looks for interface files
};

// What one program's run does differently from the other's.
struct flow_target {
    const char *description;          // the banner's title
    const char *driver_extension;     // the driver's default extension
    const char *target_name;          // named in the correspondence file's header
    const decl_operations *operations;
    void (*write_driver)(const driver_request &request);
    // After the driver has been written; none when nothing follows.
    void (*after_driver)(const after_driver_request &request);
    // The files the step after the driver would write over for a script
    // of that style (driver path, style); none when it writes none.
    std::vector<std::string> (*after_driver_outputs)(const char *driver_name, int32_t style);
};

extern const flow_target cpp_flow_target;

// One whole run for a target; ends the process.
[[noreturn]] void scenario_run(const flow_target &target, QCoreApplication *application, int argc, char **argv);
// One whole run of velkan_cpp; ends the process.
[[noreturn]] void velkan_cpp_run(QCoreApplication *application, int argc, char **argv);
