// The declaration interface's set-up, analyser context, preprocessing,
// lookups, diagnostics and the texts it gives the driver generator.
#include "decl_internal.h"
#include "decl_ops.h"

#include "analyser_text.h"
#include "chain_check.h"
#include "expr_analyse.h"

#include "messages.h"
#include "prepro.h"
#include "sysio.h"
#include "textutil.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

symbol_table global_table{};
int_tree_node *integer_tree = nullptr;
macro_table macro_storage = {};
int32_t restriction_value = 2;

std::string scope_name;
// The file name passed with every analysis; analyses get none and line 0
// until a file name is stored for the first time.
std::string file_name;
bool file_name_set = false;
uint32_t current_line = 0;

// Depth past which a type is taken as malformed by the message-structure walk.
constexpr int32_t MAX_TYPE_DEPTH = 1000;

bool text_equal(const char *a, const char *b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// The include line of a file; a name that would break out of the quotes
// never reaches here (the main flow refuses it).
std::string include_line(const char *name)
{
    if (std::strpbrk(name, "\"\n\r"))
        decl_internal_error("include line");
    return std::string("#include \"") + name + "\"";
}

std::vector<const char *> name_array(opt_name_list *list)
{
    std::vector<const char *> names;
    for (; list; list = list->next)
        names.push_back(list->name);
    names.push_back(nullptr);
    return names;
}

bool is_member(const symbol_rec *symbol) { return symbol->owner.in_class == 1; }

} // namespace

// ---- Context ----

int32_t decl_restriction() { return restriction_value; }
symbol_table *decl_symbol_table() { return &global_table; }

void decl_set_scope(const char *scope) { scope_name = scope ? scope : ""; }

void decl_set_file(const char *file)
{
    file_name = file ? file : "";
    file_name_set = true;
}

void decl_set_line(uint32_t line)
{
    current_line = line;
    diag_set_current_line(line);
}

void decl_set_context(const char *file, const char *scope, uint32_t line)
{
    decl_set_file(file);
    decl_set_scope(scope);
    decl_set_line(line);
}

const char *decl_current_scope() { return scope_name.c_str(); }
const char *decl_current_file() { return file_name_set ? file_name.c_str() : nullptr; }
uint32_t decl_current_line() { return file_name_set ? current_line : 0; }

class_qualifier decl_scope_qualifier(const char *scope)
{
    if (!scope || !*scope)
        return {0, nullptr};
    return {1, CPP_find_scope_type(atom_intern(scope), &global_table)};
}

// ---- Set-up and declarations ----

void decl_analyser_restart(const char *unit_name)
{
    decl_clear_block_levels();
    decl_forget_constant_classes(CONSTANTS_CPP);
    CPP_table_init(&global_table, unit_name);
}

void decl_analyser_free()
{
    decl_clear_block_levels();
    decl_forget_constant_classes(CONSTANTS_CPP);
    CPP_table_free(&global_table);
    int_tree_free(&integer_tree);
}

int_tree_node **decl_integer_tree() { return &integer_tree; }

decl_entry *decl_named_entry(const char *name, int32_t region)
{
    const atom wanted = atom_find(name);
    decl_bucket *buckets = wanted ? CPP_region(&global_table, region) : nullptr;
    if (!buckets)
        return nullptr;
    // A tag is named by its type.
    for (decl_entry *entry = buckets[CPP_name_bucket(wanted)].head; entry; entry = entry->next)
        if (entry->symbol &&
            (region == REGION_TAGS ? CPP_payload_name(entry->symbol->type) : entry->symbol->name) == wanted)
            return entry;
    return nullptr;
}

void decl_init_analyser(int32_t restriction, opt_name_list *include_dirs, opt_name_list *defines,
                        const char *definition_file)
{
    decl_analyser_restart("ORLIM");
    decl_init_preprocessor(restriction, include_dirs, defines);
    if (definition_file)
        decl_read_through_include(definition_file, definition_file);
}

void decl_init_preprocessor(int32_t restriction, opt_name_list *include_dirs, opt_name_list *defines)
{
    restriction_value = restriction;
    const std::vector<const char *> directories = name_array(include_dirs);
    const std::vector<const char *> definitions = name_array(defines);
    C_CPP_current_callback = decl_diag_callback;
    prepro_file(restriction == 1 ? 1 : 0, restriction == 0 ? 1 : 0, uint32_t(language_index), definitions.data(),
                directories.data(), nullptr, &macro_storage, 1);
}

