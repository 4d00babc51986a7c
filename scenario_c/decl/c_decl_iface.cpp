// velkan's declaration interface: set-up, declarations, type texts and
// classes, and the questions on names and expression texts, answered by the
// C declaration analyser.
#include "c_decl_iface.h"

#include "c_analyser.h"
#include "c_decl_internal.h"
#include "c_expr.h"
#include "c_print.h"
#include "c_typeops.h"

#include "decl_conversion.h"
#include "decl_read_only.h"
#include "decl_type_walk.h"
#include "decl_value_walk.h"

#include "chain_check.h"

#include "analyser_text.h"
#include "expr_tree.h"
#include "messages.h"
#include "prepro.h"
#include "sysio.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The one table that declarations go into and that name, type and expression questions read.
// init_analyser_c frees and rebuilds its contents in place, so the address given out by
// decl_c_table stays the same across set-ups, while entries and symbols taken from it do not
// outlive the next one.
c_symbol_table c_table{};
// False until the first set-up, which has no table to free yet; a later init_analyser_c finds it
// true and frees the old contents before it initialises them again.
bool c_table_ready = false;
// Where the preprocessor found each interface file, in command-line order.
std::vector<std::string> interface_paths;

// An absent name becomes an empty text, because a std::string must not be built from a null
// pointer.
const char *text_of(atom a) { return a ? a : ""; }

