/*
 * Describes the command line as linked static tables, lets the cab engine fill them in, and copies
 * the outcome into a program_options structure and three global switches. Reading sets the
 * descriptor, expands the arguments, analyses them, and only then looks values up. The tables are
 * shared, mutable state: found values hang from them until the release step frees the engine's
 * blocks and clears the tables for another reading.
 */
#include "program_options.h"

#include "cab.h"
#include "checker_messages.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

// -1 stands for SILENT not given, which keeps it distinct from 0, the result of a bare -SILENT.
int32_t console_cap = -1;
int32_t cpp_switch = 0;
int32_t system_header_switch = 0;

const char *const quorlint_usage_text =
    "\nUsage quorlint:\n\t<src>\n\t<xob>\n\t<def>\n\t<opp>\n\t[-RULE=<file>]\n"
    "\t[-INCL=<directory>[,directory]]\n\t[-DEFINE=<identifier>[,identifier]]\n"
    "\t[-UNDEF=<identifier>[,identifier]]\n\t[-CHECKSYSINCLUDE]\n"
    "\t[-STD_INCL=<directory>[,directory]]\n\t[-SILENT[=<0>]]\n\t[-CPP]\n\t[-VERSION]\n"
    "\t[-PREINCLUDE[=<file>][,file]]\n\t[-FILEVERSION=<string>]\n"
    "\t[-ENTRYPOINTS=<identifier>[,identifier]]\n";

namespace {

constexpr int32_t TEXT_MIN = 1;
constexpr int32_t TEXT_MAX = 1024;

// Positional parameters.
cab_param param_opp = {"opp", 'C', 'N', TEXT_MIN, TEXT_MAX, 0, nullptr, nullptr};
// Each entry links to the one declared above it, so the list runs src, xob, def, opp.
// read_program_options fetches them by position, 1 to 4, and must change with this order.
cab_param param_def = {"def", 'C', 'N', TEXT_MIN, TEXT_MAX, 0, &param_opp, nullptr};
cab_param param_xob = {"xob", 'C', 'N', TEXT_MIN, TEXT_MAX, 0, &param_def, nullptr};
cab_param param_src = {"src", 'C', 'N', TEXT_MIN, TEXT_MAX, 0, &param_xob, nullptr};

// Value descriptors of the options.
cab_param value_rule = {"file", 'C', 'N', TEXT_MIN, TEXT_MAX, 0, nullptr, nullptr};
cab_param value_incl = {"directory", 'C', 'Y', TEXT_MIN, TEXT_MAX, 0, nullptr, nullptr};
cab_param value_define = {"identifier", 'C', 'Y', TEXT_MIN, TEXT_MAX, 0, nullptr, nullptr};
cab_param value_undef = {"identifier", 'C', 'Y', TEXT_MIN, TEXT_MAX, 0, nullptr, nullptr};
cab_param value_std_incl = {"directory", 'C', 'Y', TEXT_MIN, TEXT_MAX, 0, nullptr, nullptr};
// For kind 'L' the bounds 0 and 10000 limit the number itself, not its length, so it fits the
// int32_t console_cap.
cab_param value_silent = {"count", 'L', 'N', 0, 10000, 0, nullptr, nullptr};
cab_param value_preinclude = {"file", 'C', 'Y', TEXT_MIN, TEXT_MAX, 0, nullptr, nullptr};
cab_param value_file_version = {"string", 'C', 'N', TEXT_MIN, TEXT_MAX, 0, nullptr, nullptr};
cab_param value_entrypoints = {"identifier", 'C', 'Y', TEXT_MIN, TEXT_MAX, 0, nullptr, nullptr};

cab_enum_value silent_zero = {"0", 0, nullptr};

// Options, in the descriptor's order.
cab_option option_entrypoints = {"ENTRYPOINTS", 1, &value_entrypoints, 0, 0, 0, 0, nullptr, nullptr};
cab_option option_file_version = {"FILEVERSION", 1, &value_file_version, 0, 0, 0, 0, nullptr, &option_entrypoints};
// The 0 after the name lets the option stand without a value even though it has a value
// descriptor, so a lookup of its first value can come back null.
cab_option option_preinclude = {"PREINCLUDE", 0, &value_preinclude, 0, 0, 0, 0, nullptr, &option_file_version};
cab_option option_version = {"VERSION", 0, nullptr, 0, 0, 0, 0, nullptr, &option_preinclude};
cab_option option_cpp = {"CPP", 0, nullptr, 0, 0, 0, 0, nullptr, &option_version};
cab_option option_silent = {"SILENT", 0, &value_silent, 0, 0, 0, 0, &silent_zero, &option_cpp};
cab_option option_std_incl = {"STD_INCL", 1, &value_std_incl, 0, 0, 0, 0, nullptr, &option_silent};
cab_option option_checksysinclude = {"CHECKSYSINCLUDE", 0, nullptr, 0, 0, 0, 0, nullptr, &option_std_incl};
cab_option option_undef = {"UNDEF", 1, &value_undef, 0, 0, 0, 0, nullptr, &option_checksysinclude};
cab_option option_define = {"DEFINE", 1, &value_define, 0, 0, 0, 0, nullptr, &option_undef};
cab_option option_incl = {"INCL", 1, &value_incl, 0, 0, 0, 0, nullptr, &option_define};
cab_option option_rule = {"RULE", 1, &value_rule, 0, 0, 0, 0, nullptr, &option_incl};

cab_descriptor quorlint_descriptor = {"quorlint", '-', '=', ',', 1, &param_src, &option_rule, nullptr};

const char *first_text(int option_number)
{
    cab_value *v = cab_option_value(option_number, 1);
    return v ? v->text : nullptr;
}

void append_names(option_name_node **list, const char *option)
{
    const int number = cab_option_number(option);
    if (number == 0)
        return;
    // Walks the links rather than the nodes, so an empty list and a filled one are extended the
    // same way and command-line order is kept.
    option_name_node **at = list;
    while (*at)
        at = &(*at)->next;
    // The values are walked in order, each once.
    for (cab_value *v = cab_option_value(number, 1); v; v = v->next) {
        // Node and text share one block. For "abc", n is 3 and 4 bytes follow the node: three are
        // copied and the last, zeroed at allocation, ends the string.
        const std::size_t n = strlen(v->text);
        auto *node = static_cast<option_name_node *>(xmalloc_zero(sizeof(option_name_node) + n + 1));
        memcpy(reinterpret_cast<char *>(node + 1), v->text, n);
        *at = node;
        at = &node->next;
    }
}

// A definition or analysis-configuration file: a bare name is looked up in
// the analysis directory; a name with a directory part needs BYPASS_XVLTGT.
char *resolve_target_file(const char *analysis_dir, const char *given, const char *refusal)
{
    if (!strchr(given, '/')) {
        char *path = nullptr;
        join_path(analysis_dir, given, &path);
        return path;
    }
    if (!getenv("BYPASS_XVLTGT"))
        display_fatal("Fatal Error", refusal, "", given);
    // Copied so that both branches return a block the caller owns, since release_program_options
    // frees the result either way.
    return xstrdup(given);
}

} // namespace

