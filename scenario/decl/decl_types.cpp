// Type texts and type classes of the declaration model, their compatibility,
// display information, the predefined type words and the questions the
// checker asks about names.
#include "decl_internal.h"
#include "decl_type_walk.h"

#include "chain_check.h"

#include "messages.h"
#include "numtext.h"
#include "sysio.h"
#include "textutil.h"

#include <climits>
#include <cstring>
#include <deque>
#include <unordered_set>

namespace {

// A null atom becomes empty text, so that a name can go into a std::string or be compared with
// one; neither takes a null pointer.
const char *name_of(atom a) { return a ? a : ""; }

// The C/C++ model seen by the type texts.
struct type_view {
    using node = type_node;
    // Maps the node kind to the shape on which type_walk::type_text works. The node is read at
    // once, so the type must not be null here.
    static type_shape shape(const type_node *type)
    {
        switch (type->kind) {
        case TYPE_BASE: return type_shape::integral;
        case TYPE_FLOAT: return type_shape::floating;
        case TYPE_POINTER: return type_shape::pointer;
        case TYPE_ARRAY: return type_shape::array;
        case TYPE_ENUM: return type_shape::enumeration;
        case TYPE_UNION: return type_shape::union_type;
        case TYPE_CLASS: return type_shape::structure;
        case TYPE_FUNCTION: return type_shape::function;
        case TYPE_VOID: return type_shape::void_type;
        case TYPE_ELLIPSIS: return type_shape::ellipsis;
        case TYPE_TYPEDEF: return type_shape::typedef_name;
        case TYPE_QUALIFIED: return type_shape::qualified;
        case TYPE_REFERENCE: return type_shape::reference;
        default: return type_shape::other; // templates, template instances and kinds the model does not use
        }
    }
    static const base_payload *base_of(const type_node *type) { return CPP_base_of(type); }
    static const float_payload *float_of(const type_node *type) { return CPP_float_of(type); }
    static bool is_char_string(const type_node *type) { return CPP_is_char_string(type); }
    static const type_node *pointee(const type_node *type)
    {
        const ptr_payload *pointer = CPP_ptr_of(type);
        return pointer ? pointer->pointee : nullptr;
    }
    static const type_node *element(const type_node *type)
    {
        const array_payload *array = CPP_array_of(type);
        return array ? array->element : nullptr;
    }
    // An array without a written dimension is given as "0", so the walk gets a text and not a null
    // pointer.
    static const char *dimension(const type_node *type)
    {
        const array_payload *array = CPP_array_of(type);
        return array && array->dimension ? array->dimension : "0";
    }
    static const type_node *aliased(const type_node *type)
    {
        const typedef_payload *alias = CPP_typedef_of(type);
        return alias ? alias->aliased : nullptr;
    }
    static const type_node *qualified_inner(const type_node *type)
    {
        const qual_payload *qualifier = CPP_qual_of(type);
        return qualifier ? qualifier->type : nullptr;
    }
    static const type_node *referenced(const type_node *type)
    {
        const ref_payload *reference = CPP_ref_of(type);
        return reference ? reference->referenced : nullptr;
    }
    static const type_node *skip_aliases(const type_node *type) { return decl_skip_typedefs_qualifiers(type); }
    static const char *tag_name(const type_node *type) { return CPP_payload_name(type); }
    // C++ names a class, union or enumeration by its tag alone.
    static constexpr bool keyword_tags = false;
    static const char *typedef_name(const type_node *type) { return CPP_payload_name(type); }
    // A qualified type reads "type word" ("char const"); its dimensions stand
    // in its text.
    static void qualified_text(const type_node *type, scenario_type_class &cls, std::string &text, std::string &,
                               int32_t depth)
    {
        const qual_payload *qualifier = CPP_qual_of(type);
        std::string inner_text, inner_suffix;
        // The inner type is written into strings of its own, so that the word can follow the whole
        // inner text. Passing depth + 1 makes each qualifier count as a level of nesting; starting
        // again at 0 would hide a long chain of qualifiers from a depth limit.
        type_walk::type_text<type_view>(qualifier ? qualifier->type : nullptr, cls, inner_text, inner_suffix,
                                        depth + 1);
        const char *word = qualifier ? qualifier->name : nullptr;
        // An empty inner text adds no blank: the result is then the word alone, or the dimensions
        // alone when there is no word either. Without a word, "char" and "[10]" become "char
        // [10]".
        if (word && *word)
            text = inner_text.empty() ? std::string(word) : inner_text + " " + word;
        else
            text = inner_text.empty() ? inner_suffix : inner_text + " " + inner_suffix;
    }
    [[noreturn]] static void internal_error(const char *where) { decl_internal_error(where); }
};

void type_text(const type_node *type, scenario_type_class &cls, std::string &text, std::string &suffix, int32_t depth)
{
    type_walk::type_text<type_view>(type, cls, text, suffix, depth);
}

scenario_type_class class_of(const type_node *type)
{
    // The whole text walk is run and just its class kept; CLASS_UNKNOWN is what remains if the
    // walk sets nothing.
    scenario_type_class cls = CLASS_UNKNOWN;
    std::string text, suffix;
    decl_type_text(type, cls, text, suffix);
    return cls;
}

const type_node *type_of_entry(const decl_entry *entry)
{
    // A null entry, or one without a symbol, gives null, so a failed lookup can be passed straight
    // in.
    return entry && entry->symbol ? entry->symbol->type : nullptr;
}

// The type of a name looked up as a type in global scope.
const type_node *global_type_named(const char *name)
{
    // The scope is made global before the lookup and is not put back: a caller that needs another
    // current scope must set it again afterwards.
    decl_set_scope("");
    return type_of_entry(decl_find_type(name, nullptr));
}

// The class of a text read as a type name (silently); unknown when the text
// names no type, or names a template.
scenario_type_class text_type_class(const char *text)
{
    if (!text || !*text)
        return CLASS_UNKNOWN;
    // The type read here belongs to this function, unlike the nodes found through the declaration
    // tables, and is released below. The class is a plain value and outlives it.
    type_node *type = decl_type_of_type_text(text);
    if (!type)
        return CLASS_UNKNOWN;
    scenario_type_class cls = CLASS_UNKNOWN;
    if (type->kind != TYPE_TEMPLATE && type->kind != TYPE_INSTANCE) {
        std::string type_text_out, suffix;
        decl_type_text(type, cls, type_text_out, suffix);
    }
    decl_free_type(&type);
    return cls;
}

// The pointer type behind a type name whose pointee is directly a class.
const type_node *class_pointer_of(const char *name)
{
    // Typedefs are skipped for the name but not for the pointee. With typedef C *P, P is accepted;
    // a pointer to a const C gives null, because its pointee is a TYPE_QUALIFIED node.
    const type_node *type = decl_skip_typedefs(global_type_named(name));
    const ptr_payload *pointer = CPP_ptr_of(type);
    if (type && type->kind == TYPE_POINTER && pointer && pointer->pointee && pointer->pointee->kind == TYPE_CLASS)
        return type;
    return nullptr;
}

bool has_virtual_member(const member_cell *cell)
{
    // One member with the virtual bit is enough. Cells without a symbol are passed over, and an
    // empty list gives false.
    for (; cell; cell = cell->next)
        if (cell->symbol && (cell->symbol->storage & STORAGE_VIRTUAL))
            return true;
    return false;
}

} // namespace