// Null and "" count as equal. symbol_in_scope_c needs this: a global symbol has a null owner, and
// the caller may give the global scope either as null or as an empty text.
bool same_text(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

void internal_error(const char *where) { decl_c_internal_error(where); }

// The C model seen by the type texts. The texts the checks and the
// descriptions take name a tagged type by its tag alone, as the C++ build
// does; with `Keywords` the text is the one a declaration of the driver
// needs ("struct P", "const enum E *").
template <bool Keywords> struct type_view {
    using node = c_type_node;
    // A typedef name and a qualifier are reported as themselves, not looked through; what they
    // stand on is given by `aliased` and `qualified_inner`. A kind without a case of its own
    // becomes `other`.
    static type_shape shape(const c_type_node *type)
    {
        switch (type->kind) {
        case C_INTEGRAL: return type_shape::integral;
        case C_FLOATING: return type_shape::floating;
        case C_STRUCT: return type_shape::structure;
        case C_UNION: return type_shape::union_type;
        case C_ENUM: return type_shape::enumeration;
        case C_POINTER: return type_shape::pointer;
        case C_ARRAY: return type_shape::array;
        case C_FUNCTION: return type_shape::function;
        case C_VOID: return type_shape::void_type;
        case C_ELLIPSIS: return type_shape::ellipsis;
        case C_TYPEDEF: return type_shape::typedef_name;
        case C_QUALIFIER: return type_shape::qualified;
        default: return type_shape::other;
        }
    }
    static const base_payload *base_of(const c_type_node *type) { return C_base_of(type); }
    static const float_payload *float_of(const c_type_node *type) { return C_float_of(type); }
    static bool is_char_string(const c_type_node *type) { return C_is_char_string(type); }
    static const c_type_node *pointee(const c_type_node *type)
    {
        const c_pointer_payload *pointer = C_pointer_of(type);
        return pointer ? pointer->pointee : nullptr;
    }
    static const c_type_node *element(const c_type_node *type)
    {
        const c_array_payload *array = C_array_of(type);
        return array ? array->element : nullptr;
    }
    // An array without a written dimension reads as "0", so the walk gets a text here and never a
    // null.
    static const char *dimension(const c_type_node *type)
    {
        const c_array_payload *array = C_array_of(type);
        return array && array->dimension ? array->dimension : "0";
    }
    static const c_type_node *aliased(const c_type_node *type)
    {
        const c_typedef_payload *alias = C_typedef_of(type);
        return alias ? alias->aliased : nullptr;
    }
    static const c_type_node *qualified_inner(const c_type_node *type)
    {
        const c_qualifier_payload *qualifier = C_qualifier_of(type);
        return qualifier ? qualifier->type : nullptr;
    }
    // The C model has no references.
    static const c_type_node *referenced(const c_type_node *) { return nullptr; }
    static const c_type_node *skip_aliases(const c_type_node *type) { return C_strip(type); }
    static const char *tag_name(const c_type_node *type) { return C_tag_of(type); }
    static constexpr bool keyword_tags = Keywords;
    static const char *typedef_name(const c_type_node *type)
    {
        const c_typedef_payload *alias = C_typedef_of(type);
        return alias ? alias->name : nullptr;
    }
    // A qualified type reads "word type" ("const char"), nothing without a
    // type; its dimensions go to the suffix.
    static void qualified_text(const c_type_node *type, scenario_type_class &cls, std::string &text,
                               std::string &suffix, int32_t depth)
    {
        const c_qualifier_payload *qualifier = C_qualifier_of(type);
        std::string inner_text;
        // The inner type is written by the same view, so a tagged type under the qualifier keeps
        // or drops its keyword as the whole text does. `cls` is passed on untouched: the class is
        // that of the inner type, and the qualifier adds none.
        type_walk::type_text<type_view>(qualifier ? qualifier->type : nullptr, cls, inner_text, suffix, depth + 1);
        const char *word = qualifier ? qualifier->word : nullptr;
        text = inner_text.empty() ? std::string() : std::string(text_of(word)) + " " + inner_text;
    }
    // The promise not to return rests on decl_c_internal_error; if that ever came back, the
    // behaviour after this call would be undefined.
    [[noreturn]] static void internal_error(const char *where) { decl_c_internal_error(where); }
};

void type_text(const c_type_node *type, scenario_type_class &cls, std::string &text, std::string &suffix,
               int32_t depth)
{
    type_walk::type_text<type_view<false>>(type, cls, text, suffix, depth);
}

// The type as a declaration of the driver spells it, when that differs from
// its text (a structure, union or enumeration named by its tag); empty
// otherwise.
std::string declared_text(const c_type_node *type, const std::string &text)
{
    scenario_type_class cls = CLASS_UNKNOWN;
    std::string declared, suffix;
    // The same walk once more, now with keywords. For a structure tagged P, `text` is "P" and this
    // gives "struct P", which is returned; for a plain int both walks agree and the result is
    // empty. The class and the suffix are dropped.
    type_walk::type_text<type_view<true>>(type, cls, declared, suffix, 0);
    return declared == text ? std::string() : declared;
}

scenario_type_class class_of(const c_type_node *type)
{
    // The class is a by-product of the full text walk, whose text and suffix are thrown away here.
    // A caller that needs those too does better to call decl_type_text_c once.
    scenario_type_class cls = CLASS_UNKNOWN;
    std::string text, suffix;
    decl_type_text_c(type, cls, text, suffix);
    return cls;
}

// The first dimension of a suffix as the parameter questions give it.
int32_t suffix_size(const std::string &suffix) { return decl_suffix_size(suffix); }

// ---- Set-up and declarations ----

void declare_c(const char *text, const char *scope, const char *file, uint32_t line)
{
    // The context must be set first: the call below reads the file and line back through
    // decl_current_file and decl_current_line, so in the other order its messages would carry the
    // previous position.
    decl_set_context(file, scope, line);
    C_analyse_text(text, &c_table, scope ? scope : "", decl_current_file(), int32_t(decl_current_line()),
                   decl_diag_callback, 0);
    // Leaves the global callback at the reporting one, whatever callback the analyser call was
    // given. The silent and counting questions further down do the same, so that a later message
    // does not end up with a callback that hides it.
    C_CPP_current_callback = decl_diag_callback;
}

void read_through_include(const char *name, const char *analysis_file)
{
    // The name is put between quotes on an include line: a quote in it would end the name early,
    // and a line break would end the directive and turn the rest into source text. The name must
    // not be null.
    if (std::strpbrk(name, "\"\n\r"))
        internal_error("include line");
    char *text = nullptr;
    // The text to preprocess is a single include line, so the result is the whole file expanded.
    // It is a block this function owns and gives back with mem_free; when there is none, nothing
    // is declared.
    decl_prepro((std::string("#include \"") + name + "\"").c_str(), "", 0, &text);
    if (text) {
        declare_c(text, "", analysis_file, 0);
        mem_free(text);
    }
}

void init_analyser_c(int32_t restriction, opt_name_list *include_dirs, opt_name_list *defines,
                     const char *definition_file)
{
    // Set-up may run more than once. The old table is freed before the new one is made, and the
    // block levels and remembered constant classes are dropped with it, since they were gathered
    // while the old table was in use.
    if (c_table_ready)
        C_table_free(&c_table);
    C_table_init(&c_table);
    c_table_ready = true;
    C_select_table(&c_table);
    decl_c_clear_block_levels();
    decl_forget_constant_classes(CONSTANTS_C);
    prepro_set_c_build(1);
    decl_init_preprocessor(restriction, include_dirs, defines);
    // Read last, because this already preprocesses and declares: it needs the table initialised
    // and selected, and the include directories and defines handed to the preprocessor.
    if (definition_file)
        read_through_include(definition_file, definition_file);
}

void read_interface_files_c(opt_name_list *interface_files)
{
    // A second call replaces the list and does not add to it. A file named twice gets two entries
    // and is read twice.
    interface_paths.clear();
    for (opt_name_list *file = interface_files; file; file = file->next) {
        interface_paths.push_back(prepro_find_include(file->name));
        read_through_include(file->name, "");
    }
}

// ---- Questions on names ----

c_symbol_rec *global_symbol(const char *name)
{
    // Looks up in the empty scope, which stands for the global one. Null covers both a name that
    // is not found and an entry that has no symbol.
    c_decl_entry *cell = C_find_symbol(name, &c_table, "");
    return cell ? cell->symbol : nullptr;
}

bool is_typedef_entry(const c_symbol_rec *symbol)
{
    // A variable declared with a typedef name has a typedef type too, so the names decide. For a
    // variable x of type T the type's name "T" differs from "x" and the answer is false; for the
    // entry T itself both are "T".
    const c_typedef_payload *alias = symbol ? C_typedef_of(symbol->type) : nullptr;
    return alias && symbol->name && same_text(alias->name, symbol->name);
}

int32_t is_type_name_c(const char *name)
{
    decl_set_scope("");
    // A declared name is settled by its own entry: a variable or a function answers 0 here and is
    // never offered to the analyser as a type text.
    if (const c_symbol_rec *symbol = global_symbol(name))
        return is_typedef_entry(symbol) ? 1 : 0;
    // The words of the language's own types ("int", "unsigned long") are in
    // no table: the text is a type when the analyser reads it as one.
    if (!name || !*name)
        return 0;
    C_select_table(&c_table);
    c_type_node *type = C_type_of_text(name, &c_table, "", "", 0);
    return type ? 1 : 0;
}

int32_t symbol_in_scope_c(const char *name, const char *scope)
{
    decl_set_scope(scope);
    c_decl_entry *cell = C_find_symbol(name, &c_table, scope ? scope : "");
    // Finding the name is not enough: the symbol must also belong to the scope asked about, so one
    // that the lookup finds but another scope owns answers 0.
    return cell && cell->symbol && same_text(cell->symbol->owner, scope) ? 1 : 0;
}

int32_t is_static_variable_c(const char *name, const char *scope)
{
    decl_set_scope(scope);
    c_decl_entry *cell = C_find_symbol(name, &c_table, scope ? scope : "");
    // 2 is the class decl_symbol_class_c gives to a static variable that is not const. A static
    // const one has class 1 and so answers 0.
    return cell && decl_symbol_class_c(cell->symbol) == 2 ? 1 : 0;
}

// ---- Questions on expression texts ----

// A script text preprocessed and stripped of its line directives; false when
// the preprocessor gave nothing.
bool expanded_text(const char *text, std::string &out)
{
    // Cleared first, so `out` is empty when the answer is false. A text that expands to nothing
    // still gives true with `out` empty; callers that need something to analyse test for that
    // themselves.
    out.clear();
    char *result = nullptr;
    decl_prepro(text ? text : "", "", 0, &result);
    if (!result)
        return false;
    strip_line_directives(result, out);
    mem_free(result);
    return true;
}

// The texts of one slot's type.
void slot_type(const c_type_node *type, decl_slot &slot)
{
    std::string suffix;
    decl_type_text_c(type, slot.cls, slot.text, suffix);
    slot.size = suffix_size(suffix);
    // Must come after decl_type_text_c has filled `slot.text`, because declared_text compares its
    // own spelling with that text and returns only a difference.
    slot.declared = declared_text(type, slot.text);
    slot.declares = type_walk::text_declares<type_view<false>>(type);
}

void function_slot(const c_type_node *function, int32_t index, decl_slot &slot)
{
    // Slot 0 is the result and slot k the k-th parameter. For a type that is no function, or a
    // negative index, the slot keeps the values it came with.
    const c_function_payload *payload = C_function_of(function);
    if (!payload || index < 0)
        return;
    if (index == 0) {
        slot_type(payload->result, slot);
        return;
    }
    const int32_t count = payload->count;
    const c_param_entry *first = payload->first;
    const c_type_node *first_type = first && first->symbol ? first->symbol->type : nullptr;
    const c_param_entry *last = payload->last;
    const c_type_node *last_type = last && last->symbol ? last->symbol->type : nullptr;
    // A "(void)" list holds one cell, so its count of 1 must not be taken for one parameter; the
    // first argument tells the two apart. A named cell or one of another type is a real parameter.
    // True means that the slot is settled and there is no cell to look up.
    if (decl_slot_outside_list(count == 1 && first_type && first_type->kind == C_VOID && !first->symbol->name, count,
                               index, last_type && last_type->kind == C_ELLIPSIS, slot.cls, slot.text))
        return;
    const c_param_entry *cell = first;
    // Cells are counted from 1: for index 3 the loop runs with k = 1 and k = 2, moves two cells on
    // and stops at the third. A list that ends sooner leaves `cell` null.
    for (int32_t k = 1; cell && k < index; ++k)
        cell = cell->next;
    if (!cell || !cell->symbol)
        return;
    // An ellipsis has only a class: name, text and size stay as they were, since there is no
    // single type to describe.
    if (cell->symbol->type && cell->symbol->type->kind == C_ELLIPSIS) {
        slot.cls = CLASS_ELLIPSIS;
        return;
    }
    slot.name = text_of(cell->symbol->name);
    slot_type(cell->symbol->type, slot);
}

// The function type a call text calls; none when it is no declared
// function's.
const c_type_node *called_function_c(const char *function_name, const char *scope)
{
    decl_set_scope(scope);
    // The call text expanded (a macro may stand for the function); the
    // function's name is the text before the expansion's argument list.
    std::string expanded;
    if (!expanded_text(function_name, expanded) || expanded.empty())
        return nullptr;
    std::string name = expanded.substr(0, expanded.find('('));
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return nullptr;
    // Takes the blanks off both ends. The text "  foo (1)" is first cut to "  foo "; the first
    // non-blank is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters are kept, "foo". The test
    // above must come first, since a blank text has neither position.
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    const c_symbol_rec *symbol = global_symbol(name.c_str());
    // Stripped, so a function declared through a typedef name is found as well. A pointer to a
    // function is of another kind and gives null.
    const c_type_node *function = symbol ? C_strip(symbol->type) : nullptr;
    return function && function->kind == C_FUNCTION ? function : nullptr;
}

void type_of_name_c(const char *function_name, const char *scope, int32_t index, std::string &param_name,
                    scenario_type_class &cls, std::string &text, int32_t &size)
{
    // A fresh slot, and the four outputs are written from it in any case: when no function is
    // found they get the slot's initial values, and nothing from an earlier call is left in them.
    decl_slot slot;
    if (const c_type_node *function = called_function_c(function_name, scope))
        function_slot(function, index, slot);
    param_name = std::move(slot.name);
    cls = slot.cls;
    text = std::move(slot.text);
    size = slot.size;
}

// The slots of function_slot for the indexes 0, 1, 2, ..., the parameter
// list walked once, with the stops of decl_function_slots.
void call_slots_c(const char *function_name, const char *scope, const char *file, uint32_t line,
                  decl_slot_sink sink, void *context)
{
    // Without a file the current file and line stay in force, and just the scope changes, through
    // called_function_c.
    if (file)
        decl_set_context(file, scope, line);
    const c_type_node *function = called_function_c(function_name, scope);
    const c_function_payload *payload = C_function_of(function);
    if (!payload)
        return;
    const int32_t count = payload->count;
    const c_param_entry *first = payload->first;
    const c_type_node *first_type = first && first->symbol ? first->symbol->type : nullptr;
    // A list of parameters is walked along; the other forms (none, a
    // "(void)" list, an index past the list) need no walk.
    const bool lone_void = count == 1 && first_type && first_type->kind == C_VOID && !first->symbol->name;
    const bool listed = count > 0 && !lone_void;
    // The place in the list, kept between calls of the first function below: each call fills one
    // slot and steps on, so the calls must come in parameter order. Asking function_slot for each
    // index would start from the head every time; for 100 parameters that is 0 + 1 + ... + 99 =
    // 4950 steps in place of 100.
    const c_param_entry *cell = listed ? first : nullptr;
    decl_collect_slots(
        listed, count,
        [&](decl_slot &slot) {
            // False tells the collector that the list has no further usable cell; the slot is left
            // alone.
            if (!cell || !cell->symbol)
                return false;
            if (cell->symbol->type && cell->symbol->type->kind == C_ELLIPSIS) {
                slot.cls = CLASS_ELLIPSIS;
            } else {
                slot.name = text_of(cell->symbol->name);
                slot_type(cell->symbol->type, slot);
            }
            cell = cell->next;
            return true;
        },
        [&](int32_t k, decl_slot &slot) { function_slot(function, k, slot); },
        sink, context);
}

expr_node *analyse_expr_c(const char *text) { return decl_analyse_expr_c(text); }

c_type_node *expr_type_c(expr_node *node, analyser_callback callback) { return decl_c_expr_type(node, callback); }

} // namespace

