// The order of the stages of one velkan_cpp run and the names of every file
// the run reads and writes.
#pragma once

#include <string>

class QCoreApplication;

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
run_names compute_run_names(const char *script, const char *root, const char *std_define,
                            const char *thread);

// One whole run; ends the process.
[[noreturn]] void velkan_cpp_run(QCoreApplication *application, int argc, char **argv);
