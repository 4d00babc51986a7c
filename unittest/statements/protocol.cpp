// The program file, the correspondence file's close and the end of the run.
#include "protocol.h"

#include "checked_files.h"
#include "messages.h"
#include "output.h"
#include "ut_library.h"

// Opens and closes the run's output files through the trace state, where each stream is paired
// with an open flag. The program stream gets its header box before it is attached as section 0,
// and diag_stop removes temporary files before the call that ends the run.
int32_t program_open(const char *command, const char *date)
{
    ut_library &lib = ut_lib();
    const std::string &path = lib.settings.program_path;
    FILE *stream = nullptr;
    file_create_listed(path.c_str(), &stream);
    header_box_write(path.c_str(), stream, "/*", "*/", command ? command : "", date ? date : "");
    lib.trace.program_stream = stream;
    lib.trace.program_open = 1;
    out_section0_attach(path.c_str(), stream);
    return 1;
}

void program_close(int32_t delete_flag)
{
    ut_trace_state &t = ut_lib().trace;
    // A second close returns here, because the first one cleared the flag along with the stream
    // pointer.
    if (!t.program_open)
        return;
    file_close(ut_lib().settings.program_path.c_str(), t.program_stream, delete_flag);
    t.program_stream = nullptr;
    t.program_open = 0;
}

void tdc_close(int32_t delete_flag)
{
    ut_trace_state &t = ut_lib().trace;
    if (!t.tdc_open)
        return;
    file_close(t.tdc_path.c_str(), t.tdc_stream, delete_flag);
    t.tdc_stream = nullptr;
    t.tdc_open = 0;
}

int32_t diag_error_count() { return emit_error_count(); }

void diag_stop()
{
    diag_remove_temp_files();
    emit_stop();
}