expr_node *decl_analyse_expr_c(const char *text)
{
    // An empty text gives null without a message. Otherwise the tree belongs to the caller, who
    // frees it with C_CPP_expr_free, and messages are placed at the current file and line, so the
    // context has to be set before the call.
    if (!text || !*text)
        return nullptr;
    C_select_table(&c_table);
    expr_node *node = C_exp_analyse_kept(text, decl_current_file() ? decl_current_file() : "",
                                         int32_t(decl_current_line()), decl_diag_callback);
    C_CPP_current_callback = decl_diag_callback;
    return node;
}

c_type_node *decl_c_expr_type(expr_node *node, analyser_callback callback)
{
    if (!node)
        return nullptr;
    C_select_table(&c_table);
    // The names are judged in the current scope, which is not an argument: a caller must have
    // called decl_set_scope or decl_set_context first, or the expression is typed in the scope of
    // the question before.
    c_type_node *type = C_exp_type(node, decl_current_file() ? decl_current_file() : "",
                                   int32_t(decl_current_line()), decl_current_scope(), callback);
    C_CPP_current_callback = decl_diag_callback;
    return type;
}

c_type_node *decl_c_type_of_text_here(const char *text)
{
    C_select_table(&c_table);
    c_type_node *type = C_type_of_text(text, &c_table, "", decl_current_file() ? decl_current_file() : "",
                                       int32_t(decl_current_line()));
    C_CPP_current_callback = decl_diag_callback;
    return type;
}

void decl_c_internal_error(const char *where)
{
    // The temporary files go first, because nothing after emit_internal can be counted on to run:
    // type_view's internal_error promises its callers that control does not come back.
    diag_remove_temp_files();
    emit_internal("ERRINTERN", QString::fromLatin1(where));
}

c_symbol_rec *decl_check_field_c(const char *name)
{
    std::string trimmed = name ? name : "";
    const size_t first = trimmed.find_first_not_of(" \t");
    if (first == std::string::npos)
        return nullptr;
    trimmed = trimmed.substr(first, trimmed.find_last_not_of(" \t") - first + 1);
    // A plain name is answered from the table straight away. A text such as "r.x" is no name there
    // and goes on to be parsed as an expression.
    if (c_decl_entry *cell = C_find_symbol(trimmed.c_str(), &c_table, decl_current_scope()); cell && cell->symbol)
        return cell->symbol;
    C_select_table(&c_table);
    expr_node *node = C_exp_analyse(trimmed.c_str(), "", 0, C_CPP_silent_callback);
    c_symbol_rec *symbol = nullptr;
    // The node is typed before its symbol is asked for, and one that gets no type gives null. Both
    // steps are silent, so a text that is no valid field leaves no message behind.
    if (node && decl_c_expr_type(node, C_CPP_silent_callback))
        if (const c_decl_entry *cell = C_expr_symbol(node))
            symbol = cell->symbol;
    // The tree is freed before the symbol is returned, so the symbol handed out must not be one
    // that the tree owns.
    C_CPP_expr_free(&node);
    C_CPP_current_callback = decl_diag_callback;
    return symbol;
}

