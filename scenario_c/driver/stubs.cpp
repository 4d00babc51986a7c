// The C stub files of a TRIGGER-style script.
#include "stubs.h"

#include "c_decl_iface.h"
#include "messages.h"
#include "model.h"
#include "options.h"
#include "script.h"
#include "srcwriter.h"
#include "sysio.h"

#include <cstring>
#include <string>

namespace {

// The comments of an initialiser skeleton by message language.
struct skeleton_comments {
    const char *structure;
    const char *connection;
    const char *call;
};
const skeleton_comments comments_by_language[3] = {
    {"/* structure a initialiser */", "/* id de connexion */", "/* appel a la fonction d'acquisition d'evenements */"},
    {"/* structure \xe0 initialiser */", "/* id de connexion */",
     "/* appel \xe0 la fonction d'acquisition d'\xe9v\xe8nements */"},
    {"/* structure to initialize */", "/* id of connection */", "/* call to the read event function */"},
};

// The line being built, written through the generated-source writer.
std::string stub_line;

void stub_flush_line()
{
    src_line(stub_line.c_str());
    stub_line.clear();
}

void line(const std::string &text)
{
    stub_line = text;
    stub_flush_line();
}

std::string stub_path(const char *directory, const char *name)
{
    return std::string(directory ? directory : ".") + "/" + name;
}

// The message types of the root scope, in model order.
template <typename F> void for_each_message_type(model_scope *model, F &&f)
{
    if (!model)
        return;
    for (model_entry *e = model->first; e; e = e->next)
        if (e->kind == ENTRY_MESSAGE_TYPE && e->name)
            f(*e->name);
}

} // namespace

void stub_split_driver_path(const char *driver, std::string &directory, std::string &extension)
{
    const std::string path = driver ? driver : "";
    const size_t slash = path.rfind('/');
    directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    extension = dot == std::string::npos ? std::string() : base.substr(dot + 1);
}

int32_t stub_compare_times(const std::vector<std::string> &paths, const char *initialiser)
{
    // A missing initialiser file is the one case of STUB_INITIALISER_MISSING:
    // the file is then created. An interface file that is not where the
    // preprocessor found it is left out of the comparison, so that the
    // user's edited initialiser file is never taken for a missing one.
    // (Compared with itself, a file gives 0 only when it is missing; another
    // failure of the query is the run's system-call failure.)
    if (file_newer(initialiser, initialiser) == 0)
        return STUB_INITIALISER_MISSING;
    for (const std::string &path : paths) {
        if (path.empty())
            continue;
        const int answer = file_newer(path.c_str(), initialiser);
        if (answer != 1)
            return answer == 2 ? STUB_INTERFACE_NEWER : STUB_INITIALISER_CURRENT;
    }
    return STUB_INITIALISER_CURRENT;
}

int32_t stub_write_fctri(model_scope *model, const char *extension, const char *directory, int32_t language)
{
    const std::string path = stub_path(directory, (std::string("fctri_c.") + (extension ? extension : "")).c_str());
    if (!src_open_new(path.c_str()))
        return 0;
    const skeleton_comments &comments = comments_by_language[language >= 0 && language <= 2 ? language : 2];
    line("#include \"ccst.h\"");
    line("#include \"orlim_c.h\"");
    line("");
    for_each_message_type(model, [&](const std::string &m) {
        line("void " + m + "_Init DP ((current,id)) BP");
        line("   " + m + " *current SP " + comments.structure);
        line(std::string("   T_ENTIER id EP ") + comments.connection);
        src_open_brace();
        line(comments.call);
        src_close_brace();
    });
    src_close();
    return 1;
}

void stub_write_fctfc(const char *extension, const char *directory)
{
    const std::string path = stub_path(directory, (std::string("fctfc_c.") + (extension ? extension : "")).c_str());
    src_open(path.c_str());
    line("#include \"ccst.h\"");
    line("#include \"orlim_c.h\"");
    line("");
    src_close();
}

void stub_write_header(opt_name_list *interface_files, model_scope *model, const char *directory)
{
    const std::string path = stub_path(directory, "orlim_c.h");
    src_open(path.c_str());
    for (opt_name_list *file = interface_files; file; file = file->next)
        line(std::string("#include \"") + (file->name ? file->name : "") + "\"");
    for (const char *fixed : {"typedef int T_ENTIER;", "#define CONST", "#define PP(ARGS) ()", "#define DP(ARGS) ARGS",
                              "#define SP ;", "#define EP ;", "#define BP", "#define VOID"})
        line(fixed);
    for_each_message_type(model, [&](const std::string &m) {
        line("void " + m + "_Init PP ((" + m + " *current,T_ENTIER id));");
        line("");
    });
    src_close();
}

std::vector<std::string> stub_step_outputs(const char *driver_name, int32_t style)
{
    if (style != SCRIPT_STYLE_TRIGGER)
        return {};
    std::string directory, extension;
    stub_split_driver_path(driver_name, directory, extension);
    return {stub_path(directory.c_str(), ("fctfc_c." + extension).c_str()), stub_path(directory.c_str(), "orlim_c.h")};
}

void stub_step(const after_driver_request &request)
{
    // TRIGGER seen, COMMTYPE not.
    if (request.style != SCRIPT_STYLE_TRIGGER)
        return;
    std::string directory, extension;
    stub_split_driver_path(request.driver_name, directory, extension);
    const std::string initialiser = directory + "/fctri_c." + extension;
    const int32_t answer = stub_compare_times(decl_c_interface_paths(), initialiser.c_str());
    if (answer == STUB_INITIALISER_MISSING) {
        // The compiler's messages, and so the skeleton's comments, are English.
        if (stub_write_fctri(request.model, extension.c_str(), directory.c_str(), 2))
            msg_warning("NEWFFCTRI", QString(), QString());
    } else if (answer == STUB_INTERFACE_NEWER) {
        msg_warning("OLDFFCTRI", QString(), QString());
    }
    stub_write_fctfc(extension.c_str(), directory.c_str());
    stub_write_header(request.interface_files, request.model, directory.c_str());
}