// ---- Type texts and classes ----

void decl_type_text(const type_node *type, scenario_type_class &cls, std::string &text, std::string &suffix)
{
    type_text(type, cls, text, suffix, 0);
}

// The relation is symmetric: swapping a and b gives the same answer. The range tests rest on the
// order of the enumerators of scenario_type_class, so a class added or moved there can silently
// join or leave a group.
int32_t decl_type_classes_compatible(scenario_type_class a, scenario_type_class b)
{
    if ((a == CLASS_NONIL || a == CLASS_POINTER) && b <= CLASS_POINTER)
        return 1;
    if ((b == CLASS_NONIL || b == CLASS_POINTER) && a <= CLASS_POINTER)
        return 1;
    if (a >= CLASS_STRING_PTR && a <= CLASS_CHAR_ARRAY && b >= CLASS_STRING_PTR && b <= CLASS_CHAR_ARRAY)
        return 1;
    // Enumerations and the numbers up to CLASS_DOUBLE mix freely, so CLASS_ENUM against
    // CLASS_DOUBLE gives 1.
    if (a >= CLASS_ENUM && a <= CLASS_DOUBLE && b >= CLASS_ENUM && b <= CLASS_DOUBLE)
        return 1;
    // The ellipsis and unchecked classes match whatever stands on the other side, even
    // CLASS_UNKNOWN. Two unknown classes also count as compatible, through a == b.
    return a == CLASS_ELLIPSIS || b == CLASS_ELLIPSIS || a == CLASS_UNCHECKED || b == CLASS_UNCHECKED || a == b
               ? 1
               : 0;
}

