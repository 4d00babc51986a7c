// The C preprocessor of the declaration analyser: input levels, lexical
// handling and output, the macro table with definitions and expansion,
// directives, conditionals and include search.
//
// Text is copied from the innermost input level to an output buffer; a macro
// call pushes a level holding its expansion, which is rescanned in turn.
// Inside expansions and macro arguments a newline byte starts a two-byte
// marker: newline and '-' is the no-expand mark written after a name that
// must never be expanded again; newline and a space character stands for
// that character (a real newline when it is a newline).
//
// The preprocessor's parts are spread over the prepro_*.cpp files, which
// share their records and run state through prepro_state.h; this file holds
// the run state, the entry points and the services to the analyser.
#include "prepro.h"

#include "atoms.h"
#include "decl_model.h"
#include "expr_arrays.h"
#include "messages.h"
#include "named_items.h"
#include "prepro_internal.h"
#include "prepro_state.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Run state

macro_table *macros = nullptr;
prepro_level levels[PREPRO_MAX_LEVELS];
int32_t level_top = -1;
static uint32_t main_output_line = 1;
conditional_frame *frames = nullptr;
open_conditional *open_conds = nullptr;
include_dir *dir_head = nullptr, *dir_tail = nullptr;
int32_t longest_dir = 19;
uint32_t pedantic = 0, traditional = 0, analysis_on = 1, ignore_stop = 1, defs_only = 0;
bool scan_watch = false;
uint32_t error_count = 0;
static uint32_t language_index = 0;
std::vector<macro_definition *> retired_definitions;

sizeof_entry *sizeof_list = nullptr;
named_item *modifier_head = nullptr, *modifier_tail = nullptr;
int32_t c_build = 0; // the C build's predefinitions and argument limit

uint32_t prepro_language() { return language_index; }
uint32_t prepro_dialect() { return pedantic; }
void prepro_set_c_build(int32_t on) { c_build = on ? 1 : 0; }
int32_t prepro_c_build() { return c_build; }

// ---------------------------------------------------------------------------
// Entry points

void prepro_file(uint32_t pedantic_flag, uint32_t traditional_flag, uint32_t language, const char *const *definitions,
                 const char *const *directories, const char *path, macro_table *table, int32_t dir_init)
{
    language_index = language;
    // The word of designated array values that stands for the remaining elements.
    CPP_set_others_language(language);
    macros = table;
    note_stack_base();
    build_classes();
    atom_init();
    set_scan_state(analysis_on, ignore_stop, 0);
    if (dir_init) {
        longest_dir = 19;
        for (const char *const *d = directories; d && *d; ++d)
            append_directory(*d);
        const char *target = getenv("XVSTGT");
        if (!target)
            target = getenv("XVLTGT");
        if (target)
            append_directory((std::string(target) + "/lib").c_str());
        if (getenv("XVW_ADD_USR_INCLUDE")) {
            append_directory("/usr/include");
            append_directory("/usr/local/include");
        }
    }
    in_temporary_level("*Initialization*", [] {
        static const char *const builtins[] = {"XVL_LINUX 1", "USE_XVS 1", "XVL_CPLUSPLUS_LANGUAGE 1"};
        static const char *const c_builtins[] = {"XVL_LINUX 1", "USE_XVS 1", "XVL_CPLUSPLUS_LANGUAGE 0"};
        const char *const *list = c_build ? c_builtins : builtins;
        for (int i = 0; i < 3; ++i)
            define_text(list[i], list[i] + strlen(list[i]));
    });
    pedantic = pedantic_flag;
    traditional = traditional_flag;
    if (pedantic != kept_pedantic || traditional != kept_traditional) {
        release_kept_skips();
        kept_pedantic = pedantic;
        kept_traditional = traditional;
    }
    struct special {
        const char *name;
        int32_t kind;
    };
    static const special specials[] = {{"__LINE__", KIND_LINE},       {"__DATE__", KIND_DATE},
                                       {"__FILE__", KIND_FILE},       {"__BASE_FILE__", KIND_BASE_FILE},
                                       {"__INCLUDE_LEVEL__", KIND_INCLUDE_LEVEL}, {"__TIME__", KIND_TIME}};
    for (const special &s : specials)
        if (!macro_lookup(s.name, -1, -1))
            macro_install(s.name, -1, s.kind, nullptr, 0, -1);
    if (!traditional && !macro_lookup("__STDC__", -1, -1))
        macro_install("__STDC__", -1, KIND_CONSTANT, nullptr, 0, -1);
    for (const char *const *d = definitions; d && *d; ++d)
        define_option(*d);
    if (path) {
        set_scan_state(analysis_on, ignore_stop, defs_only + 1);
        file_memory_begin();
        file_text file;
        if (!find_text(path, &file)) {
            prepro_report(MSG_FATAL, 0, "IMPOUVFIC", path);
        } else {
            prepro_output out;
            out_init(&out, 30, OUT_MAIN, 1);
            include_file(file, path, &out, nullptr);
            mem_free(out.buffer);
        }
        file_memory_end();
        set_scan_state(analysis_on, ignore_stop, defs_only - 1);
    }
}