void decl_read_interface_files(opt_name_list *interface_files)
{
    for (opt_name_list *file = interface_files; file; file = file->next)
        decl_read_through_include(file->name, "");
}

void decl_read_through_include(const char *name, const char *analysis_file)
{
    char *text = nullptr;
    decl_prepro(include_line(name).c_str(), "", 0, &text);
    if (text) {
        decl_declare(text, "", analysis_file, 0);
        mem_free(text);
    }
}

void decl_declare(const char *text, const char *scope, const char *file, uint32_t line)
{
    decl_set_context(file, scope, line);
    decl_analyse_declaration(text, scope);
}

int32_t decl_prepro(const char *text, const char *file, uint32_t line, char **out)
{
    return decl_prepro_text(text, 1, file, line, out);
}

int32_t decl_prepro_text(const char *text, uint32_t mode, const char *file, uint32_t line, char **out)
{
    *out = nullptr;
    return int32_t(prepro_text(text, mode, file, line, out, &macro_storage, decl_diag_callback));
}

int32_t decl_macro_parameter_count(const char *name) { return prepro_macro_parameter_count(name); }

int32_t decl_prepro_text_as_is(const char *text, uint32_t mode, const char *file, uint32_t line)
{
    return prepro_text_as_is(text, mode, file, line, &macro_storage, decl_diag_callback);
}

int32_t decl_prepro_text_unused(const char *text, uint32_t mode, const char *file, uint32_t line)
{
    return int32_t(prepro_text_unused(text, mode, file, line, &macro_storage, decl_diag_callback));
}

void strip_line_directives(const char *text, std::string &out)
{
    if (!text) {
        out.clear();
        return;
    }
    // The text may be out's own: the result is built apart.
    const std::string_view copy(text);
    std::string result;
    result.reserve(copy.size());
    for (size_t i = 0; i < copy.size(); ++i) {
        const char c = copy[i];
        if (c == '#' && copy.compare(i + 1, 4, "line") == 0) {
            // The directive goes with its line end.
            const size_t end = copy.find('\n', i);
            if (end == std::string::npos)
                break;
            i = end;
        } else if (c == '\n') {
            result += ' ';
        } else if (c == '"' || c == '\'') {
            // A literal is copied whole: what it holds is no directive.
            result += c;
            for (++i; i < copy.size() && copy[i] != c && copy[i] != '\n'; ++i) {
                result += copy[i];
                if (copy[i] == '\\' && i + 1 < copy.size() && copy[i + 1] != '\n')
                    result += copy[++i];
            }
            if (i < copy.size()) {
                if (copy[i] == '\n')
                    --i;
                else
                    result += copy[i];
            }
        } else {
            // The characters up to the next one that may start a directive,
            // a line end or a literal go over at once.
            size_t end = i + 1;
            while (end < copy.size() && copy[end] != '#' && copy[end] != '\n' && copy[end] != '"' &&
                   copy[end] != '\'')
                ++end;
            result.append(copy.substr(i, end - i));
            i = end - 1;
        }
    }
    const size_t first = result.find_first_not_of(" \t");
    if (first == std::string::npos) {
        out.clear();
        return;
    }
    const size_t last = result.find_last_not_of(" \t");
    result.erase(last + 1);
    result.erase(0, first);
    out = std::move(result);
}

void decl_strip_lines(const char *text, std::string &out)
{
    if (text)
        strip_line_directives(text, out);
}

void decl_prepro_reset()
{
    C_CPP_current_callback = decl_diag_callback;
    prepro_reset(&macro_storage, 1);
}

void decl_reset() { decl_prepro_reset(); }

// ---- Lookups ----

decl_entry *decl_find_variable(const char *name, const class_qualifier *qualifier)
{
    char *trimmed = mem_strdup(name ? name : "");
    str_trim(trimmed, trimmed);
    decl_entry *entry = CPP_find_symbol(trimmed, &global_table, qualifier);
    if (!entry || !entry->symbol)
        entry = *trimmed ? decl_symbol_of_expression(trimmed) : nullptr;
    mem_free(trimmed);
    return entry;
}

decl_entry *decl_find_type(const char *name, const char *scope)
{
    const class_qualifier qualifier = decl_scope_qualifier(scope);
    return CPP_find_type_name(name, &global_table, &qualifier);
}

decl_entry *decl_find_symbol(const char *name, const char *scope)
{
    const class_qualifier qualifier = decl_scope_qualifier(scope);
    return CPP_find_symbol(name, &global_table, &qualifier);
}

