// Option table of the scenario compilers and the values read from it.
#include "options.h"

#include "cab.h"
#include "filenames.h"
#include "messages.h"
#include "sysio.h"

#include <climits>
#include <cstdio>
#include <cstring>

// Describes the command line of the compilers as static tables, has the cab engine parse it, and
// keeps the results as plain values behind accessor functions. opt_analyse links the tables,
// registers the descriptor, parses, then reads each option back by name into file-level variables
// while an echo_builder writes the effective command line. The accessors check that this analysis
// has succeeded before they return a value, so opt_analyse has to come first. The language number
// defined here is passed to the engine just before parsing and indexes the name and usage triples:
// 0 unaccented French, 1 accented French, 2 English.
int32_t language_index = 2;

namespace {

// ---- The descriptor ----
// Texts with accents are Latin-1.

cab_param positional[3] = {
    {.names = {"scn", "scn", "scn"}, .kind = CAB_TEXT, .list = 'N', .minimum = 1, .maximum = 255,
     .optional = 0, .next = nullptr, .values = nullptr},
    {.names = {"fichier_interface", "fichier_interface", "interface_file"}, .kind = CAB_TEXT, .list = 'Y',
     .minimum = 1, .maximum = 255, .optional = 0, .next = nullptr, .values = nullptr},
    {.names = {"racine", "racine", "root"}, .kind = CAB_TEXT, .list = 'N', .minimum = 1, .maximum = 255,
     .optional = 0, .next = nullptr, .values = nullptr},
};

// Copies the three names character by character, which a constexpr function can do. p{} zeroes the
// record first, so a copied name is followed by a zero without one being written. The minimum is 1
// for every value built here; only the list flag and the maximum vary.
constexpr cab_param text_value(const char *french, const char *accented, const char *english, char list,
                               int32_t maximum)
{
    cab_param p{};
    for (int i = 0; french[i]; ++i)
        p.names[0][i] = french[i];
    for (int i = 0; accented[i]; ++i)
        p.names[1][i] = accented[i];
    for (int i = 0; english[i]; ++i)
        p.names[2][i] = english[i];
    p.kind = CAB_TEXT;
    p.list = list;
    p.minimum = 1;
    p.maximum = maximum;
    return p;
}

// Value specifications, one per option that takes a value.
enum {
    // These numbers index value_specs, whose initialisers carry no labels: a new entry must go at
    // the same place in both. V_COUNT fixes the array size, so a forgotten initialiser would leave
    // a zeroed record at the end and shift the ones after the gap.
    V_INCL, V_SET, V_DEFINE, V_STD_DEFINE, V_KESTRUN_LOG, V_SCN, V_EXSCN, V_FAMILY, V_EXFAMILY,
    V_INSTANCE, V_RESTRICTION, V_PROBE, V_ALLOCATION, V_THREAD, V_TRACE, V_BUFSIZE, V_COUNT
};

// A \x escape takes in all hexadecimal digits that follow it. \xe9 works here because the next
// letters are 'p' and 'n'; before a letter from a to f the literal would have to be split.
cab_param value_specs[V_COUNT] = {
    text_value("liste_repertoires", "liste_r\xe9pertoires", "directory_list", 'Y', 255),
    text_value("lettres", "lettres", "letters", 'N', 255),
    text_value("option_compilation", "option_compilation", "compiler_option", 'Y', 255),
    text_value("fichier", "fichier", "file", 'N', 255),
    text_value("fichier", "fichier", "file", 'N', 255),
    text_value("nom_scenario", "nom_sc\xe9nario", "scenario_name", 'Y', 255),
    text_value("nom_exscenario", "nom_exsc\xe9nario", "exscenario_name", 'Y', 255),
    text_value("nom_famille", "nom_famille", "family_name", 'Y', 255),
    text_value("nom_exfamille", "nom_exfamille", "exfamily_name", 'Y', 255),
    text_value("nom_instance", "nom_instance", "instance_name", 'N', 255),
    text_value("restriction", "restriction", "restriction", 'N', 5),
    text_value("probe", "probe", "probe", 'N', 8),
    text_value("allocation", "allocation", "allocation", 'N', 9),
    text_value("nom_routine", "nom_routine", "routine_name", 'N', 255),
    text_value("option_trace", "option_trace", "trace_option", 'N', 8),
    text_value("taille_buffer", "taille_buffer", "buffer_size", 'N', 255),
};

#define SAME3(name) {name, name, name}

// The spellings in these value tables are compared again with strcmp in opt_analyse, so a value
// renamed or added here needs the same change there.
cab_enum_value restriction_values[2] = {
    {SAME3("KR"), 0, nullptr},
    {SAME3("ANSI"), 0, nullptr},
};
cab_enum_value probe_values[2] = {
    {SAME3("DEFAULT"), 0, nullptr},
    {SAME3("CUSTOM"), 0, nullptr},
};
cab_enum_value allocation_values[2] = {
    {SAME3("STACK"), 0, nullptr},
    {SAME3("DYNAMIC"), 0, nullptr},
};
cab_enum_value trace_values[4] = {
    {SAME3("CIRCULAR"), 0, nullptr},
    {SAME3("SCN"), 0, nullptr},
    {SAME3("TIME"), 0, nullptr},
    {SAME3("ERROR"), 0, nullptr},
};

// Options in table order; the numbers of cab_option_number follow it.
enum {
    // Must stay in step with the rows of options below: link_table chains the rows in this order
    // and opt_fill_combinations picks rows by these names, so a row out of place would tie a rule
    // to the wrong option.
    O_INCL, O_SET, O_DEFINE, O_STD_DEFINE, O_KESTRUN_LOG, O_SCN, O_EXSCN, O_FAMILY, O_EXFAMILY,
    O_INSTANCE, O_RESTRICTION, O_FAST, O_PROBE, O_LOG, O_ALLOCATION, O_THREAD, O_NOTSHARED,
    O_NOPATH, O_NOCOMMENT, O_SPVGEN, O_TRACE, O_BUFSIZE, O_COUNT
};

// names, value required, value description, found, negatable, on by
// default, default value number, enumerated values, next
cab_option options[O_COUNT] = {
    {SAME3("INCL"), 1, &value_specs[V_INCL], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("SET"), 1, &value_specs[V_SET], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("DEFINE"), 1, &value_specs[V_DEFINE], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("STD_DEFINE"), 1, &value_specs[V_STD_DEFINE], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("KESTRUN_LOG"), 1, &value_specs[V_KESTRUN_LOG], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("SCN"), 1, &value_specs[V_SCN], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("EXSCN"), 1, &value_specs[V_EXSCN], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("FAMILY"), 1, &value_specs[V_FAMILY], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("EXFAMILY"), 1, &value_specs[V_EXFAMILY], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("INSTANCE"), 1, &value_specs[V_INSTANCE], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("RESTRICTION"), 1, &value_specs[V_RESTRICTION], 0, 0, 0, 1, restriction_values, nullptr},
    {SAME3("FAST"), 0, nullptr, 0, 1, 1, 0, nullptr, nullptr},
    {SAME3("PROBE"), 1, &value_specs[V_PROBE], 0, 0, 0, 1, probe_values, nullptr},
    {SAME3("LOG"), 0, nullptr, 0, 1, 1, 0, nullptr, nullptr},
    {SAME3("ALLOCATION"), 0, &value_specs[V_ALLOCATION], 0, 0, 0, 1, allocation_values, nullptr},
    {SAME3("THREAD"), 0, &value_specs[V_THREAD], 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("NOTSHARED"), 0, nullptr, 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("NOPATH"), 0, nullptr, 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("NOCOMMENT"), 0, nullptr, 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("SPVGEN"), 0, nullptr, 0, 0, 0, 0, nullptr, nullptr},
    {SAME3("TRACE"), 1, &value_specs[V_TRACE], 0, 0, 0, 1, trace_values, nullptr},
    {SAME3("BUFSIZE"), 1, &value_specs[V_BUFSIZE], 0, 0, 0, 0, nullptr, nullptr},
};

#undef SAME3

// The three usage texts repeat by hand what the tables say: brackets around "=<...>" mark a value
// that is not required, as for ALLOCATION and THREAD. A change to an option has to be made in the
// table and in all three texts.
const char usage_french[] =
    "\nUsage VELKAN:\n"
    "\t<scn>\n"
    "\t<fichier_interface>[,fichier_interface]\n"
    "\t<racine>\n"
    "\t[-INCL=<liste_repertoires>[,liste_repertoires]]\n"
    "\t[-SET=<lettres>]\n"
    "\t[-DEFINE=<option_compilation>[,option_compilation]]\n"
    "\t[-STD_DEFINE=<fichier>]\n"
    "\t[-KESTRUN_LOG=<fichier>]\n"
    "\t[-SCN=<nom_scenario>[,nom_scenario]]\n"
    "\t[-EXSCN=<nom_exscenario>[,nom_exscenario]]\n"
    "\t[-FAMILY=<nom_famille>[,nom_famille]]\n"
    "\t[-EXFAMILY=<nom_exfamille>[,nom_exfamille]]\n"
    "\t[-INSTANCE=<nom_instance>]\n"
    "\t[-RESTRICTION=<ANSI|KR>]\n"
    "\t[-FAST|-NOFAST]\n"
    "\t[-PROBE=<CUSTOM|DEFAULT>]\n"
    "\t[-LOG|-NOLOG]\n"
    "\t[-ALLOCATION[=<DYNAMIC|STACK>]]\n"
    "\t[-THREAD[=<nom_routine>]]\n"
    "\t[-NOTSHARED]\n"
    "\t[-NOPATH]\n"
    "\t[-NOCOMMENT]\n"
    "\t[-SPVGEN]\n"
    "\t[-TRACE=<ERROR|TIME|SCN|CIRCULAR>]\n"
    "\t[-BUFSIZE=<taille_buffer>]\n";

// Same text as usage_french except for the Latin-1 \xe9 in the names that carry an accent.
const char usage_accented[] =
    "\nUsage VELKAN:\n"
    "\t<scn>\n"
    "\t<fichier_interface>[,fichier_interface]\n"
    "\t<racine>\n"
    "\t[-INCL=<liste_r\xe9pertoires>[,liste_r\xe9pertoires]]\n"
    "\t[-SET=<lettres>]\n"
    "\t[-DEFINE=<option_compilation>[,option_compilation]]\n"
    "\t[-STD_DEFINE=<fichier>]\n"
    "\t[-KESTRUN_LOG=<fichier>]\n"
    "\t[-SCN=<nom_sc\xe9nario>[,nom_sc\xe9nario]]\n"
    "\t[-EXSCN=<nom_exsc\xe9nario>[,nom_exsc\xe9nario]]\n"
    "\t[-FAMILY=<nom_famille>[,nom_famille]]\n"
    "\t[-EXFAMILY=<nom_exfamille>[,nom_exfamille]]\n"
    "\t[-INSTANCE=<nom_instance>]\n"
    "\t[-RESTRICTION=<ANSI|KR>]\n"
    "\t[-FAST|-NOFAST]\n"
    "\t[-PROBE=<CUSTOM|DEFAULT>]\n"
    "\t[-LOG|-NOLOG]\n"
    "\t[-ALLOCATION[=<DYNAMIC|STACK>]]\n"
    "\t[-THREAD[=<nom_routine>]]\n"
    "\t[-NOTSHARED]\n"
    "\t[-NOPATH]\n"
    "\t[-NOCOMMENT]\n"
    "\t[-SPVGEN]\n"
    "\t[-TRACE=<ERROR|TIME|SCN|CIRCULAR>]\n"
    "\t[-BUFSIZE=<taille_buffer>]\n";

const char usage_english[] =
    "\nUsage VELKAN:\n"
    "\t<scn>\n"
    "\t<interface_file>[,interface_file]\n"
    "\t<root>\n"
    "\t[-INCL=<directory_list>[,directory_list]]\n"
    "\t[-SET=<letters>]\n"
    "\t[-DEFINE=<compiler_option>[,compiler_option]]\n"
    "\t[-STD_DEFINE=<file>]\n"
    "\t[-KESTRUN_LOG=<file>]\n"
    "\t[-SCN=<scenario_name>[,scenario_name]]\n"
    "\t[-EXSCN=<exscenario_name>[,exscenario_name]]\n"
    "\t[-FAMILY=<family_name>[,family_name]]\n"
    "\t[-EXFAMILY=<exfamily_name>[,exfamily_name]]\n"
    "\t[-INSTANCE=<instance_name>]\n"
    "\t[-RESTRICTION=<ANSI|KR>]\n"
    "\t[-FAST|-NOFAST]\n"
    "\t[-PROBE=<CUSTOM|DEFAULT>]\n"
    "\t[-LOG|-NOLOG]\n"
    "\t[-ALLOCATION[=<DYNAMIC|STACK>]]\n"
    "\t[-THREAD[=<routine_name>]]\n"
    "\t[-NOTSHARED]\n"
    "\t[-NOPATH]\n"
    "\t[-NOCOMMENT]\n"
    "\t[-SPVGEN]\n"
    "\t[-TRACE=<ERROR|TIME|SCN|CIRCULAR>]\n"
    "\t[-BUFSIZE=<buffer_size>]\n";

// The rows hold null next pointers until link_table has run, and the combination rules are
// attached by opt_fill_combinations. The 3 is the length of positional.
cab_descriptor velkan_descriptor = {
    "VELKAN", '-', '=', ',', 3, positional, options, nullptr,
    {usage_french, usage_accented, usage_english},
};

// Filled at run time by opt_fill_combinations; its records point into options and at each other,
// so they must outlive the parse.
cab_combination combinations[3];

// Links the table's records in order (done once, before the analysis).
void link_table()
{
    // The links do not change once set, so a later opt_analyse skips the work.
    static bool linked = false;
    if (linked)
        return;
    linked = true;
    // Stopping one short of the end leaves the last record's next null, which closes the chain.
    for (int i = 0; i + 1 < 3; ++i)
        positional[i].next = &positional[i + 1];
    for (int i = 0; i + 1 < O_COUNT; ++i)
        options[i].next = &options[i + 1];
    auto chain = [](cab_enum_value *values, int count) {
        for (int i = 0; i + 1 < count; ++i)
            values[i].next = &values[i + 1];
    };
    // The counts are written out by hand and must equal the array lengths: too small a count hides
    // the last values from the chain, too large a one writes past the array.
    chain(restriction_values, 2);
    chain(probe_values, 2);
    chain(allocation_values, 2);
    chain(trace_values, 4);
}

// ---- Analysed values ----

int32_t analysed = 0;
// From here down the initial values are those of an option that was not given. opt_analyse resets
// most of the codes and flags itself, but a list or text without its option is left as it stands.
int32_t nopath = 0;
const char *script = nullptr;
const char *root = nullptr;
opt_name_list *interface_files = nullptr;
opt_name_list *incl_values = nullptr;
opt_name_list *define_values = nullptr;
opt_name_list *family_values = nullptr;
opt_name_list *exfamily_values = nullptr;
opt_name_list *scn_values = nullptr;
opt_name_list *exscn_values = nullptr;
const char *set_value = nullptr;
const char *std_define_value = nullptr;
const char *kestrun_log_value = nullptr;
const char *instance_value = nullptr;
// The angle brackets mark a built-in choice: "<main>" when THREAD is absent, "<start>" when it is
// given without a routine name.
const char *thread_value = "<main>";
// 0 when PROBE is absent, 1 for DEFAULT, 2 for CUSTOM.
int32_t probe_code = 0;
int32_t trace_code = 0;
// 0 for KR, 1 for ANSI, 2 when RESTRICTION is absent; here 0 is a real choice and not the "not
// given" value.
int32_t restriction_code = 2;
// 0 when ALLOCATION is absent, 1 for STACK, 2 for DYNAMIC or for the option without a value.
int32_t allocation_code = 0;
int32_t bufsize_value = 10;
int32_t fast_flag = 1;
int32_t log_flag = 1;
int32_t keep_comments_flag = 1;
int32_t notshared_flag = 0;
int32_t spvgen_flag = 0;

void opt_not_analysed()
{
    // analysed is set only after cab_parse has succeeded, so an accessor called too early or after
    // a failed parse ends up in this internal error.
    if (!analysed)
        msg_internal_c("INITPBRLM", "", "");
}

// The echo of the effective command line, grown piece by piece.
struct echo_builder {
    char *text = nullptr;
    int32_t length = 0; // counts the text end