// Whether text begins with the prefix (a literal): compared character by
// character, so that a text shorter than it ends at its first mismatch, its
// NUL one at the latest.
template <size_t N> static inline bool starts_with(const char *text, const char (&prefix)[N])
{
    for (size_t i = 0; i + 1 < N; ++i)
        if (text[i] != prefix[i])
            return false;
    return true;
}

// Whether the text is one "#define " or "#undef " line that the trigraph
// and digraph pass leaves as it is and whose directive text the scan would
// take as it stands (no continuation, comment or literal): an undefinition
// holds a name and nothing else. The directive's text (from the blank after
// its name) ends at end; define tells which directive it is.
static bool single_definition(const char *text, const char **directive, const char **end, bool *define)
{
    if (!text)
        return false;
    const char *p = nullptr;
    if (starts_with(text, "#define ")) {
        *define = true;
        p = text + 8;
        while (!class_define_stop[static_cast<unsigned char>(*p)])
            ++p;
        *directive = text + 7;
    } else if (starts_with(text, "#undef ") && is_start(text[7])) {
        *define = false;
        p = text + 8;
        while (is_id(*p))
            ++p;
        *directive = text + 6;
    } else {
        return false;
    }
    if (*p)
        return false;
    *end = p;
    return true;
}

// The name of a text's level: the atom of its file name ("" without one).
// Texts come from one file after another: the last name and its atom are
// kept (atoms live as long as the process).
static const char *text_level_name(const char *file_name)
{
    if (!file_name)
        return "";
    static std::string last_name;
    static const char *last_atom = nullptr;
    static bool kept = false;
    if (!kept || last_name != file_name) {
        last_atom = atom_intern(file_name);
        last_name = file_name;
        kept = true;
    }
    return last_atom;
}

// The end of a text's pass: the output closed and handed over (or freed),
// the output line carried to the next text; the errors so far.
static uint32_t finish_text(prepro_output &out, char **result)
{
    file_memory_end();
    out.buffer[out.used] = '\0';
    main_output_line = out.line;
    if (result)
        *result = out.buffer;
    else
        mem_free(out.buffer);
    return error_count;
}

// The start of a text's pass: the run state every text is read with.
static void begin_text(uint32_t ignore_stop_flag, macro_table *table, analyser_callback callback)
{
    macros = table;
    set_scan_state(analysis_on, ignore_stop_flag, defs_only);
    error_count = 0;
    C_CPP_current_callback = callback;
    note_stack_base();
    build_classes();
    atom_init();
}

// A lone definition or undefinition outside a skipped group, as callers
// send them around checks: its level and line marker as the scan makes
// them, and the directive's work at that level as the scan's directive
// does it, without the copy of the text and the scan. Without out (the
// caller wants no text) only the output line the marker leaves is kept.
// Answers false when the text is no such line.
static bool lone_definition(const char *text, const char *file_name, uint32_t first_line, prepro_output *out)
{
    const char *directive = nullptr, *directive_end = nullptr;
    bool define = false;
    if (scan_watch || (open_conds && open_conds->skipping) ||
        !single_definition(text, &directive, &directive_end, &define))
        return false;
    prepro_level *level = push_level(text_level_name(file_name), first_line, const_cast<char *>(text),
                                     int64_t(directive_end - text), LEVEL_TEXT);
    file_memory_begin();
    uint32_t output_line = main_output_line;
    if (level) {
        level->frame_at_entry = nullptr;
        if (out) {
            line_marker(level, out, true);
            output_line = out->line;
        } else {
            output_line = line_after_marker(level, output_line);
        }
        level->bol = false;
        level->position = const_cast<char *>(directive_end);
        if (define)
            define_text(directive, directive_end);
        else
            undef_text(directive, directive_end);
        pop_level();
    }
    file_memory_end();
    main_output_line = output_line;
    return true;
}