int32_t decl_types_compatible(const type_node *a, const type_node *b)
{
    return decl_type_classes_compatible(class_of(a), class_of(b));
}

// Stricter than decl_types_compatible for two arrays, two classes or two unions; other pairs fall
// back on it. Outer typedefs and qualifiers are removed first, so a const int and a typedef of int
// compare as the same type. A missing type on either side gives 0.
int32_t decl_types_equal_names(const type_node *a, const type_node *b)
{
    const type_node *x = decl_skip_typedefs_qualifiers(a);
    const type_node *y = decl_skip_typedefs_qualifiers(b);
    if (!x || !y)
        return 0;
    if (x->kind == TYPE_ARRAY && y->kind == TYPE_ARRAY) {
        std::string first, second;
        decl_print_type(x, first);
        decl_print_type(y, second);
        return first == second ? 1 : 0;
    }
    // Two classes or two unions are equal only as the same node; the same name on two separate
    // nodes gives 0.
    if ((x->kind == TYPE_CLASS && y->kind == TYPE_CLASS) || (x->kind == TYPE_UNION && y->kind == TYPE_UNION))
        return x == y ? 1 : 0;
    return decl_types_compatible(a, b);
}

// Follows typedefs, qualifiers and references until a node settles the format and size. third
// stays -1 unless a node with its own display data is met. A plain typedef of a pointer stored
// with format 6 and size 32 gives format 0, size 32 and third -1.
void decl_base_type_info(const type_node *type, value_format &format, int32_t &size, int32_t &third)
{
    third = -1;
    chain_check chain;
    // The chain check ends the walk when the types run back on themselves; without it a typedef
    // that leads to itself would loop for ever.
    while (!chain.loops(type)) {
        // A word3 of 0 or more means that the node carries its own display data. The test comes
        // before the switch so that a typedef can override the format and size of the type it
        // names.
        if (type && type->word3 >= 0) {
            format = type->word1;
            size = type->word2;
            third = type->word3;
            return;
        }
        // UINT32_MAX stands for a missing type, so that null reaches the default case without
        // being dereferenced and gives format 6 and size 0.
        switch (type ? type->kind : UINT32_MAX) {
        case TYPE_BASE:
        case TYPE_FLOAT:
            format = type->word1;
            size = type->word2;
            return;
        case TYPE_POINTER:
            format = type->word1 == 6 ? 0 : type->word1;
            size = type->word2;
            return;
        case TYPE_TYPEDEF: {
            const typedef_payload *alias = CPP_typedef_of(type);
            type = alias ? alias->aliased : nullptr;
            break;
        }
        case TYPE_QUALIFIED: {
            const qual_payload *qualifier = CPP_qual_of(type);
            type = qualifier ? qualifier->type : nullptr;
            break;
        }
        case TYPE_REFERENCE: {
            const ref_payload *reference = CPP_ref_of(type);
            type = reference ? reference->referenced : nullptr;
            break;
        }
        default:
            format = 6;
            size = 0;
            return;
        }
    }
    decl_internal_error("type display information depth");
}

// ---- Predefined type words ----

const ut_predefined_type_row ut_predefined_types[UT_PREDEFINED_TYPE_COUNT] = {
    {"boolean", "int", "booleen", 1, 0, 0},
    {"char", "char", "caractere", 2, 0, 0},
    {"double", "double", "double", 3, 0, 0},
    {"enum", "int", "entier", 0, 0, -32},
    {"float", "float", "float", 3, 0, 0},
    {"int", "long", "entier", 0, 0, -32},
    {"integer", "long", "entier", 0, 0, -32},
    {"pointer", "void*", "pointeur", 6, 0, 32},
    {"string", "char*", "chaine", 4, 1, 0},
    {"string_ptr", "char*", "ptr_chaine", 9, 1, 0},
    {"unsigned", "unsigned", "unsigned", 0, 0, 32},
    {"longdouble", "long double", "longdouble", 3, 0, 0},
};