std::vector<c_field_entry *> decl_c_fields_of(const c_type_node *type)
{
    std::vector<c_field_entry *> fields;
    const c_type_node *plain = C_strip(type);
    // Typedef names are looked through first, so a structure behind a name is found. Null and
    // other kinds give an empty list, the same answer as a structure without named members.
    if (!plain || (plain->kind != C_STRUCT && plain->kind != C_UNION))
        return fields;
    // A structure may have any number of members: the walk ends at the
    // list's end. A list that comes back on itself is a fault of the model:
    // a second pointer at half the pace (the cell of index i / 2) is met
    // again.
    const c_field_entry *behind = C_fields_of(plain);
    size_t index = 0;
    for (c_field_entry *cell = C_fields_of(plain); cell; cell = cell->next, ++index) {
        // Traced on two cells A and B where B leads back to A: index 1 is B with `behind` on A,
        // index 2 is A with `behind` moved to B, index 3 is B with `behind` still on B. They meet
        // and the walk stops. In a list that ends, `behind` stays short of `cell` and they never
        // meet.
        if (index > 0 && index % 2 == 0)
            behind = behind->next;
        if (index > 0 && behind == cell) {
            decl_c_internal_error("field list");
            break;
        }
        // Members without a name are left out, so a place in the result is not the member's place
        // in the structure.
        if (cell->symbol && cell->symbol->name)
            fields.push_back(cell);
    }
    return fields;
}