uint32_t prepro_text(const char *text, uint32_t ignore_stop_flag, const char *file_name, uint32_t first_line,
                     char **result, macro_table *table, analyser_callback callback)
{
    begin_text(ignore_stop_flag, table, callback);
    prepro_output out;
    out_init(&out, 30, OUT_MAIN, main_output_line);
    if (lone_definition(text, file_name, first_line, &out)) {
        out.buffer[out.used] = '\0';
        if (result)
            *result = out.buffer;
        else
            mem_free(out.buffer);
        return error_count;
    }
    const size_t length = text ? strlen(text) : 0;
    char *copy = static_cast<char *>(mem_malloc(length + 2));
    if (length)
        memcpy(copy, text, length);
    copy[length] = '\0';
    copy[length + 1] = '\0';
    replace_graphs(copy);
    prepro_level *level = push_level(text_level_name(file_name), first_line, copy, int64_t(length), LEVEL_TEXT);
    file_memory_begin();
    if (level) {
        level->frame_at_entry = nullptr;
        level->free_buffer = copy;
        line_marker(level, &out, true);
        if (open_conds && open_conds->skipping)
            skip_group_lines(level, &out);
        rescan(&out);
        pop_level();
    } else {
        mem_free(copy);
    }
    return finish_text(out, result);
}

// Whether the scan of text (a text of one line, its trigraph and digraph
// pass leaving it as it is) would copy it as it stands: no directive,
// comment, continuation or line end, every literal closed, and no name
// outside the literals that names a macro. The letters of a number are
// looked up here as a name, which the scan does not do: that can only make
// the answer false.
static bool scans_as_is(const char *text)
{
    // What the trigraph and digraph pass reads, what may begin a directive,
    // comment or continuation, and line ends: none anywhere.
    if (strpbrk(text, "\n\\/#?:%"))
        return false;
    const char *p = text;
    for (;;) {
        const char c = *p;
        if (!c)
            return true;
        if (c == '"' || c == '\'') {
            const char *q = strchr(p + 1, c);
            if (!q)
                return false;   // not closed: the scan reports it
            p = q + 1;
        } else if (is_start(c)) {
            const char *q = p + 1;
            uint32_t hash = hash_step(HASH_SEED, static_cast<unsigned char>(c));
            while (is_id(*q)) {
                hash = hash_step(hash, static_cast<unsigned char>(*q));
                ++q;
            }
            if (macro_lookup(p, int32_t(q - p), int64_t(hash)))
                return false;
            p = q;
        } else {
            ++p;
        }
    }
}

int32_t prepro_text_as_is(const char *text, uint32_t ignore_stop_flag, const char *file_name, uint32_t first_line,
                          macro_table *table, analyser_callback callback)
{
    if (!text)
        return 0;
    begin_text(ignore_stop_flag, table, callback);
    // (A level that cannot be had is reported by the pass itself.)
    if (scan_watch || (open_conds && open_conds->skipping) || level_top >= PREPRO_MAX_LEVELS - 1 || stack_short() ||
        !scans_as_is(text))
        return 0;
    // The pass's line marker, without the text: only the output line the
    // marker leaves is kept (the scan of the text, on one line, leaves it
    // there). The level the pass would push is only read here.
    prepro_level level{};
    level.name = text_level_name(file_name);
    level.line = first_line;
    level.position = const_cast<char *>(text);
    file_memory_begin();
    main_output_line = line_after_marker(&level, main_output_line);
    file_memory_end();
    return 1;
}

uint32_t prepro_text_unused(const char *text, uint32_t ignore_stop_flag, const char *file_name, uint32_t first_line,
                            macro_table *table, analyser_callback callback)
{
    begin_text(ignore_stop_flag, table, callback);
    if (lone_definition(text, file_name, first_line, nullptr))
        return error_count;
    return prepro_text(text, ignore_stop_flag, file_name, first_line, nullptr, table, callback);
}