// Reads a predefined word with an optional argument in parentheses and an optional suffix from
// '#'. type_text goes in as the whole text and comes out as the argument or the row's default C
// type: for "enum(color)" the word is "enum" and type_text becomes "color". An unknown word gives
// 0, but type_text may already hold its argument by then.
int32_t ut_predefined_type(std::string &type_text, std::string &library_name, int32_t &kind, value_format &format,
                           int32_t check, int32_t &size)
{
    std::string packed(type_text.size() + 1, '\0');
    str_pack_declaration(type_text.c_str(), packed.data(), 0, 1);
    // Cut back to the packed length: the null characters left at the end would otherwise stay in
    // the word, and it would match no table name.
    packed.resize(std::strlen(packed.c_str()));
    int32_t status = parse_format_suffix(packed.c_str(), format, size);
    std::string word = packed.substr(0, packed.find('#'));

    bool has_argument = false;
    const size_t open = word.find('(');
    // The last closing parenthesis is taken, so an argument with parentheses of its own stays
    // whole: "pointer(f(int))" gives "f(int)".
    const size_t close = word.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        has_argument = true;
        type_text = word.substr(open + 1, close - open - 1);
        word.resize(open);
        char *expanded = nullptr;
        decl_prepro_text(type_text.c_str(), 1, decl_current_file() ? decl_current_file() : "", decl_current_line(),
                         &expanded);
        // If no expansion comes back, the argument stays as written. The expanded buffer is freed
        // here once its text has been copied.
        if (expanded) {
            strip_line_directives(expanded, type_text);
            mem_free(expanded);
        }
    }

    const ut_predefined_type_row *row = nullptr;
    for (const ut_predefined_type_row &candidate : ut_predefined_types)
        if (word == candidate.name) {
            row = &candidate;
            break;
        }
    if (!row)
        return 0;
    if (!has_argument) {
        type_text = row->c_type;
        // A missing argument is reported only when check is set. The status falls to 0, yet the
        // kind, library name and size are still filled in from the row.
        if (check && row->argument_required) {
            msg_emit(MSG_ERROR, "ENUTYPABS", QString::fromLocal8Bit(word.c_str()), decl_current_file(),
                     int32_t(decl_current_line()));
            status = 0;
        }
    }
    kind = row->kind;
    library_name = row->library_name;
    // The row's size is used only if size is still 0 after the suffix was read, so a size already
    // set wins.
    if (size == 0)
        size = row->default_size;
    if (row->kind == 6 && format == 6)
        format = 0;
    return status;
}

// ---- Sizes and function slots ----

int32_t decl_suffix_size(const std::string &suffix)
{
    // Shorter texts cannot hold the two brackets that are cut off below. "[10]" gives 10; "[3][4]"
    // gives 3, because the digits end at the inner bracket; "[n]" gives 0.
    if (suffix.size() < 2)
        return 0;
    const std::string dimension = suffix.substr(1, suffix.size() - 2);
    int64_t value = 0;
    size_t i = 0;
    for (; i < dimension.size() && dimension[i] >= '0' && dimension[i] <= '9'; ++i) {
        value = value * 10 + (dimension[i] - '0');
        // Testing after each digit keeps the 64-bit value from overflowing however many digits
        // follow. "[2147483648]" gives 0 and not a wrapped number.
        if (value > INT32_MAX)
            return 0;
    }
    return i == 0 ? 0 : int32_t(value);
}

// Settles the slots that need no walk along the parameters. True means that the caller must stop,
// false that it must look in the list. A "(void)" list asked for another slot than 1 leaves cls
// and text alone, so the caller sets defaults first.
bool decl_slot_outside_list(bool void_list, int64_t count, int32_t index, bool last_is_ellipsis,
                            scenario_type_class &cls, std::string &text)
{
    if (void_list) {
        // A "(void)" list: its one parameter is the void.
        if (index == 1) {
            cls = CLASS_VOID;
            text = "void";
        }
        return true;
    }
    if (count == 0) {
        // An empty list is read in two ways: under restriction 1, slot 1 is the void and other
        // slots are unknown; otherwise the arguments go unchecked.
        if (decl_restriction() == 1)
            cls = index == 1 ? CLASS_VOID : CLASS_UNKNOWN;
        else
            cls = CLASS_UNCHECKED;
        return true;
    }
    // With a count of 2 whose last parameter is the ellipsis, index 5 gives CLASS_ELLIPSIS, while
    // index 2 is left to the walk.
    if (index > count) {
        // Past the last parameter: the ellipsis takes any further argument.
        cls = last_is_ellipsis ? CLASS_ELLIPSIS : CLASS_UNKNOWN;
        return true;
    }
    return false;
}