namespace {

void expr_type_class_c(const char *text, const char *scope, const char *file, uint32_t line,
                       scenario_type_class &cls, int32_t &size)
{
    // `size` is written only from a remembered constant or from a type that was worked out. On the
    // other ways out, such as a text that does not parse or the name NONIL, it keeps the caller's
    // value, while `cls` is reset in any case.
    decl_set_context(file, scope, line);
    cls = CLASS_UNKNOWN;
    std::string stripped;
    // A plain constant is typed once a run: a long call of constants
    // repeats the same few. It names no macro, so the preprocessor would
    // give it back unchanged.
    const bool plain = decl_is_plain_constant(text);
    if (plain) {
        if (decl_known_constant_class(CONSTANTS_C, text, cls, size))
            return;
        stripped = text;
    } else if (!expanded_text(text, stripped)) {
        return;
    }
    // Compared at the end with the count after the analysis. A constant that drew a message is not
    // remembered, because the next use would then be answered from memory and its message would be
    // missing.
    const uint64_t reports_before = decl_reports_made();
    expr_node *node = analyse_expr_c(stripped.c_str());
    if (!node)
        return;
    // NONIL is told by its name alone and is not typed, so it gets its class without needing a
    // declaration.
    if (node->kind == EXPR_NAME && node->name && std::strcmp(node->name, "NONIL") == 0) {
        cls = CLASS_NONIL;
    } else {
        std::string type_text_out, suffix;
        decl_type_text_c(expr_type_c(node, decl_diag_callback), cls, type_text_out, suffix);
        size = suffix_size(suffix);
    }
    C_CPP_expr_free(&node);
    if (plain && decl_reports_made() == reports_before)
        decl_remember_constant_class(CONSTANTS_C, text, cls, size);
}

scenario_type_class text_type_class(const char *text)
{
    // CLASS_UNKNOWN has two meanings here, a text that is no type and a type whose class is not
    // known. type_class_of_text_c treats both alike and goes on to try the text as an expression.
    if (!text || !*text)
        return CLASS_UNKNOWN;
    C_select_table(&c_table);
    c_type_node *type = C_type_of_text(text, &c_table, "", "", 0);
    C_CPP_current_callback = decl_diag_callback;
    return type ? class_of(type) : CLASS_UNKNOWN;
}

void type_class_of_text_c(const char *text, const char *scope, const char *file, uint32_t line,
                          scenario_type_class &cls)
{
    decl_set_context(file, scope, line);
    cls = CLASS_UNKNOWN;
    std::string stripped;
    if (!expanded_text(text, stripped))
        return;
    cls = text_type_class(stripped.c_str());
    if (cls != CLASS_UNKNOWN)
        return;
    // Only a text not settled as a type gets here. This reading reports its messages at the
    // position set above.
    expr_node *node = analyse_expr_c(stripped.c_str());
    if (node)
        cls = class_of(expr_type_c(node, decl_diag_callback));
    C_CPP_expr_free(&node);
}

void silent_check_c(const char *text, const char *scope, scenario_type_class &cls, int32_t &parse_messages,
                    std::string *type_text)
{
    decl_set_scope(scope);
    cls = CLASS_UNKNOWN;
    // The count starts from zero for this text, so messages of an earlier question are not charged
    // to it.
    decl_reset_message_count();
    std::string stripped;
    const bool expanded = decl_expanded_text_counted(text, stripped);
    // Stored already here, because the way out just below returns without parsing. A blank
    // expansion adds one: with no message from the preprocessor the count goes from 0 to 1, so the
    // caller can see that there was nothing to judge.
    parse_messages = decl_message_count();
    if (!expanded || stripped.find_first_not_of(" \t") == std::string::npos) {
        ++parse_messages;
        return;
    }
    C_select_table(&c_table);
    expr_node *node = C_exp_analyse(stripped.c_str(), "", 0, decl_counting_callback);
    C_CPP_current_callback = decl_diag_callback;
    // Read before the expression is typed, and typing gets the silent callback: the number covers
    // expansion and parsing only. A text that parses but has no valid type shows as CLASS_UNKNOWN
    // with a count of 0.
    parse_messages = decl_message_count();
    if (!node)
        return;
    if (node->kind == EXPR_NAME && node->name && std::strcmp(node->name, "NONIL") == 0)
        cls = CLASS_NONIL;
    else if (const c_type_node *type = expr_type_c(node, C_CPP_silent_callback)) {
        std::string type_text_out, suffix;
        decl_type_text_c(type, cls, type_text_out, suffix);
        if (type_text) {
            // the type itself, through its typedef names
            scenario_type_class same = cls;
            std::string own_suffix;
            // Uses a class variable of its own, so the caller's `cls` stays the one of the type as
            // written, while the text is that of the type below. For a T that is a typedef of int,
            // the text is "int".
            decl_type_text_c(C_strip(type), same, *type_text, own_suffix);
        }
    }
    C_CPP_expr_free(&node);
}

void expr_silent_check_c(const char *text, const char *scope, scenario_type_class &cls, int32_t &parse_messages)
{
    silent_check_c(text, scope, cls, parse_messages, nullptr);
}

void expr_silent_type_text_c(const char *text, const char *scope, std::string &type_text)
{
    scenario_type_class cls = CLASS_UNKNOWN;
    int32_t parse_messages = 0;
    type_text.clear();
    silent_check_c(text, scope, cls, parse_messages, &type_text);
    // Once there is a message the text is withdrawn, so an empty result means either no type or a
    // text with parse messages, and never a type worked out from a damaged text.
    if (parse_messages > 0)
        type_text.clear();
}

// Whether a const follows the type on its chain of specifiers, as a base
// type or a pointer declared "int const" or "char *const" carries it (a
// qualifier written first wraps the type instead).
bool qualifier_on_chain(const c_type_node *t, bool (*holds)(const char *word))
{
    // The walk starts behind the type itself, since the qualifiers sought here follow it. The
    // guard ends the walk after DEPTH_LIMIT nodes, even if the chain leads back on itself.
    int32_t guard = 0;
    for (const c_type_node *s = t ? t->next : nullptr; s && guard < read_only::DEPTH_LIMIT; s = s->next, ++guard)
        if (const c_qualifier_payload *q = C_qualifier_of(s); q && holds(q->word))
            return true;
    return false;
}
bool const_on_chain(const c_type_node *t) { return qualifier_on_chain(t, conversion::holds_const); }

// The C analyser's view for the read-only judgement.
struct c_read_only_view {
    using type = c_type_node;
    static const c_type_node *type_of(const expr_node *node)
    {
        return expr_type_c(const_cast<expr_node *>(node), C_CPP_silent_callback);
    }
    static int const_level(const c_type_node *t)
    {
        // 1 says const, 0 says not const, and -1 says that this layer does not settle it and the
        // one `below` gives must be asked. For a typedef of "const int" the name gives -1 and the
        // qualifier under it 1. A "volatile int" gives -1 at the qualifier, then 0 at the int.
        if (const c_qualifier_payload *q = C_qualifier_of(t))
            return conversion::holds_const(q->word) ? 1 : -1;
        if (C_typedef_of(t) || C_array_of(t))
            return -1;
        return const_on_chain(t) ? 1 : 0;
    }
    static const c_type_node *below(const c_type_node *t)
    {
        if (const c_qualifier_payload *q = C_qualifier_of(t))
            return q->type;
        if (const c_typedef_payload *d = C_typedef_of(t))
            return d->aliased;
        const c_array_payload *a = C_array_of(t);
        return a ? a->element : nullptr;
    }
    static const c_type_node *pointee(const c_type_node *t)
    {
        // Stripped first, so a pointer behind a typedef name is seen as a pointer. const_level and
        // `below` go layer by layer because they have to meet the qualifiers on the way.
        const c_pointer_payload *p = C_pointer_of(C_strip(t));
        return p ? p->pointee : nullptr;
    }
    static bool is_array(const c_type_node *t) { return t && C_array_of(C_strip(t)) != nullptr; }
};

int32_t expr_read_only_c(const char *text, const char *scope)
{
    decl_set_scope(scope);
    std::string stripped;
    // A text that cannot be judged answers 0, just as a writable one does: 0 means not found to be
    // read-only and is no proof that the expression may be assigned to.
    if (!decl_expanded_text_counted(text, stripped) || stripped.find_first_not_of(" \t") == std::string::npos)
        return 0;
    C_select_table(&c_table);
    expr_node *node = C_exp_analyse(stripped.c_str(), "", 0, C_CPP_silent_callback);
    const int32_t answer = read_only::designates_read_only<c_read_only_view>(node) ? 1 : 0;
    C_CPP_current_callback = decl_diag_callback;
    // The tree is freed only after the judgement, which asks for the types of its nodes while it
    // runs.
    C_CPP_expr_free(&node);
    return answer;
}

int32_t expr_lost_by_retyping_c(const char *text, const char *scope, int32_t levels)
{
    // Asked first, because with nothing retyped at these levels both typings below would be the
    // same and the answer could only be 0.
    if (!decl_c_any_retyped(levels))
        return 0;
    decl_set_scope(scope);
    std::string stripped;
    if (!decl_expanded_text_counted(text, stripped) || stripped.find_first_not_of(" \t") == std::string::npos)
        return 0;
    C_select_table(&c_table);
    // typed without a message, every operand included
    auto typed = [&]() {
        decl_reset_message_count();
        // Each call parses the text afresh, so the second typing starts from an untyped tree and
        // takes nothing over from the first.
        expr_node *node = C_exp_analyse(stripped.c_str(), "", 0, decl_counting_callback);
        const bool answer = node && decl_c_expr_type(node, decl_counting_callback) && decl_message_count() == 0;
        C_CPP_expr_free(&node);
        return answer;
    };
    bool lost = false;
    if (typed()) {
        bool declared = false;
        // The answer is 1 only when the text types without a message as things stand and no longer
        // does so with the declared types put in place. A text that fails already in the first
        // typing answers 0 and is not tried again.
        decl_c_with_declared_types([&]() { declared = typed(); }, levels);
        lost = !declared;
    }
    C_CPP_current_callback = decl_diag_callback;
    return lost ? 1 : 0;
}

std::string printed_type(const c_type_node *type)
{
    // The three parts are printed without a name between them and joined, so that
    // decl_compare_types_c can compare two array types as plain texts.
    std::string specifiers, prefix, suffix;
    C_print_decl(type, specifiers, prefix, suffix, 0, "", 0, 0);
    return specifiers + prefix + suffix;
}

int32_t compare_decl_types_c(const char *expression, const char *type_text_in, const char *scope, uint32_t line)
{
    decl_set_line(line);
    decl_set_scope(scope);
    expr_node *node = analyse_expr_c(expression);
    if (!node)
        return 0;
    // An expression whose typing raises the warning count is not compared at all and answers 0.
    // The count must be taken before expr_type_c, which is what may raise it.
    const int32_t warnings = msg_warning_count();
    const c_type_node *type = expr_type_c(node, decl_diag_callback);
    int32_t result = 0;
    if (type && msg_warning_count() == warnings) {
        C_select_table(&c_table);
        const c_type_node *named = C_type_of_text(type_text_in ? type_text_in : "", &c_table, "", "", 0);
        C_CPP_current_callback = decl_diag_callback;
        if (named)
            result = decl_compare_types_c(type, named);
    }
    C_CPP_expr_free(&node);
    return result;
}

int32_t expr_is_not_variable_c(const char *text, const char *scope)
{
    decl_set_scope(scope);
    char *result = nullptr;
    const int32_t errors = decl_prepro(text ? text : "", "", 0, &result);
    // With nothing to look at, the preprocessor's errors decide: 1 when it reported some,
    // otherwise 0.
    if (!result)
        return errors ? 1 : 0;
    std::string stripped;
    strip_line_directives(result, stripped);
    mem_free(result);
    expr_node *node = analyse_expr_c(stripped.c_str());
    const expr_node *inner = node;
    // Brackets and indirections are taken off from the outside: "(*p)" goes from the bracket to
    // the indirection to the name p and answers 0. The limit on n bounds the walk. `inner` points
    // into the tree, which is therefore freed at the very end.
    for (int32_t n = 0; inner && (inner->kind == EXPR_PAREN || inner->kind == EXPR_INDIRECT) && n < 100000; ++n)
        inner = inner->a;
    // 0 is a name or a subscript, 1 is another form or a text that did not parse. The name is not
    // checked for a declaration here; an undeclared one answers 0 too.
    int32_t answer = inner && (inner->kind == EXPR_NAME || inner->kind == EXPR_SUBSCRIPT) ? 0 : 1;
    if (inner && inner->kind == EXPR_NAME && inner->name) {
        c_type_node *enum_type = nullptr;
        // An enumerator looks like a variable in the tree, so the table has to be asked: one that
        // is found turns the 0 into 2, the answer also given to forms that designate no object.
        if (C_find_enumerator(inner->name, &c_table, &enum_type))
            answer = 2;
    } else if (expr_designates_no_object(inner)) {
        answer = 2;
    }
    C_CPP_expr_free(&node);
    return answer;
}

int32_t integer_constant_text_c(const char *text, const char *scope, std::string &value)
{
    value.clear();
    decl_set_scope(scope);
    std::string stripped;
    if (!decl_expanded_text_counted(text, stripped) || stripped.empty())
        return 0;
    C_select_table(&c_table);
    expr_node *node = C_exp_analyse(stripped.c_str(), "", 0, C_CPP_silent_callback);
    // Folding gives a second tree beside the parsed one, and both are freed below. For "2 + 3" it
    // is an integer node of value 5, whose image becomes the text. An expression that does not
    // fold to an integer, such as one with a variable in it, answers 0 with `value` empty.
    expr_node *folded = node ? C_fold_expr(node, scope ? scope : "", "", 0) : nullptr;
    C_CPP_current_callback = decl_diag_callback;
    int32_t answer = 0;
    if (folded && folded->kind == EXPR_INT) {
        char image[PINT_IMAGE_SIZE];
        pint_image(folded->value, 1, 0, image);
        value = image;
        answer = 1;
    }
    C_CPP_expr_free(&folded);
    C_CPP_expr_free(&node);
    return answer;
}

// ---- Message types and the driver's texts ----

int32_t analyse_message_decl_c(const char *type_name, const char *file, uint32_t line, std::string &out)
{
    // decl_expr_check_c works out two texts in one run. This question keeps the first and drops
    // the second; message_selector_field_c does it the other way round.
    std::string context_field;
    return decl_expr_check_c(type_name, file, line, out, context_field);
}

int32_t message_selector_field_c(const char *type_name, const char *file, uint32_t line, std::string &out)
{
    std::string declared;
    return decl_expr_check_c(type_name, file, line, declared, out);
}

void declaration_text_c(const char *name, int32_t mode, std::string &out)
{
    out.clear();
    c_symbol_rec *symbol = global_symbol(name);
    // Callers may ask only for names that are declared globally: an unknown one is an internal
    // error and not an empty answer.
    if (!symbol || !symbol->name)
        internal_error("declaration text");
    // A symbol without a type is written as int, so a name n gives "int n;". `mode` plays no part
    // in this case.
    if (!symbol->type) {
        out = std::string("int ") + symbol->name + ";";
        return;
    }
    // Mode 0 with its storage-class word, other modes without; never with
    // its initial value.
    c_symbol_rec copy = *symbol;
    copy.init = nullptr;
    C_print_declaration(&copy, out, nullptr, 3, 0, mode == 0 ? 1 : 0, nullptr);
}

void collect_declarations_c(const char *file, std::vector<decl_item> &list)
{
    // The items come in bucket order and then by region, not in the order they were declared; a
    // caller that needs an order has to sort. A tag and an identifier of the same name are two
    // entries and can both be listed.
    for (int b = 0; b < C_BUCKETS; ++b)
        for (int region : {C_REGION_IDENT, C_REGION_TAG, C_REGION_ENUM})
            for (c_decl_entry *cell = c_table.regions[region][b].head; cell; cell = cell->next) {
                const c_symbol_rec *symbol = cell->symbol;
                // Only global symbols of the file asked for are taken: one with an owner belongs
                // to a scope and is passed over.
                if (symbol && symbol->name && !symbol->owner && same_text(symbol->file, file)
                    && !same_text(symbol->name, "__orlim_var"))
                    list.push_back({symbol->name, uint32_t(decl_symbol_class_c(symbol)), 0});
            }
}

void context_variable_c(const char *name, std::string &out) { out = decl_context_variable(name); }

// ---- Class questions: C has no classes ----

int32_t no_class(const char *) { return 0; }
const char *no_class_name(const char *) { return nullptr; }
int32_t no_distance(const char *, const char *) { return -1; }

// C has one scope for expressions.
expr_node *analyse_expr_in_scope_c(const char *text, const char *) { return decl_analyse_expr_c(text); }

// ---- Conversions of values to the types they are given to ----

// The C analyser's view for the conversion judgement. A record or an
// enumeration is told by its payload (a type read from a type-name text is
// a copy of the node).
struct c_conversion_view {
    static conversion::conversion_view look(const void *opaque)
    {
        using conversion::conversion_view;
        conversion_view v;
        const c_type_node *type = static_cast<const c_type_node *>(opaque);
        // Typedef names and qualifiers are taken off one by one, gathering const and volatile on
        // the way. For "volatile CI", with CI a typedef of "const int", the steps set is_volatile,
        // follow the name, set is_const and end at int. A chain that comes back on itself gives an
        // empty view, without the flags found so far.
        chain_check chain;
        while (type) {
            if (chain.loops(type))
                return conversion_view{};
            if (const c_typedef_payload *alias = C_typedef_of(type)) {
                type = alias->aliased;
            } else if (const c_qualifier_payload *qualifier = C_qualifier_of(type)) {
                if (conversion::holds_const(qualifier->word))
                    v.is_const = true;
                if (conversion::holds_volatile(qualifier->word))
                    v.is_volatile = true;
                type = qualifier->type;
            } else {
                break;
            }
        }
        if (!type)
            return v;
        // Qualifiers written behind the type are not met by the loop above, so they are looked for
        // once the wrapping layers are off.
        if (const_on_chain(type))
            v.is_const = true;
        if (qualifier_on_chain(type, conversion::holds_volatile))
            v.is_volatile = true;
        switch (type->kind) {
        case C_INTEGRAL:
            // A node whose payload is missing keeps the view's initial kind, here and in the cases
            // of real types, enumerations, records, pointers and arrays, so the judgement does not
            // take it for a type it knows.
            if (const base_payload *base = C_base_of(type)) {
                v.kind = conversion_view::INTEGRAL;
                v.bits = base->bits;
                v.char_flag = base->char_flag ? 1 : 0;
                v.name = base->name;
            }
            break;
        case C_FLOATING:
            if (const float_payload *real = C_float_of(type)) {
                v.kind = conversion_view::FLOATING;
                v.name = real->name;
            }
            break;
        case C_ENUM:
            if (const c_enum_payload *e = C_enum_of(type)) {
                v.kind = conversion_view::ENUMERATION;
                v.name = e->tag;
                // The payload and not the type node, because member_names casts it back to
                // c_enum_payload. The record cases below follow the same rule with their own
                // payloads, which copies of a type node share.
                v.node = e;
            }
            break;
        case C_STRUCT:
            if (const c_struct_payload *record = C_struct_of(type)) {
                v.kind = conversion_view::RECORD;
                v.name = record->tag;
                v.node = record;
            }
            break;
        case C_UNION:
            if (const c_union_payload *u = C_union_of(type)) {
                v.kind = conversion_view::RECORD;
                v.is_union = true;
                v.name = u->tag;
                v.node = u;
            }
            break;
        case C_POINTER:
            if (const c_pointer_payload *p = C_pointer_of(type); p && p->pointee) {
                v.kind = conversion_view::POINTER;
                v.inner = p->pointee;
            }
            break;
        case C_ARRAY:
            if (const c_array_payload *a = C_array_of(type); a && a->element) {
                v.kind = conversion_view::ARRAY;
                v.inner = a->element;
                // The bound is set only when the dimension has a value that is not negative. For
                // "[]" or an expression that cannot be folded it keeps its initial value.
                int32_t bound = 0;
                if (a->dimension && value_walk::dimension_value(a->dimension, bound, fold) && bound >= 0)
                    v.bound = bound;
            }
            break;
        case C_FUNCTION:
            v.kind = conversion_view::FUNCTION;
            // Here the node is the type itself, not its payload: `parameters` casts its argument
            // back to c_type_node.
            v.node = type;
            if (const c_function_payload *f = C_function_of(type))
                v.inner = f->result;
            break;
        case C_VOID: v.kind = conversion_view::VOID; break;
        default: break;
        }
        return v;
    }