// Clears only what an analysis writes and leaves links and bounds alone. Value nodes are dropped,
// not freed, because they belong to the engine.
void reset_program_option_descriptor()
{
    for (cab_param *p = quorlint_descriptor.first_param; p; p = p->next)
        p->first_value = nullptr;
    for (cab_option *o = quorlint_descriptor.first_option; o; o = o->next) {
        o->found = 0;
        if (o->value)
            o->value->first_value = nullptr;
        for (cab_enum_value *e = o->first_enum; e; e = e->next)
            e->selected = 0;
    }
}

int read_program_options(int argc, char **argv, program_options *out)
{
    memset(out, 0, sizeof *out);
    cab_set_descriptor(&quorlint_descriptor, quorlint_usage_text);

    // A lone version request is caught before the engine runs, which would refuse it for lacking
    // the four mandatory parameters. Letter case is ignored and a slash works too, as in
    // "/version".
    if (argc == 2) {
        const char *a = argv[1];
        if (strlen(a) > 2 && (a[0] == '-' || a[0] == '/') && strcasecmp(a + 1, "VERSION") == 0) {
            print_version_banner();
            exit(CHECKER_STATUS_STOP);
        }
    }

    // Expansion may replace both the count and the vector, so the analysis must use the updated
    // pair. Both calls report failure as nonzero, whereas this function returns 0 for it.
    if (expand_arguments(&argc, &argv) != 0)
        return 0;
    if (analyse_command(argc, argv) != 0)
        return 0;

    if (cab_option_number("VERSION") != 0)
        print_version_banner();

    // No null check is needed for the four parameters, since a successful analysis means each
    // mandatory one was given.
    out->src = cab_param_value(1, 1)->text;
    out->xob = cab_param_value(2, 1)->text;

    const char *target = getenv_checked("XVLTGT", 1);
    char *analysis_dir = nullptr;
    join_path(target, "ana", &analysis_dir);
    out->def = resolve_target_file(analysis_dir, cab_param_value(3, 1)->text,
                                   "path is forbidden for parameter <Def> %1");
    out->opp = resolve_target_file(analysis_dir, cab_param_value(4, 1)->text,
                                   "path is forbidden for parameter <opp> %1");
    xfree(analysis_dir);

    if (const int rule = cab_option_number("RULE"))
        out->rule = first_text(rule);

    append_names(&out->incl, "INCL");
    append_names(&out->preinclude, "PREINCLUDE");
    append_names(&out->define, "DEFINE");
    append_names(&out->undef, "UNDEF");
    append_names(&out->std_incl, "STD_INCL");
    append_names(&out->entrypoints, "ENTRYPOINTS");

    console_cap = -1;
    if (const int silent = cab_option_number("SILENT")) {
        cab_value *v = cab_option_value(silent, 1);
        console_cap = v ? static_cast<int32_t>(v->number) : 0;
    }
    // The lookup gives an option's number, or 0 when it is absent, so it is reduced to a plain 0
    // or 1.
    cpp_switch = cab_option_number("CPP") != 0 ? 1 : 0;
    system_header_switch = cab_option_number("CHECKSYSINCLUDE") != 0 ? 1 : 0;

    if (const int fv = cab_option_number("FILEVERSION"))
        out->file_version = first_text(fv);
    return 1;
}

void release_program_options(program_options *options)
{
    xfree(options->def);
    xfree(options->opp);
    options->def = nullptr;
    options->opp = nullptr;
    cab_free_all();
    // Must accompany cab_free_all, as the static tables would otherwise keep pointers to freed
    // values and found marks from the previous command line.
    reset_program_option_descriptor();
}