    // Needs start to have run, because the copy begins at length - 1, on the old terminator. For
    // "ab" length is 3; appending "=x" resizes to 5 bytes, copies 3 bytes from offset 2 and leaves
    // length at 5.
    void append(const char *piece)
    {
        const size_t n = strlen(piece);
        // Compared by subtraction so that the test itself cannot overflow; past it, length + n
        // fits in int32_t.
        if (n >= size_t(INT32_MAX - length))
            msg_internal_c("ERRINTFCT", "", "memory overflow");
        text = static_cast<char *>(checked_realloc(text, length + int32_t(n)));
        memcpy(text + length - 1, piece, n + 1);
        length += int32_t(n);
    }
    void start(const char *first)
    {
        length = int32_t(strlen(first)) + 1;
        text = static_cast<char *>(checked_malloc(length));
        memcpy(text, first, size_t(length));
    }
    // " -NAME", then "=value" when a value is given.
    void item(const char *name, const char *value = nullptr)
    {
        append(" -");
        append(name);
        if (value) {
            append("=");
            append(value);
        }
    }
    // An empty list still gives " -NAME=", with nothing after the sign.
    void item_list(const char *name, const opt_name_list *values)
    {
        append(" -");
        append(name);
        append("=");
        for (const opt_name_list *v = values; v; v = v->next) {
            if (v != values)
                append(",");
            append(v->name);
        }
    }
};

// The file name of a path, without its directory (as -NOPATH wants it).
char *file_name_copy(const char *path)
{
    // The part is cut into a local buffer, so the result has to be duplicated before the function
    // returns.
    char name[FILE_NAME_SIZE] = "";
    file_name_part(path, name, sizeof name);
    return checked_strdup(name);
}

// Keeping the tail makes each append constant time and preserves order. A null tail means a new
// list and overwrites head, so both must start out null together. The node stores the name pointer
// itself, which must live as long as the list.
opt_name_list *name_list_append(opt_name_list *&head, opt_name_list *&tail, char *name)
{
    auto *node = static_cast<opt_name_list *>(checked_malloc(int32_t(sizeof(opt_name_list))));
    node->name = name;
    node->next = nullptr;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
    return node;
}

// Every value of an option, in order.
opt_name_list *option_values(int32_t number)
{
    // Engine values are numbered from 1 and a null result ends the loop. The nodes point at the
    // engine's own text, without a copy.
    opt_name_list *head = nullptr, *tail = nullptr;
    for (int32_t i = 1; cab_value *v = cab_option_value(number, i); ++i)
        name_list_append(head, tail, v->text);
    return head;
}

// Null when the option carries no value, which ALLOCATION and THREAD allow; callers test for it.
const char *first_value(int32_t number)
{
    cab_value *v = cab_option_value(number, 1);
    return v ? v->text : nullptr;
}

// -BUFSIZE: digits only, and a number that fits; 0 stands for the default.
int32_t read_bufsize(const char *text)
{
    int64_t number = 0;
    // A null or empty text counts as bad input and skips the loop.
    bool digits = text && *text;
    // number is at most INT32_MAX before each step, so number * 10 + 9 fits in int64_t and the
    // comparison sees the true value: 2147483647 passes, 2147483648 is refused.
    for (const char *p = text; digits && *p; ++p) {
        if (*p < '0' || *p > '9')
            digits = false;
        else if ((number = number * 10 + (*p - '0')) > INT32_MAX)
            digits = false; // refused rather than cut to 32 bits
    }
    if (!digits)
        msg_fatal_c("BADBSZVAL", "", "");
    return number == 0 ? 10 : int32_t(number);
}

} // namespace

