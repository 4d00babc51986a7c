// One run of velkan_cpp: start-up, the banner, the option values, the
// declaration analyser, the script reader, the checker and the writers, in
// this order, then the end of the run with its exit status.
#include "flow.h"

#include "cab.h"
#include "compiler_start.h"
#include "decl_ops.h"
#include "filenames.h"
#include "messages.h"
#include "options.h"
#include "reader.h"
#include "run_files.h"
#include "script.h"
#include "sem.h"
#include "sysio.h"
#include "textutil.h"
#include "writers.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Messages of the compiler's own flow without a row in the shared catalogues.
const message_entry flow_rows[] = {
    {"BADINCNAM", "File error", "File name %1 cannot be written in an #include line",
     "Error code is \"BADINCNAM\""},
    {"BADTHRNAM", "Command line error", "Incorrect -THREAD option : %1 is not a C identifier",
     "Error code is \"BADTHRNAM\""},
    {"VOIDRETRN", "Semantic analysis", "%1Function '%2' returns void and must be used without return codes",
     "Error code is \"VOIDRETRN\""},
};

// The thread routine's name becomes a function name of the driver.
bool is_c_identifier(const std::string &name)
{
    // The name must start with a letter or underscore, and digits may follow: "t1_start" passes,
    // "1t" fails here and "a-b" fails in the loop. An empty name is refused before its first
    // character is looked at. The casts matter because isalpha and isalnum are undefined for
    // negative char values.
    if (name.empty() || !(isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

// Texts of the product's start banner.
const char *const ZARN_CONTEXT = "ZarnIdent";
const char *const PRODUCT_NAME = "Quenby Veldra";
const char *const PRODUCT_RIGHTS = "Copyright (C) Quenby. All rights reserved.";
const char *const PROGRAM_VERSION = "8.3.1.0.277.021";

// Works on a local copy, because split_extension cuts the name in place and puts the extension in
// the second buffer. The stem is returned, and the extension is handed out only when the caller
// passes a string for it. A null name is treated as an empty one.
std::string cut_extension(const char *name, std::string *extension = nullptr)
{
    std::vector<char> path(FILE_NAME_SIZE);
    std::vector<char> cut(FILE_NAME_SIZE);
    snprintf(path.data(), path.size(), "%s", name ? name : "");
    split_extension(path.data(), cut.data(), cut.size());
    if (extension)
        *extension = cut.data();
    return path.data();
}

std::string with_extension(const std::string &stem, const char *default_extension, const char *variable)
{
    std::vector<char> name(FILE_NAME_SIZE);
    snprintf(name.data(), name.size(), "%s", stem.c_str());
    append_extension_env(name.data(), default_extension, variable, name.size());
    return name.data();
}

void show_banner(const char *description)
{
    // The two-argument form of arg() fills both places in one pass, so a percent sequence inside
    // the translated description is not taken for a placeholder.
    const QString text = QStringLiteral(" %1 %2").arg(
        msg_translate(ZARN_CONTEXT, description, nullptr),
        msg_translate(ZARN_CONTEXT, PROGRAM_VERSION, nullptr));
    msg_info("STARTEXEC", msg_translate(ZARN_CONTEXT, PRODUCT_NAME, nullptr), text);
    msg_info("COPYRIGHT", msg_translate(ZARN_CONTEXT, PRODUCT_RIGHTS, nullptr), QString());
}

// Names that the analyser and the writers put between the quotes of an
// #include line cannot hold a quote or a line end.
void check_include_name(const char *name)
{
    // A null name passes, so callers need not test entries of an option list first.
    if (name && strpbrk(name, "\"\n\r"))
        msg_fatal("BADINCNAM", QString::fromLocal8Bit(name), QString());
}

// The generated-file list named by -KESTRUN_LOG: created (truncated) by its
// first line only, so a run that generates nothing leaves no list behind.
class generated_list {
public:
    // A null and an empty path both become null, so line() has one test for "no list wanted". Only
    // the pointer is kept: the path must outlive this object.
    explicit generated_list(const char *path) : path_(path && path[0] ? path : nullptr) {}
    void line(const char *kind, const char *name)
    {
        if (!path_)
            return;
        if (!stream_) {
            // Mode "w" empties an earlier list, so it must run once per run; later lines reuse the
            // open stream.
            stream_ = fopen(path_, "w");
            if (!stream_)
                msg_fatal("FICERROPN", QString::fromLocal8Bit(path_), QString());
        }
        checked_fprintf(stream_, "%s %s\n", kind, name);
    }
    // The class has no destructor, so the owner must call this once the last line is written. A
    // second call does nothing, but a line() after it would open the file again and empty it.
    void close()
    {
        if (!stream_)
            return;
        FILE *stream = stream_;
        stream_ = nullptr;
        checked_fclose(stream);
    }

private:
    const char *path_;
    FILE *stream_ = nullptr;
};

} // namespace

// Derives every name from two stems, the script's for the test plan and the root's for the rest.
// With root "out/t1", the trace is built on the stem "out/t1_dyn", and the thread value "<start>"
// gives "t1_start". Null arguments are accepted: a null std_define leaves the definition empty,
// and a null thread counts as "<main>".
run_names compute_run_names(const char *script, const char *root, const char *std_define,
                            const char *thread, const char *driver_extension)
{
    run_names names;
    if (std_define) {
        std::string extension;
        const std::string stem = cut_extension(std_define, &extension);
        // A definition file given with an extension is used exactly as written; the default and
        // XVS_DEF apply only to a bare name.
        names.definition = extension.empty() ? with_extension(stem, "def", "XVS_DEF") : std::string(std_define);
    }
    names.test_plan = cut_extension(script) + ".spg";

    std::string root_extension;
    names.root_cut = cut_extension(root, &root_extension);
    names.correspondence = with_extension(names.root_cut, "tdc", "XVS_TDC");
    names.probe_header = with_extension(names.root_cut, "h", "XVS_H");
    names.trace = with_extension(names.root_cut + "_dyn", "tsf", "XVS_TSF");
    names.report = with_extension(names.root_cut, "rio", "XVS_RIO");
    // A root with its own extension names the driver itself, while the other outputs still use the
    // cut stem. The default extension comes from the target, so another target can have another
    // one.
    names.driver = root_extension.empty() ? with_extension(names.root_cut, driver_extension, "XVS_SRC")
                                          : std::string(root ? root : "");

    if (thread && strcmp(thread, "<start>") == 0) {
        // Named from the root's base name, made an identifier.
        const char *slash = strrchr(names.root_cut.c_str(), '/');
        const std::string base = slash ? slash + 1 : names.root_cut.c_str();
        // There is room for the base name and its terminator only, so make_identifier may replace
        // characters but must not lengthen the name.
        std::vector<char> identifier(base.size() + 1);
        make_identifier(base.c_str(), identifier.data());
        names.thread_routine = std::string(identifier.data()) + "_start";
    } else {
        names.thread_routine = thread ? thread : "<main>";
    }
    return names;
}

// The last two members are null because nothing follows the C++ driver; scenario_run tests each of
// them before calling it.
const flow_target cpp_flow_target = {
    "System C++ Test Compiler(Deprecated)", "cc", "XVS_C++", &decl_cpp_operations, gen_write_driver, nullptr,
    nullptr,
};

void velkan_cpp_run(QCoreApplication *application, int argc, char **argv)
{
    scenario_run(cpp_flow_target, application, argc, argv);
}

void scenario_run(const flow_target &target, QCoreApplication *application, int argc, char **argv)
{
    decl_use_operations(*target.operations);
    tdc_set_target(target.target_name);
    // Static storage keeps the run's record valid until the process ends, since this function
    // never returns.
    static velkan_run run;
    velkan_begin_run(application, argc, argv, run);
    // These rows must be registered before the name checks below, which report BADINCNAM and
    // BADTHRNAM.
    msg_register_entries(flow_rows, std::size(flow_rows));
    scr_register_messages();
    show_banner(target.description);

    opt_name_list *interface_files = opt_interface_files();
    const char *root = opt_root();
    const int32_t fast = opt_fast();
    const int32_t restriction = opt_restriction();
    opt_name_list *incl = opt_incl();
    opt_name_list *defines = opt_define();
    const char *std_define = opt_std_define();
    const char *set_letters = opt_set();
    opt_name_list *family = opt_family();
    opt_name_list *exfamily = opt_exfamily();
    opt_name_list *scn = opt_scn();
    const char *instance = opt_instance();
    opt_name_list *exscn = opt_exscn();
    const int32_t allocation = opt_allocation();
    const char *thread = opt_thread();

    const int32_t notshared = opt_notshared();
    const int32_t keep_comments = opt_keep_comments();
    const int32_t trace = opt_trace();
    const int32_t bufsize = opt_bufsize();
    const int32_t probe = opt_probe();
    const int32_t spvgen = opt_spvgen();
    const char *kestrun_log = opt_kestrun_log();

    const run_names names =
        compute_run_names(run.script, root, std_define, thread, target.driver_extension);
    for (opt_name_list *file = interface_files; file; file = file->next)
        check_include_name(file->name);
    if (std_define)
        check_include_name(names.definition.c_str());
    // The probe header's name is checked only in probe mode, the only mode in which that file is
    // an output.
    if (probe != 0)
        check_include_name(names.probe_header.c_str());
    // "<main>" is a marker and not an identifier, so it is let through. This is an ordinary error:
    // the script is still parsed and its own errors can be reported, but the error count then
    // keeps the checker and the writers from running.
    if (names.thread_routine != "<main>" && !is_c_identifier(names.thread_routine))
        msg_error("BADTHRNAM", QString::fromLocal8Bit(names.thread_routine.c_str()), QString());

    const decl_operations &ops = decl_ops();
    // The analyser gets null, not the empty string, when there is no definition file. The same
    // include directories later serve the script reader.
    ops.init_analyser(restriction, incl, defines, std_define ? names.definition.c_str() : nullptr);
    ops.read_interface_files(interface_files);

    const script_result script = scr_parse_script(run.script, incl, keep_comments);

    // The files this run writes when it ends without an error.
    std::vector<std::string> written;
    // The list is used twice: to check the outputs before anything is written, and to remove old
    // ones after an error. It is therefore built even when errors are already counted. A new
    // output file must be added here to get both. The report is not listed, as its name is only
    // passed on to the driver writer.
    if (spvgen) {
        written.push_back(names.test_plan);
    } else {
        written.push_back(names.correspondence);
        if (probe != 0)
            written.push_back(names.probe_header);
        written.push_back(names.trace);
        written.push_back(names.driver);
        // The script's style decides these files, so they can be asked for only after the parse.
        if (target.after_driver_outputs)
            for (std::string &path : target.after_driver_outputs(names.driver.c_str(), script.style))
                written.push_back(std::move(path));
    }
    if (msg_error_count() == 0) {
        // Every file read so far: no output may replace one of them.
        std::vector<std::string> outputs;
        // The list file is checked like an output but is kept out of "written", so the removal
        // after an error does not touch it.
        if (kestrun_log && kestrun_log[0])
            outputs.push_back(kestrun_log);
        outputs.insert(outputs.end(), written.begin(), written.end());
        // This must come after the parse, when load_file has recorded the script and its includes
        // as inputs, and before the first output is opened.
        for (const std::string &path : outputs)
            run_output_check(path.c_str());

        const sem_result checked = sem_check_script(script.root, script.files, family, exfamily, scn, exscn,
                                                    fast, trace, script.style, instance);
        generated_list list(kestrun_log);
        // This branch does not look at the checker's errors; if there were any, the loop at the
        // end removes the test plan again.
        if (spvgen) {
            list.line("SPG", names.test_plan.c_str());
            spg_write(names.test_plan.c_str(), script.files, family, checked.model);
        }

        // In instance mode 3 the writers get no instance name, although the checker was given it;
        // the mode itself is still passed on.
        const char *writer_instance = checked.instance_mode == 3 ? nullptr : instance;
        ops.prepro_reset();

        // The count is tested again because the checker may have added errors since the first
        // test.
        if (msg_error_count() == 0 && !spvgen) {
            list.line("TDC", names.correspondence.c_str());
            if (probe != 0)
                list.line("_H_", names.probe_header.c_str());
            // One date text for every writer of the run.
            const std::string date = current_date_text();
            tdc_write(run.script, names.correspondence.c_str(), names.probe_header.c_str(), script.files,
                      run.echo, date.c_str(), writer_instance, checked.instance_mode, trace, probe,
                      checked.model);
            list.line("TSF", names.trace.c_str());
            tsf_write(names.trace.c_str(), script.files, writer_instance, checked.instance_mode,
                      checked.model, date.c_str());
            list.line("SRC", names.driver.c_str());
            // The braces zero any field not set below. The request only borrows its strings: they
            // belong to "names" and "date", which outlive the call.
            driver_request request{};
            request.driver_name = names.driver.c_str();
            request.report_name = names.report.c_str();
            request.probe_header_name = names.probe_header.c_str();
            request.set_letters = set_letters;
            request.model = checked.model;
            request.date = date.c_str();
            request.instance = writer_instance;
            request.instance_mode = checked.instance_mode;
            request.fixed_instance = checked.fixed_instance;
            request.timer_count = checked.timer_count;
            request.allocation = allocation;
            request.thread_routine = names.thread_routine.c_str();
            request.notshared = notshared;
            request.trace = trace;
            request.bufsize = bufsize;
            request.probe = probe;
            request.files = script.files;
            request.interface_files = interface_files;
            target.write_driver(request);
            // This step is given the driver by name, so it must follow write_driver. It also uses
            // the model, which is freed further down.
            if (target.after_driver) {
                after_driver_request after{};
                after.driver_name = names.driver.c_str();
                after.style = script.style;
                after.model = checked.model;
                after.interface_files = interface_files;
                after.include_dirs = incl;
                target.after_driver(after);
            }
            // The writers above take the file table, so it can be freed only after the last of
            // them; script.files must not be used from here on.
            scr_free_file_table(script.files);
        }
        sem_free_model(checked.model);
        list.close();
    }
    // A run refused with an error writes none of its outputs: an earlier
    // run's files under the same names are removed, so that a build after
    // the error cannot build the old test. A file this run read is left.
    if (msg_error_count() != 0)
        for (const std::string &path : written) {
            // lstat does not follow a symbolic link, so a link under an output's name is not a
            // regular file here and stays, as do devices and directories. A missing file is simply
            // passed over.
            struct stat status;
            if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && !run_output_is_input(path.c_str()))
                unlink(path.c_str());
        }

    cab_free_all();
    end_of_run(0);
}