    // The parameter types of a function type with a prototype; "(void)" has
    // none. A function declared without one ("()", or names alone) is not
    // judged on its parameters.
    static bool parameters(const void *opaque, std::vector<const void *> &types, bool &variadic)
    {
        types.clear();
        variadic = false;
        const c_function_payload *payload = C_function_of(static_cast<const c_type_node *>(opaque));
        // False means that the parameters are not known, true with no types means that there are
        // none. A list without cells is the first case; "(void)" has one cell and ends as the
        // second.
        if (!payload || !payload->first)
            return false;
        int32_t cells = 0;
        for (const c_param_entry *cell = payload->first; cell; cell = cell->next) {
            // More cells than the count says, as in a list that leads back on itself, stops the
            // walk. A parameter that has a name but no type also makes the whole list unknown.
            if (++cells > payload->count || !cell->symbol || !cell->symbol->type)
                return false;
            const c_type_node *type = cell->symbol->type;
            if (type->kind == C_ELLIPSIS) {
                // An ellipsis is accepted only as the last cell. It counts as a cell but adds no
                // type: "(int, ...)" gives one type and `variadic` true.
                if (cell->next)
                    return false;
                variadic = true;
            } else {
                types.push_back(type);
            }
        }
        if (cells != payload->count)
            return false;
        // The lone void was stored as a parameter type by the loop and is taken out again. It is
        // recognised through typedef names as well; a named parameter is left as it is.
        if (cells == 1 && !variadic && !payload->first->symbol->name) {
            const c_type_node *only = C_strip(payload->first->symbol->type);
            if (only && only->kind == C_VOID)
                types.clear();
        }
        return true;
    }