decl_entry *decl_find_symbol_in(const char *name, const char *scope)
{
    const class_qualifier qualifier = decl_scope_qualifier(scope);
    decl_entry *entry = CPP_find_symbol(name, &global_table, &qualifier);
    if (!entry || !entry->symbol)
        return nullptr;
    const symbol_rec *symbol = entry->symbol;
    if (qualifier.in_class == 1)
        return is_member(symbol) && symbol->owner.scope_type == qualifier.scope_type ? entry : nullptr;
    return is_member(symbol) ? nullptr : entry;
}

void decl_free_type(type_node **type) { CPP_free_type(type, &global_table, 0, 0, 0); }

int32_t decl_symbol_class(const symbol_rec *symbol)
{
    if (!symbol)
        return 1;
    if (const type_node *type = symbol->type) {
        if (!symbol->name || type->kind == TYPE_FUNCTION)
            return 0;
        if (const typedef_payload *alias = CPP_typedef_of(type); alias && text_equal(alias->name, symbol->name))
            return 0;
    }
    return symbol->storage == STORAGE_STATIC ? 2 : 1;
}

// ---- Diagnostics ----

namespace {
uint64_t reports_through_callback = 0;
int32_t unknown_names_refused = 0;
int32_t unjudged_values_refused = 0;

// A text the analyser cannot parse (EXPERRONE) is one no compiler of the
// driver takes either: the C analyser reads every expression of C, the C++
// analyser the expressions of C++. A name qualified by a namespace no
// interface declares names nothing the driver is known to hold, the
// standard one too (std::strlen): the run-time header the driver includes
// belongs to the platform, and a name of it is refused as an undeclared
// unqualified one is (strlen), until an interface declares it. A call of
// what is no function (NONFONCTI) and an indirection of what is no pointer
// (NONPOINTE) are refused by every compiler of the driver too.
bool names_unknown_symbol(const char *code)
{
    if (!code)
        return false;
    return std::strcmp(code, "EXPERRONE") == 0 || std::strcmp(code, "IDENTIINC") == 0 ||
           std::strcmp(code, "CHAMPINCO") == 0 || std::strcmp(code, "NONFONCTI") == 0 ||
           std::strcmp(code, "NONPOINTE") == 0;
}
// A list of values that leaves elements of its array out (OMIVALTAB) or
// names a field the structure does not have (NUMCHAINC), a member selected
// from what is no structure (INVCHASTR; in C also `.` on a pointer and `->`
// on a structure, NOPOSTRUC and POINSTRUC) and an index of what is no array
// (NONTABLEA): the value checked is not the one stated.
bool leaves_value_unjudged(const char *code)
{
    if (!code)
        return false;
    for (const char *c : {"OMIVALTAB", "NUMCHAINC", "INVCHASTR", "NOPOSTRUC", "POINSTRUC", "NONTABLEA"})
        if (std::strcmp(code, c) == 0)
            return true;
    return false;
}
} // namespace

// The analysers report an undeclared function called and the names in the
// operand of a sizeof only while asked to.
decl_unknown_names_refused::decl_unknown_names_refused()
{
    ++unknown_names_refused;
    ++C_CPP_strict_search;
}
decl_unknown_names_refused::~decl_unknown_names_refused()
{
    --unknown_names_refused;
    --C_CPP_strict_search;
}

decl_unjudged_values_refused::decl_unjudged_values_refused() { ++unjudged_values_refused; }
decl_unjudged_values_refused::~decl_unjudged_values_refused() { --unjudged_values_refused; }

uint64_t decl_reports_made() { return reports_through_callback; }

void decl_diag_callback(int32_t level, const char *code, const QString &argument, const char *file, int32_t line)
{
    ++reports_through_callback;
    // A report without a position (the scanner's warnings) stands at the
    // current position and leaves it as it is; one with a position moves it.
    char current[CURRENT_FILE_SIZE];
    if ((!file || !*file) && line == 0) {
        file = get_current_file(current);
        line = get_current_line();
    } else {
        set_current_file(file);
        set_current_line(line);
    }
    if (level == MSG_WARNING && unknown_names_refused > 0 && names_unknown_symbol(code))
        level = MSG_ERROR;
    if (level == MSG_WARNING && unjudged_values_refused > 0 && leaves_value_unjudged(code))
        level = MSG_ERROR;
    switch (level) {
    case MSG_INTERNAL:
    case MSG_FATAL:
        diag_remove_temp_files();
        msg_emit(level, code, argument, file, line);
        break;
    case MSG_ERROR:
    case MSG_WARNING:
    case MSG_INFO:
        msg_emit(level, code, argument, file, line);
        break;
    default:
        break;
    }
}