static void report_open_conditionals()
{
    while (open_conds) {
        const conditional_frame *frame = open_conds->frame;
        const char *word = frame->kind == 6 ? "else" : frame->kind == 7 ? "elif" : "if";
        C_CPP_report(MSG_WARNING, "UNTERCOND", word, frame->file ? frame->file : "", int32_t(open_conds->line));
        pop_open_conditional();
    }
    while (frames)
        pop_frame();
}

void prepro_end(macro_table *table)
{
    macros = table;
    report_open_conditionals();
}

void prepro_reset(macro_table *table, int32_t free_directories)
{
    macros = table;
    report_open_conditionals();
    if (macros)
        in_temporary_level("*undef*", [] {
            for (uint32_t b = 0; b < macros->size; ++b) {
                for (;;) {
                    macro_node *n = macros->heads[b];
                    while (n && n->kind != KIND_MACRO)
                        n = n->next;
                    if (!n)
                        break;
                    // "#define" without a name enters a definition under the
                    // empty name, which no undefinition can name: it goes
                    // by itself (else this loop would find it again forever)
                    if (n->length == 0) {
                        macro_unlink(n);
                        continue;
                    }
                    // the name is copied: the node it belongs to goes
                    char small[128];
                    std::string large;
                    const char *name = small;
                    if (size_t(n->length) < sizeof small) {
                        memcpy(small, n->name, size_t(n->length));
                    } else {
                        large.assign(n->name, size_t(n->length));
                        name = large.data();
                    }
                    undef_text(name, name + n->length);
                }
            }
        });
    named_list_free(&modifier_head, &modifier_tail);
    if (free_directories) {
        for (include_dir *d = dir_head; d;) {
            include_dir *next = d->next;
            mem_free(d->text);
            mem_free(d);
            d = next;
        }
        dir_head = dir_tail = nullptr;
    }
    for (macro_definition *d : retired_definitions)
        free_definition(d);
    retired_definitions.clear();
    frame_pool.release();
    open_pool.release();
    release_kept_files();
}

// ---------------------------------------------------------------------------
// Services for other analyser parts

const char *prepro_macro_text(const char *name)
{
    if (!name || !macros)
        return nullptr;
    const macro_node *node = macro_lookup(name, int32_t(strlen(name)), -1);
    if (!node || (node->kind != KIND_MACRO && node->kind != KIND_DISABLED) || !node->def)
        return nullptr;
    // the stored text without its expansion markers (valid until the next call)
    static std::string plain;
    plain.clear();
    const char *t = node->def->text;
    for (int32_t i = 0; i < node->def->length; ++i) {
        if (t[i] == '\n' && i + 1 < node->def->length && is_marker_second(t[i + 1])) {
            if (t[i + 1] != '-')
                plain += t[i + 1];
            ++i;
            continue;
        }
        plain += t[i];
    }
    while (!plain.empty() && is_space(plain.back()))
        plain.pop_back();
    size_t lead = 0;
    while (lead < plain.size() && is_space(plain[lead]))
        ++lead;
    plain.erase(0, lead);
    return plain.empty() ? nullptr : plain.c_str();
}

int32_t prepro_macro_parameter_count(const char *name)
{
    if (!name || !macros)
        return -1;
    const macro_node *node = macro_lookup(name, int32_t(strlen(name)), -1);
    if (!node || node->kind != KIND_MACRO || !node->def || node->def->nparams < 0 || node->def->variadic)
        return -1;
    return node->def->nparams;
}

int32_t prepro_name_known(const char *name)
{
    if (!name || !macros)
        return 0;
    return macro_lookup(name, int32_t(strlen(name)), -1) ? 1 : 0;
}

int32_t prepro_define_new(const char *name, const char *body)
{
    if (!name || !macros)
        return 0;
    const macro_node *node = macro_lookup(name, int32_t(strlen(name)), -1);
    if (node && (node->kind == KIND_MACRO || node->kind == KIND_DISABLED))
        return 0;
    const std::string text = std::string(name) + " " + (body ? body : "");
    define_text(text.data(), text.data() + text.size());
    return 1;
}

void prepro_undef_name(const char *name)
{
    if (!name || !macros)
        return;
    undef_text(name, name + strlen(name));
}