// Takes effect at the next opt_analyse, which passes language_index to the engine;
// velkan_begin_run therefore calls it first.
int32_t opt_set_english()
{
    language_index = 2;
    return 2;
}

// Handed to cab_set_descriptor as a callback. It assigns the same contents each time, so running
// it again does no harm. The first rule differs from the other two in the negated kind of its
// second element.
void opt_fill_combinations()
{
    combinations[0] = {CAB_ELEMENT_OPTION, &options[O_NOTSHARED], -CAB_ELEMENT_OPTION,
                       &options[O_ALLOCATION], &combinations[1]};
    combinations[1] = {CAB_ELEMENT_OPTION, &options[O_FAMILY], CAB_ELEMENT_OPTION, &options[O_EXFAMILY],
                       &combinations[2]};
    combinations[2] = {CAB_ELEMENT_OPTION, &options[O_SCN], CAB_ELEMENT_OPTION, &options[O_EXSCN], nullptr};
    velkan_descriptor.combinations = &combinations[0];
}

int32_t opt_analyse(int32_t argc, char **argv, char **echo)
{
    // The chains must exist before the engine receives the descriptor, and descriptor and language
    // must both be set before cab_parse uses them.
    link_table();
    cab_set_descriptor(&velkan_descriptor, opt_fill_combinations);
    cab_set_language(language_index);
    // On failure analysed and *echo are left as they were; velkan_begin_run turns the 0 into its
    // fatal message.
    if (cab_parse(argc, argv) != 0)
        return 0;
    analysed = 1;
    // Read before the positional values because it decides how their names are stored. The echo
    // shows the shortened names, not the option itself.
    nopath = cab_option_number("NOPATH");

    // echo_builder has no destructor, so its block outlives this function and passes to the caller
    // through echo; velkan_begin_run may resize it.
    echo_builder out;
    out.start(argc > 0 && argv[0] ? argv[0] : "");

    // Script and root; under -NOPATH without their directories.
    const char *stored_script = cab_param_value(1, 1)->text;
    script = nopath ? file_name_copy(stored_script) : stored_script;
    // The result is dereferenced without a test: all three positional parameters are declared with
    // optional = 0, so this relies on a successful parse having found them.
    const char *stored_root = cab_param_value(3, 1)->text;
    root = nopath ? file_name_copy(stored_root) : stored_root;
    // Interface files, each in a block of its own; under -NOPATH every name
    // after the first loses its directory.
    opt_name_list *tail = nullptr;
    // With -NOPATH, "a/x.h,b/y.h" is kept as "a/x.h" and "y.h". Both branches allocate, so no node
    // shares the engine's text.
    for (int32_t i = 1; cab_value *v = cab_param_value(2, i); ++i)
        name_list_append(interface_files, tail,
                         nopath && i > 1 ? file_name_copy(v->text) : checked_strdup(v->text));
    // Builds "program script file1,file2 root", the order of the positional table.
    out.append(" ");
    out.append(script);
    out.append(" ");
    for (const opt_name_list *f = interface_files; f; f = f->next) {
        if (f != interface_files)
            out.append(",");
        out.append(f->name);
    }
    out.append(" ");
    out.append(root);

    // Each row sets exactly one of the two pointers: list for an option with several values, text
    // for a single one. The loop below picks its branch by testing list.
    struct listed {
        const char *name;
        opt_name_list **list;
        const char **text;
    };
    // The row order is also the order of these options in the echo.
    const listed valued[] = {
        {"INCL", &incl_values, nullptr},        {"SET", nullptr, &set_value},
        {"DEFINE", &define_values, nullptr},    {"STD_DEFINE", nullptr, &std_define_value},
        {"KESTRUN_LOG", nullptr, &kestrun_log_value}, {"FAMILY", &family_values, nullptr},
        {"EXFAMILY", &exfamily_values, nullptr}, {"SCN", &scn_values, nullptr},
        {"INSTANCE", nullptr, &instance_value}, {"EXSCN", &exscn_values, nullptr},
    };
    for (const listed &l : valued) {
        const int32_t number = cab_option_number(l.name);
        // 0 means the option was not given: its variable is left alone and nothing is echoed.
        if (number == 0)
            continue;
        if (l.list) {
            *l.list = option_values(number);
            out.item_list(l.name, *l.list);
        } else {
            *l.text = first_value(number);
            out.item(l.name, *l.text ? *l.text : "");
        }
    }

    spvgen_flag = cab_option_number("SPVGEN") != 0 ? 1 : 0;
    if (spvgen_flag)
        out.item("SPVGEN");

    if (const int32_t number = cab_option_number("RESTRICTION")) {
        const char *value = first_value(number);
        // Anything but KR counts as ANSI, which holds because restriction_values lists only these
        // two.
        restriction_code = value && strcmp(value, "KR") == 0 ? 0 : 1;
        out.item("RESTRICTION", restriction_code == 0 ? "KR" : "ANSI");
    } else {
        restriction_code = 2;
    }

    // FAST is negatable and on by default, so only a negative number, the negated form, clears the
    // flag. The test is >= 0 and not != 0 for that reason; LOG is read the same way, and both are
    // always echoed.
    fast_flag = cab_option_number("FAST") >= 0 ? 1 : 0;
    out.item(fast_flag ? "FAST" : "NOFAST");

    probe_code = 0;
    if (const int32_t number = cab_option_number("PROBE")) {
        const char *value = first_value(number);
        if (value && strcmp(value, "CUSTOM") == 0)
            probe_code = 2;
        else if (value && strcmp(value, "DEFAULT") == 0)
            probe_code = 1;
        // Echoed only when the value was recognised, so value cannot be null here.
        if (probe_code)
            out.item("PROBE", value);
    }

    trace_code = 0;
    if (const int32_t number = cab_option_number("TRACE")) {
        static const struct {
            const char *name;
            int32_t code;
        } traces[] = {{"CIRCULAR", 50}, {"TIME", 20}, {"SCN", 10}, {"ERROR", 5}};
        const char *value = first_value(number);
        // The codes are unevenly spaced and do not follow the order of trace_values, so the name
        // is looked up and not its position. With no match trace_code stays 0.
        for (const auto &t : traces)
            if (value && strcmp(value, t.name) == 0)
                trace_code = t.code;
        if (trace_code)
            out.item("TRACE", value);
    }

    bufsize_value = 10;
    if (const int32_t number = cab_option_number("BUFSIZE")) {
        bufsize_value = read_bufsize(first_value(number));
        // The longest possible number, 2147483647, needs 10 digits and a terminator, so 16 bytes
        // are enough. The echo shows the value in force: -BUFSIZE=0 appears as 10.
        char text[16];
        snprintf(text, sizeof text, "%d", bufsize_value);
        out.item("BUFSIZE", text);
    }

    log_flag = cab_option_number("LOG") >= 0 ? 1 : 0;
    out.item(log_flag ? "LOG" : "NOLOG");

    allocation_code = 0;
    if (const int32_t number = cab_option_number("ALLOCATION")) {
        const char *value = first_value(number);
        // A null value, from -ALLOCATION alone, falls to 2 and is echoed as DYNAMIC, so the echo
        // spells out the choice that was made.
        allocation_code = value && strcmp(value, "STACK") == 0 ? 1 : 2;
        out.item("ALLOCATION", allocation_code == 1 ? "STACK" : "DYNAMIC");
    }

    thread_value = "<main>";
    if (const int32_t number = cab_option_number("THREAD")) {
        const char *value = first_value(number);
        // Both a missing and an empty value select "<start>", and that text is what the echo
        // shows.
        thread_value = value && *value ? value : "<start>";
        out.item("THREAD", thread_value);
    }

    notshared_flag = cab_option_number("NOTSHARED") != 0 ? 1 : 0;
    if (notshared_flag)
        out.item("NOTSHARED");

    // The flag is the inverse of the option: giving NOCOMMENT sets it to 0.
    keep_comments_flag = cab_option_number("NOCOMMENT") != 0 ? 0 : 1;
    if (!keep_comments_flag)
        out.item("NOCOMMENT");

    *echo = out.text;
    return 1;
}