void decl_silent_callback(int32_t, const char *, const QString &, const char *, int32_t) {}

namespace {
int32_t counted_messages = 0;
}

void decl_counting_callback(int32_t level, const char *, const QString &, const char *, int32_t)
{
    if (level <= MSG_WARNING)
        ++counted_messages;
}

void decl_reset_message_count() { counted_messages = 0; }
int32_t decl_message_count() { return counted_messages; }

bool decl_expanded_text_counted(const char *text, std::string &out)
{
    out.clear();
    char *result = nullptr;
    prepro_text(text ? text : "", 1, "", 0, &result, &macro_storage, decl_counting_callback);
    if (!result)
        return false;
    strip_line_directives(result, out);
    mem_free(result);
    return true;
}

uint32_t diag_current_line() { return uint32_t(get_current_line()); }
void diag_set_current_line(uint32_t line) { set_current_line(int32_t(line)); }
void diag_error_text(const char *code, const char *argument) { emit_error_c(code, argument); }
void diag_warning_text(const char *code, const char *argument) { emit_warning_c(code, argument); }

void decl_internal_error(const char *where)
{
    diag_remove_temp_files();
    emit_internal("ERRINTERN", QString::fromLatin1(where));
}

// ---- Texts for the driver generator ----

void decl_declaration_text(const char *name, int32_t mode, std::string &out)
{
    out.clear();
    const decl_entry *entry = decl_find_symbol(name, "");
    // A name without a declaration would stand as a broken line in the
    // driver: the checker lets none through, so this is the compiler's fault.
    if (!entry || !entry->symbol || !entry->symbol->name)
        decl_internal_error("declaration text");
    const symbol_rec *symbol = entry->symbol;
    if (mode == 0) {
        decl_print_symbol(symbol, 1, out);
    } else if (symbol->type) {
        symbol_rec copy{};
        copy.name = symbol->name;
        copy.type = symbol->type;
        copy.owner = symbol->owner;
        copy.storage = symbol->storage;
        copy.file = symbol->file;
        decl_print_symbol(&copy, 0, out);
    } else {
        out = std::string("int ") + symbol->name + ";";
    }
}

void decl_symbols_of_file(const char *file, std::vector<decl_entry *> &list)
{
    for (int b = 0; b < CPP_BUCKETS; ++b)
        for (const decl_bucket *bucket : {&global_table.ordinary[b], &global_table.tags[b], &global_table.enumerators[b]})
            for (decl_entry *entry = bucket->head; entry; entry = entry->next) {
                const symbol_rec *symbol = entry->symbol;
                if (symbol && !is_member(symbol) && text_equal(symbol->file, file)
                    && !text_equal(symbol->name, "__orlim_var"))
                    list.push_back(entry);
            }
}

void decl_collect_declarations(const char *file, std::vector<decl_item> &list)
{
    std::vector<decl_entry *> symbols;
    decl_symbols_of_file(file, symbols);
    for (const decl_entry *entry : symbols)
        if (entry->symbol->name)
            list.push_back({entry->symbol->name, uint32_t(decl_symbol_class(entry->symbol)), 0});
}

namespace {

// The texts of the fields of a union or struct that hold a union, joined.
std::string field_texts(const type_node *type, int32_t depth)
{
    std::string joined;
    for (const member_cell *cell : decl_fields_of(type)) {
        std::string text;
        if (cell->symbol
            && decl_message_struct_text(cell->symbol->type, decl_atom_text(cell->symbol->name), text, depth + 1))
            joined += text;
    }
    return joined;
}

} // namespace