// Slot 0 is the function's result, slots 1 and up are its parameters. The outputs are cleared
// first, so a type that is no function, a negative index or a parameter without a symbol leaves
// empty texts, CLASS_UNKNOWN and size 0.
void decl_function_slot(const type_node *function, int32_t index, std::string &param_name, scenario_type_class &cls,
                        std::string &text, int32_t &size)
{
    param_name.clear();
    text.clear();
    cls = CLASS_UNKNOWN;
    size = 0;
    const func_payload *payload = CPP_func_of(function);
    if (!payload || index < 0)
        return;
    std::string suffix;
    if (index == 0) {
        decl_type_text(payload->result, cls, text, suffix);
        size = decl_suffix_size(suffix);
        return;
    }
    const signature_rec *signature = payload->signature;
    const uint32_t count = signature ? signature->param_count : 0;
    const param_cell *last = signature ? signature->last_param : nullptr;
    const type_node *last_type = last && last->symbol ? last->symbol->type : nullptr;
    // A count of 1 without a first cell is the form of a "(void)" list. A null signature has a
    // count of 0, which this call always settles with true; that is why signature is used below
    // without a test.
    if (decl_slot_outside_list(count == 1 && !signature->first_param, count, index,
                               last_type && last_type->kind == TYPE_ELLIPSIS, cls, text))
        return;
    const param_cell *cell = signature->first_param;
    for (int32_t k = 1; cell && k < index; ++k)
        cell = cell->next;
    if (!cell || !cell->symbol)
        return;
    param_name = name_of(cell->symbol->name);
    decl_type_text(cell->symbol->type, cls, text, suffix);
    size = decl_suffix_size(suffix);
}

// Passes the function's slots to the sink through decl_collect_slots. The first callback moves
// along the list by one cell per call, where decl_function_slot would start from the front for
// each index; the second answers for a slot by its number.
void decl_function_slots(const type_node *function, decl_slot_sink sink, void *context)
{
    const func_payload *payload = CPP_func_of(function);
    if (!payload)
        return;
    const signature_rec *signature = payload->signature;
    const uint32_t count = signature ? signature->param_count : 0;
    // A list of parameters is walked along; the other forms (none, a
    // "(void)" list, an index past the list) need no walk.
    const bool listed = count > 0 && !(count == 1 && !signature->first_param);
    // The first callback advances this cell by reference, so its calls must come in parameter
    // order.
    const param_cell *cell = listed ? signature->first_param : nullptr;
    decl_collect_slots(
        listed, count,
        [&](decl_slot &slot) {
            if (!cell || !cell->symbol)
                return false;
            std::string suffix;
            slot.name = name_of(cell->symbol->name);
            decl_type_text(cell->symbol->type, slot.cls, slot.text, suffix);
            slot.size = decl_suffix_size(suffix);
            slot.declares = type_walk::text_declares<type_view>(cell->symbol->type);
            cell = cell->next;
            return true;
        },
        [&](int32_t k, decl_slot &slot) {
            decl_function_slot(function, k, slot.name, slot.cls, slot.text, slot.size);
            if (k == 0)
                slot.declares = type_walk::text_declares<type_view>(payload->result);
        },
        sink, context);
}

// ---- Questions on names ----

int32_t decl_is_type_name(const char *name)
{
    // The tables are asked first, and an entry found there is final: a template, or an entry
    // without a type, gives 0 and is not read again as text.
    decl_set_scope("");
    const decl_entry *entry = decl_find_type(name, nullptr);
    if (entry)
        return type_of_entry(entry) && type_of_entry(entry)->kind != TYPE_TEMPLATE ? 1 : 0;
    // The words of the language's own types ("int", "unsigned long",
    // "char *") are in no table: the text is a type when the analyser reads
    // it as one.
    return text_type_class(name) != CLASS_UNKNOWN ? 1 : 0;
}

int32_t decl_is_class_type(const char *name)
{
    // The node's own kind is tested and no typedef is skipped, so a TYPE_TYPEDEF node gives 0 even
    // if it leads to a class.
    const type_node *type = global_type_named(name);
    return type && type->kind == TYPE_CLASS ? 1 : 0;
}

// The node returned is the model's own, not a copy; the cast only drops const.
type_node *decl_class_pointer_type(const char *name) { return const_cast<type_node *>(class_pointer_of(name)); }

atom decl_class_name_of(const char *name)
{
    const type_node *pointer = class_pointer_of(name);
    return pointer ? CPP_payload_name(CPP_ptr_of(pointer)->pointee) : nullptr;
}

int32_t decl_is_virtual_class(const char *name)
{
    const type_node *type = global_type_named(name);
    const class_payload *payload = type && type->kind == TYPE_CLASS ? CPP_class_of(type) : nullptr;
    if (!payload)
        return 0;
    // Inherited members are searched too, so a class that declares no virtual member itself can
    // still give 1.
    return has_virtual_member(payload->first_member) || has_virtual_member(payload->first_inherited) ? 1 : 0;
}