    // The names of a structure's or union's members or of an enumeration's
    // enumerators (the view's node is the payload); one declared but not
    // defined here has none known.
    static bool member_names(const conversion::conversion_view &view, std::vector<const char *> &names)
    {
        using conversion::conversion_view;
        names.clear();
        const c_field_entry *first = nullptr;
        int32_t count = 0;
        if (view.kind == conversion_view::ENUMERATION) {
            const c_enum_payload *e = static_cast<const c_enum_payload *>(view.node);
            int32_t seen = 0;
            for (const c_enumerator *item = e ? e->first : nullptr; item; item = item->next) {
                if (++seen > e->count)
                    return false;
                names.push_back(item->name);
            }
            // An enumeration must have at least one enumerator to count as known, since no
            // `defined` mark is looked at here. A defined record may have no members and still
            // answers true. After false, `names` may hold part of a list and must not be used.
            return e && seen == e->count && seen > 0;
        }
        if (view.kind != conversion_view::RECORD || !view.node)
            return false;
        if (view.is_union) {
            const c_union_payload *u = static_cast<const c_union_payload *>(view.node);
            if (!u->defined)
                return false;
            first = static_cast<const c_field_entry *>(u->first);
            count = u->count;
        } else {
            const c_struct_payload *r = static_cast<const c_struct_payload *>(view.node);
            if (!r->defined)
                return false;
            first = r->first;
            count = r->count;
        }
        int32_t seen = 0;
        for (const c_field_entry *cell = first; cell; cell = cell->next) {
            if (++seen > count)
                return false;
            // A member without a name gives a null entry, so that places in the list match places
            // in the record; readers have to allow for it.
            names.push_back(cell->symbol ? cell->symbol->name : nullptr);
        }
        return seen == count;
    }

    // Two unnamed structures or unions of distinct payloads are two
    // declared records: a declaration's type refers to its record, which
    // only a redefinition (refused by the compilers) copies.
    static bool distinct_records(const conversion::conversion_view &p, const conversion::conversion_view &q)
    {
        // The names are not compared. The two calls only establish that both records are defined
        // and that their lists are whole, without which nothing is said about them.
        std::vector<const char *> names;
        return member_names(p, names) && member_names(q, names);
    }

    // C records have no bases (no record view says it has one).
    static conversion::verdict derived(const void *, const void *) { return conversion::UNSURE; }