int32_t decl_message_struct_text(const type_node *type, const char *name, std::string &out, int32_t depth)
{
    out.clear();
    if (!type)
        return 0;
    if (depth > MAX_TYPE_DEPTH)
        decl_internal_error("message structure depth");
    const std::string given = name ? name : "";
    switch (type->kind) {
    case TYPE_ARRAY: {
        const array_payload *array = CPP_array_of(type);
        if (!array)
            return 0;
        const std::string element_name = given + "[" + (array->dimension ? array->dimension : "0") + "]";
        return decl_message_struct_text(array->element, element_name.c_str(), out, depth + 1);
    }
    case TYPE_UNION: {
        const std::string fields = field_texts(type, depth);
        const std::string own = depth > 0 ? given : "XVL_" + std::string(decl_atom_text(CPP_payload_name(type)));
        if (!fields.empty())
            out = "struct {\nint select;\n\n" + fields + "\n}" + own + ";\n";
        else
            out = "struct {\nint select;\n\n}" + own + ";\n";
        return 1;
    }
    case TYPE_CLASS: {
        const std::string fields = field_texts(type, depth);
        if (fields.empty())
            return 0;
        const std::string own = depth > 0 ? given : "XVL_" + std::string(decl_atom_text(CPP_payload_name(type)));
        out = "struct {\n" + fields + "\n}" + own + ";\n";
        return 1;
    }
    case TYPE_TYPEDEF: {
        const typedef_payload *alias = CPP_typedef_of(type);
        const type_node *target = decl_skip_typedefs(type);
        if (depth == 0) {
            const std::string own = "XVL_" + std::string(decl_atom_text(alias ? alias->name : nullptr));
            return decl_message_struct_text(target, own.c_str(), out, 1);
        }
        return decl_message_struct_text(target, given.c_str(), out, depth + 1);
    }
    case TYPE_QUALIFIED: {
        const type_node *target = type;
        for (int32_t n = 0; target && target->kind == TYPE_QUALIFIED; ++n) {
            if (n > MAX_TYPE_DEPTH)
                decl_internal_error("message structure depth");
            const qual_payload *qualifier = CPP_qual_of(target);
            target = qualifier ? qualifier->type : nullptr;
        }
        return decl_message_struct_text(target, given.c_str(), out, depth + 1);
    }
    default:
        return 0;
    }
}

int32_t decl_analyse_message_decl(const char *type_name, const char *file, uint32_t line, std::string &out)
{
    out.clear();
    decl_set_file(file);
    decl_set_line(line);
    const decl_entry *entry = decl_find_type(type_name, nullptr);
    if (!entry || !entry->symbol)
        return 0;
    return decl_message_struct_text(entry->symbol->type, "", out, 0);
}

// ---- Model helpers ----

std::vector<member_cell *> decl_fields_of(const type_node *type)
{
    std::vector<member_cell *> fields;
    type = decl_skip_typedefs_qualifiers(type);
    if (const union_payload *payload = CPP_union_of(type)) {
        for (member_cell *cell = payload->first_member; cell; cell = cell->next)
            if (cell->symbol)
                fields.push_back(cell);
    } else if (const class_payload *payload = CPP_class_of(type)) {
        for (member_cell *list : {payload->first_member, payload->first_inherited})
            for (member_cell *cell = list; cell; cell = cell->next)
                if (CPP_member_is_visible(cell, 1, int(payload->befriends_unit)))
                    fields.push_back(cell);
    }
    // A type defined in its member's declaration ("union { ... } u;") is also
    // held as a member without a name: it is no field of its own.
    std::unordered_set<const type_node *> declared;
    for (const member_cell *cell : fields)
        if (cell->symbol->name)
            declared.insert(CPP_innermost_type(decl_skip_typedefs_qualifiers(cell->symbol->type)));
    std::vector<member_cell *> kept;
    for (member_cell *cell : fields)
        if (cell->symbol->name || !declared.count(decl_skip_typedefs_qualifiers(cell->symbol->type)))
            kept.push_back(cell);
    return kept;
}

const type_node *decl_skip_typedefs(const type_node *type)
{
    chain_check chain;
    while (type && type->kind == TYPE_TYPEDEF) {
        const typedef_payload *alias = CPP_typedef_of(type);
        type = alias ? alias->aliased : nullptr;
        if (chain.loops(type))
            decl_internal_error("typedef chain");
    }
    return type;
}

const type_node *decl_skip_typedefs_qualifiers(const type_node *type)
{
    chain_check chain;
    while (type && (type->kind == TYPE_TYPEDEF || type->kind == TYPE_QUALIFIED)) {
        if (type->kind == TYPE_TYPEDEF) {
            const typedef_payload *alias = CPP_typedef_of(type);
            type = alias ? alias->aliased : nullptr;
        } else {
            const qual_payload *qualifier = CPP_qual_of(type);
            type = qualifier ? qualifier->type : nullptr;
        }
        if (chain.loops(type))
            decl_internal_error("typedef chain");
    }
    return type;
}