// Counts the steps from a class up to a base, or gives -1 when no path is found. With D derived
// from B and B from A, D to A gives 2; if D also derives directly from A it gives 1, since nearer
// levels are searched first.
int32_t decl_inheritance_distance(const char *class_name, const char *base_name)
{
    const type_node *type = global_type_named(class_name);
    if (!type)
        return -1;
    const std::string base = base_name ? base_name : "";
    // Compared before typedefs are skipped, so a typedef asked about under its own name gives 0.
    if (base == name_of(CPP_payload_name(type)))
        return 0;
    struct work_item {
        const type_node *cls;
        int32_t depth;
    };
    // Breadth first over the base lists; a class reached twice (a diamond,
    // or a cycle in a damaged model) is queued once.
    std::deque<work_item> queue;
    std::unordered_set<const type_node *> queued;
    const type_node *start = decl_skip_typedefs_qualifiers(type);
    if (!CPP_class_of(start))
        return -1;
    queue.push_back({start, 0});
    queued.insert(start);
    while (!queue.empty()) {
        const work_item item = queue.front();
        queue.pop_front();
        const class_payload *payload = CPP_class_of(item.cls);
        if (base == name_of(payload->name))
            return item.depth;
        for (const base_cell *cell = payload->first_base; cell; cell = cell->next) {
            const type_node *base_type = decl_skip_typedefs_qualifiers(cell->type);
            // insert reports whether the base is new. Marking it here, and not when it leaves the
            // queue, keeps the two sides of a diamond from queuing it twice.
            if (CPP_class_of(base_type) && queued.insert(base_type).second)
                queue.push_back({base_type, item.depth + 1});
        }
    }
    return -1;
}

int32_t decl_is_static_variable(const char *name, const char *scope)
{
    // The scope stays current after the return; the two functions below leave it set in the same
    // way.
    decl_set_scope(scope);
    const decl_entry *entry = decl_find_symbol(name, scope);
    return entry && decl_symbol_class(entry->symbol) == 2 ? 1 : 0;
}

int32_t decl_symbol_storage(const char *name, const char *scope)
{
    decl_set_scope(scope);
    const decl_entry *entry = decl_find_symbol(name, scope);
    return entry ? decl_symbol_class(entry->symbol) : 0;
}

int32_t decl_symbol_in_scope(const char *name, const char *scope)
{
    decl_set_scope(scope);
    return decl_find_symbol_in(name, scope) ? 1 : 0;
}

// ---- Questions on expression texts ----

void decl_type_class_of_text(const char *text, const char *scope, const char *file, uint32_t line,
                             scenario_type_class &cls)
{
    decl_set_context(file, scope, line);
    // Set before the expansion, so that a failure there returns CLASS_UNKNOWN and not the caller's
    // old value.
    cls = CLASS_UNKNOWN;
    char *expanded = nullptr;
    decl_prepro(text, "", 0, &expanded);
    if (!expanded)
        return;
    std::string stripped;
    strip_line_directives(expanded, stripped);
    mem_free(expanded);
    // A type text (a parameter's type) has the class of its type; reading
    // it as an expression would only report it as a bad expression.
    cls = text_type_class(stripped.c_str());
    if (cls != CLASS_UNKNOWN)
        return;
    expr_node *node = decl_analyse_expr(stripped.c_str(), scope);
    if (node)
        cls = class_of(decl_expr_type(node));
    decl_free_expr(&node);
}

// Gives 1 when the expression's type matches the type text under decl_types_equal_names. An
// expression or type text that cannot be read also gives 0, so 0 alone does not prove that the
// types differ.
int32_t decl_compare_decl_types(const char *expression, const char *type_text, const char *scope, uint32_t line)
{
    decl_set_line(line);
    decl_set_scope(scope);
    expr_node *node = decl_analyse_expr(expression, scope);
    if (!node)
        return 0;
    // Counted after the analysis, so only a warning raised while the type is worked out voids the
    // comparison.
    const int32_t warnings = msg_warning_count();
    const type_node *type = decl_expr_type(node);
    int32_t result = 0;
    if (type && msg_warning_count() == warnings) {
        type_node *named = decl_type_of_type_text(type_text);
        if (named) {
            result = decl_types_equal_names(type, named);
            decl_free_type(&named);
        }
    }
    decl_free_expr(&node);
    return result;
}