// The accessors return the stored pointers, not copies, so callers share the lists and texts with
// this module. Lists and single texts are null when their option was not given, THREAD excepted.
const char *opt_script() { opt_not_analysed(); return script; }
opt_name_list *opt_interface_files() { opt_not_analysed(); return interface_files; }
const char *opt_root() { opt_not_analysed(); return root; }
opt_name_list *opt_incl() { opt_not_analysed(); return incl_values; }
opt_name_list *opt_define() { opt_not_analysed(); return define_values; }
opt_name_list *opt_family() { opt_not_analysed(); return family_values; }
opt_name_list *opt_exfamily() { opt_not_analysed(); return exfamily_values; }
opt_name_list *opt_scn() { opt_not_analysed(); return scn_values; }
opt_name_list *opt_exscn() { opt_not_analysed(); return exscn_values; }

// The letters are checked here and not in opt_analyse, so a bad value is reported only when it is
// asked for. "AB" passes, "Ab" does not; an absent option gives null and an empty value passes.
const char *opt_set()
{
    opt_not_analysed();
    if (set_value)
        for (const char *p = set_value; *p; ++p)
            if (*p < 'A' || *p > 'Z')
                msg_fatal_c("BADFLTVAL", "", "");
    return set_value;
}

const char *opt_std_define() { opt_not_analysed(); return std_define_value; }
const char *opt_kestrun_log() { opt_not_analysed(); return kestrun_log_value; }
const char *opt_instance() { opt_not_analysed(); return instance_value; }
const char *opt_thread() { opt_not_analysed(); return thread_value; }
int32_t opt_probe() { opt_not_analysed(); return probe_code; }
int32_t opt_trace() { opt_not_analysed(); return trace_code; }
int32_t opt_restriction() { opt_not_analysed(); return restriction_code; }
int32_t opt_allocation() { opt_not_analysed(); return allocation_code; }
// Between 1 and INT32_MAX, since read_bufsize turns 0 into 10 and refuses signs and larger
// numbers.
int32_t opt_bufsize() { opt_not_analysed(); return bufsize_value; }
int32_t opt_fast() { opt_not_analysed(); return fast_flag; }
int32_t opt_log() { opt_not_analysed(); return log_flag; }
int32_t opt_keep_comments() { opt_not_analysed(); return keep_comments_flag; }
int32_t opt_notshared() { opt_not_analysed(); return notshared_flag; }
int32_t opt_spvgen() { opt_not_analysed(); return spvgen_flag; }