  private:
    // An array bound written as a constant expression.
    static expr_node *fold(const char *text)
    {
        // The folded tree is separate from the parsed one, which is freed here, and passes to the
        // caller. It is null when the text does not parse.
        expr_node *folded = nullptr;
        C_select_table(&c_table);
        expr_node *node = C_exp_analyse(text, "", 0, C_CPP_silent_callback);
        if (node)
            folded = C_fold_expr(node, decl_current_scope(), "", 0);
        C_CPP_expr_free(&node);
        return folded;
    }
};

// The type of slot `index` of a function type: 0 its return, k its k-th
// parameter; none past the list or at an ellipsis.
const c_type_node *function_slot_type_c(const c_type_node *function, int32_t index)
{
    const c_function_payload *payload = C_function_of(function);
    if (!payload || index < 0)
        return nullptr;
    if (index == 0)
        return payload->result;
    const c_param_entry *cell = payload->first;
    for (int32_t k = 1; cell && k < index; ++k)
        cell = cell->next;
    if (!cell || !cell->symbol || !cell->symbol->type || cell->symbol->type->kind == C_ELLIPSIS)
        return nullptr;
    return cell->symbol->type;
}

// One side of a conversion question, analysed silently; the expression is
// kept while its type is used.
struct typed_side_c {
    expr_node *expression = nullptr;
    const c_type_node *type = nullptr;
    typed_side_c() = default;
    // The object owns its tree: a copy would lead to the same tree being freed twice.
    typed_side_c(const typed_side_c &) = delete;
    typed_side_c &operator=(const typed_side_c &) = delete;
    ~typed_side_c()
    {
        if (expression)
            C_CPP_expr_free(&expression);
    }
};

void type_side_c(const decl_typed_text &side, const char *scope, typed_side_c &out)
{
    // `out.type` stays null when the side cannot be worked out, which conversion_refused_c reads
    // as no judgement. Only the expression form fills `out.expression` as well.
    if (!side.text)
        return;
    switch (side.form) {
    case decl_typed_text::CALL_SLOT:
        // No decl_set_scope is needed in this case, because called_function_c sets the scope
        // itself.
        out.type = function_slot_type_c(called_function_c(side.text, scope), side.slot);
        return;
    case decl_typed_text::TYPE_NAME:
        decl_set_scope(scope);
        C_select_table(&c_table);
        out.type = C_type_of_text(side.text, &c_table, "", "", 0);
        C_CPP_current_callback = decl_diag_callback;
        return;
    case decl_typed_text::EXPRESSION: {
        decl_set_scope(scope);
        std::string stripped;
        if (!decl_expanded_text_counted(side.text, stripped) ||
            stripped.find_first_not_of(" \t") == std::string::npos)
            return;
        C_select_table(&c_table);
        // Stored in `out` before it is typed, so the tree is freed with `out` even when no type
        // comes of it.
        out.expression = C_exp_analyse(stripped.c_str(), "", 0, C_CPP_silent_callback);
        C_CPP_current_callback = decl_diag_callback;
        if (out.expression)
            out.type = expr_type_c(out.expression, C_CPP_silent_callback);
        return;
    }
    }
}

conversion::value_facts facts_of_c(const expr_node *node)
{
    conversion::value_facts facts;
    // Brackets do not change what a value is: "(0)" is looked at as 0 and counts as a null
    // constant, and a string literal in brackets stays a string literal. Without a node the facts
    // keep their initial values.
    while (node && node->kind == EXPR_PAREN)
        node = node->a;
    if (!node)
        return facts;
    facts.string_literal = node->kind == EXPR_STRING;
    facts.null_constant = (node->kind == EXPR_INT && pint_compare(node->value, pint_zero) == 0) ||
                          (node->kind == EXPR_NAME && node->name && std::strcmp(node->name, "NONIL") == 0);
    return facts;
}

int32_t conversion_refused_c(const decl_typed_text &value, const decl_typed_text &target, const char *scope)
{
    typed_side_c from;
    type_side_c(value, scope, from);
    // A side without a type answers 0, so a refusal is given only when both types are known. The
    // value goes first, and the target is not analysed when the value has already failed.
    if (!from.type)
        return 0;
    typed_side_c to;
    type_side_c(target, scope, to);
    if (!to.type)
        return 0;
    // Both sides are still in scope here, which keeps their trees alive while the types are
    // compared. For a call slot or a type name there is no expression, and the facts are the
    // initial ones.
    return conversion::refused<c_conversion_view>(from.type, to.type, facts_of_c(from.expression), false) ? 1 : 0;
}

} // namespace

c_symbol_table *decl_c_table() { return &c_table; }

// The reference stays good, but read_interface_files_c clears and refills the list behind it, so
// pointers to single entries do not survive another reading.
const std::vector<std::string> &decl_c_interface_paths() { return interface_paths; }

int32_t decl_compare_types_c(const c_type_node *a, const c_type_node *b)
{
    const c_type_node *x = C_strip(a);
    const c_type_node *y = C_strip(b);
    if (!x || !y)
        return 0;
    // Arrays are compared by their whole printed text, because their class alone would not tell
    // different element types apart. An array against another kind falls through to the classes at
    // the end.
    if (x->kind == C_ARRAY && y->kind == C_ARRAY)
        return printed_type(x) == printed_type(y) ? 1 : 0;
    // A structure or union is the same one when it shares its member list
    // (a type read from a type-name text is a copy of the node).
    if (x->kind == C_STRUCT && y->kind == C_STRUCT)
        return x == y || x->payload == y->payload ? 1 : 0;
    if (x->kind == C_UNION && y->kind == C_UNION)
        return x == y || x->payload == y->payload ? 1 : 0;
    // The classes are taken from the types as they were given, not from the stripped ones, so a
    // typedef name can still have its say. A structure against a union also ends up here.
    return decl_type_classes_compatible(class_of(a), class_of(b));
}

void decl_type_text_c(const c_type_node *type, scenario_type_class &cls, std::string &text, std::string &suffix)
{
    type_text(type, cls, text, suffix, 0);
}

int32_t decl_symbol_class_c(const c_symbol_rec *symbol)
{
    // 0 is a function or a typedef name, 2 a static variable that is not const, 1 the rest:
    // "static int n" gives 2 and "static const int k" gives 1. A missing symbol or one without a
    // type is also 1.
    if (!symbol)
        return 1;
    if (const c_type_node *type = symbol->type) {
        if (type->kind == C_FUNCTION || is_typedef_entry(symbol))
            return 0;
        if ((symbol->storage & C_STORAGE_STATIC) && !C_is_const(type))
            return 2;
    }
    return 1;
}

// The initialisers must stay in the order in which decl_operations declares its members, or the
// table does not compile. Two entries are null because the C build has no answer to give, so a
// caller has to test them before the call.
const decl_operations c_decl_operations = {
    .init_analyser = init_analyser_c,
    .read_interface_files = read_interface_files_c,
    .declare = declare_c,
    .prepro = decl_prepro,
    .prepro_reset = decl_prepro_reset,
    .is_type_name = is_type_name_c,
    .symbol_in_scope = symbol_in_scope_c,
    .is_static_variable = is_static_variable_c,
    .type_of_name = type_of_name_c,
    .call_slots = call_slots_c,
    .expr_type_class = expr_type_class_c,
    .type_class_of_text = type_class_of_text_c,
    .compare_decl_types = compare_decl_types_c,
    .expr_is_not_variable = expr_is_not_variable_c,
    .check_var_argument = decl_check_var_argument_c,
    .check_variable = decl_check_variable_c,
    .pop_block_declarations = decl_pop_block_declarations_c,
    .analyse_message_decl = analyse_message_decl_c,
    .message_selector_field = message_selector_field_c,
    .declaration_text = declaration_text_c,
    .collect_declarations = collect_declarations_c,
    .context_variable = context_variable_c,
    .is_class_type = no_class,
    .is_class_pointer_type = no_class,
    .class_name_of = no_class_name,
    .is_virtual_class = no_class,
    .inheritance_distance = no_distance,
    .c_build = 1,
    .analyse_expr = analyse_expr_in_scope_c,
    .eval_const_expr = decl_eval_const_expr_c,
    // The C build's types are its own nodes: its base-type information is
    // asked where those types are read.
    .base_type_info = nullptr,
    .expr_silent_check = expr_silent_check_c,
    .expr_silent_type_text = expr_silent_type_text_c,
    .conversion_refused = conversion_refused_c,
    .integer_constant_text = integer_constant_text_c,
    .expr_read_only = expr_read_only_c,
    .expr_lost_by_retyping = expr_lost_by_retyping_c,
    .names_overloaded_function = nullptr,
};

int32_t decl_type_conversion_refused_c(const c_type_node *value_type, const expr_node *value,
                                       const c_type_node *target)
{
    // For callers that hold both types and the parsed value already, so nothing is analysed or
    // freed here. Without the value there are no facts to judge by, and nothing is refused.
    if (!value)
        return 0;
    return conversion::refused<c_conversion_view>(value_type, target, facts_of_c(value), false) ? 1 : 0;
}
