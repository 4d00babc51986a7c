// STUB statements, C++ form. The statement names a stub and one of its
// functions and lists call groups "(values) return"; the values of the
// first group choose among the overloads registered for the stub, then each
// group fills the slot of its call in the function's _in, _out and ret
// arrays, and the call index is initialised to 0 and expected to reach the
// number of groups.
#include "stub_calls_cpp.h"

#include "blocks.h"
#include "decl_iface.h"
#include "decl_model.h"
#include "decl_services.h"
#include "expr_lex.h"
#include "expr_tree.h"
#include "generation.h"
#include "messages.h"
#include "quoting.h"
#include "ribbon.h"
#include "statements.h"
#include "stub_params.h"
#include "stubs_cpp.h"
#include "sysio.h"
#include "textutil.h"
#include "ut_library.h"
#include "var_text.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t MATCH_DEPTH_LIMIT = 256;

bool english() { return language_index == 2; }

std::vector<char> buffer_for(const std::string &text) { return std::vector<char>(text.size() * 2 + 16, 0); }

std::string compressed(const std::string &text)
{
    std::vector<char> out = buffer_for(text);
    str_compress_unquoted(text.c_str(), out.data(), 6);
    return out.data();
}

// The text through the preprocessor, without line directives.
std::string preprocessed(const std::string &text)
{
    if (text.empty())
        return "";
    char *out = nullptr;
    decl_prepro_text(text.c_str(), 1, decl_current_file(), decl_current_line(), &out);
    std::string result;
    if (out) {
        strip_line_directives(out, result);
        mem_free(out);
    }
    return result;
}

// Cuts the text at its first ',' outside quotes and brackets. An unbalanced
// text (reported by the cut) is one piece.
void next_item(const std::string &text, std::string &item, std::string &rest)
{
    std::vector<char> word = buffer_for(text), tail = buffer_for(text);
    if (str_next_word(text.c_str(), ",", word.data(), tail.data(), 6)) {
        item = word.data();
        rest = tail.data();
    } else {
        item = str_trimmed(text);
        rest.clear();
    }
}

// A call group "(values) return": the values and what follows the ')'.
// closed is false when the '(' has no matching ')': the values then run to
// the end of the group.
bool call_group(const std::string &group, std::string &values, std::string &after, bool &closed)
{
    values.clear();
    after.clear();
    closed = false;
    if (group.empty() || group[0] != '(')
        return false;
    const char *inner = group.c_str() + 1;
    const char *stop = str_find_stop(inner, ")", 1);
    if (!stop || *stop != ')') {
        values = str_trimmed(inner);
        return true;
    }
    closed = true;
    values = str_trimmed(std::string(inner, size_t(stop - inner)));
    after = str_trimmed(stop + 1);
    return true;
}

const type_node *through(const type_node *type, bool references)
{
    for (int32_t guard = 0; type && guard < 100000; ++guard) {
        if (type->kind == TYPE_TYPEDEF) {
            const typedef_payload *p = CPP_typedef_of(type);
            type = p ? p->aliased : nullptr;
        } else if (type->kind == TYPE_QUALIFIED) {
            const qual_payload *p = CPP_qual_of(type);
            type = p ? p->type : nullptr;
        } else if (references && type->kind == TYPE_REFERENCE) {
            const ref_payload *p = CPP_ref_of(type);
            type = p ? p->referenced : nullptr;
        } else {
            break;
        }
    }
    return type;
}

const signature_rec *signature_of(const type_node *function)
{
    const func_payload *f = CPP_func_of(function);
    return f ? f->signature : nullptr;
}

bool is_void_or_ellipsis(const param_cell *p)
{
    const type_node *t = p && p->symbol ? p->symbol->type : nullptr;
    if (!t)
        return false;
    if (t->kind == TYPE_ELLIPSIS)
        return true;
    const type_node *behind = through(t, false);
    return behind && behind->kind == TYPE_VOID;
}

bool is_ellipsis(const param_cell *p)
{
    return p && p->symbol && p->symbol->type && p->symbol->type->kind == TYPE_ELLIPSIS;
}

// The element type of a declared stub array, none when the name is no array.
const type_node *array_element(const std::string &name)
{
    class_qualifier global{0, nullptr};
    decl_entry *entry = CPP_find_symbol(name.c_str(), decl_symbol_table(), &global);
    const type_node *type = entry && entry->symbol ? through(entry->symbol->type, false) : nullptr;
    const array_payload *a = CPP_array_of(type);
    return a ? a->element : nullptr;
}

// The result of one value checked against a stub array: 2 when the array
// is missing.
int32_t value_against_array(const std::string &array, const std::string &value)
{
    const type_node *element = array_element(array);
    if (!element)
        return 2;
    const std::string text = preprocessed(value);
    expr_node *tree = decl_analyse_expr(text.c_str(), "");
    const int32_t result = tree ? stub_value_type_match(tree, element) : 2;
    decl_free_expr(&tree);
    return result;
}

bool parenthesised_pair(const std::string &value, std::string &first, std::string &second)
{
    if (value.size() < 2 || value.front() != '(' || value.back() != ')')
        return false;
    next_item(value.substr(1, value.size() - 2), first, second);
    return true;
}

// How the values of the first call fit a record's parameters: -1 rejected,
// else the last nonzero result of the values; left_over tells that some
// parameters took no value (each with a default, of mode no or an ellipsis).
int32_t first_call_fit(const stub_param *record, const std::string &values, bool &left_over)
{
    left_over = false;
    const std::string prefix = stub_prefix(record->stub_name, record->declaration_prefix, record->overload_number);
    const signature_rec *signature = signature_of(record->function_type);
    std::string rest = values, value;
    bool pending = false;   // a value taken and put back for the next parameter
    int32_t kept = 0, position = 0;
    for (const param_cell *p = signature ? signature->first_param : nullptr; p; p = p->next) {
        ++position;
        if (!pending) {
            if (str_trimmed(rest).empty()) {
                // Parameters without a value.
                for (const param_cell *q = p; q; q = q->next)
                    if (!(q->symbol && q->symbol->init) && q->flag != STUB_MODE_NO && !is_ellipsis(q))
                        return -1;
                left_over = !(is_ellipsis(p) && !p->next);
                return kept;
            }
            next_item(rest, value, rest);
        }
        pending = false;
        const std::string name = prefix + stub_parameter_name(p->symbol, position);
        int32_t result = 0;
        switch (p->flag) {
        case STUB_MODE_NO:
            pending = true;
            continue;
        case STUB_MODE_OUT:
            result = value_against_array(name + "_out", value);
            break;
        case STUB_MODE_INOUT: {
            std::string in, out;
            if (!parenthesised_pair(value, in, out))
                return -1;
            result = value_against_array(name + "_in", in);
            if (result != 2) {
                const int32_t second = value_against_array(name + "_out", out);
                result = second ? second : result;
            }
            break;
        }
        default:
            result = value_against_array(name + "_in", value);
            break;
        }
        if (result == 2)
            return -1;
        if (result)
            kept = result;
    }
    if (pending || !str_trimmed(rest).empty())
        return -1;
    return kept;
}

// A value written as a cast to a void pointer, whatever its brackets and
// blanks: "((void *)0)", "(void*)&mark".
bool names_void_pointer(const std::string &value)
{
    std::string compact;
    for (const char c : value)
        if (!std::isspace(static_cast<unsigned char>(c)))
            compact += c;
    size_t at = 0;
    while (at < compact.size() && compact[at] == '(')
        ++at;
    return at > 0 && compact.compare(at, 6, "void*)") == 0;
}

// The function's result is a character string (char *, const char *).
bool returns_char_string(const stub_param *record)
{
    const func_payload *f = CPP_func_of(record->function_type);
    return f && f->result && CPP_is_char_string(f->result);
}

int32_t returns_value(const stub_param *record)
{
    const func_payload *f = CPP_func_of(record->function_type);
    if (!f)
        return 0;
    if (f->result) {
        std::string prefix, middle, suffix;
        CPP_print_decl(f->result, prefix, middle, suffix, 0, "", 1, 0, PRINT_PLAIN, nullptr);
        const type_node *behind = through(f->result, false);
        return (prefix + middle + suffix) != "void" && behind && behind->kind != TYPE_VOID ? 1 : 0;
    }
    // No return type: a constructor or a destructor returns nothing.
    const std::string name = record->function_name ? record->function_name : "";
    const size_t cut = name.rfind("::");
    if (cut == std::string::npos)
        return 1;
    const std::string bare = name.substr(cut + 2);
    const size_t outer = name.rfind("::", cut == 0 ? 0 : cut - 1);
    const std::string owner = name.substr(outer == std::string::npos || outer >= cut ? 0 : outer + 2,
                                          cut - (outer == std::string::npos || outer >= cut ? 0 : outer + 2));
    return bare == owner || bare == "~" + owner ? 0 : 1;
}

int32_t match(const expr_node *value, const type_node *type, int32_t depth);

int32_t compare_value_type(const expr_node *value, const type_node *type)
{
    const type_node *value_type = decl_expr_type(const_cast<expr_node *>(value));
    if (!value_type)
        return 2;
    return CPP_compare_types(value_type, type);
}

bool others_designator(const expr_node *designator)
{
    return designator && designator->kind == EXPR_NAME && designator->name &&
           std::strcmp(designator->name, english() ? "others" : "autres") == 0;
}

const member_cell *visible_members(const type_node *type, int32_t &befriends)
{
    befriends = 0;
    if (const class_payload *c = CPP_class_of(type)) {
        befriends = int32_t(c->befriends_unit);
        return c->first_member;
    }
    if (const union_payload *u = CPP_union_of(type)) {
        befriends = int32_t(u->befriends_unit);
        return u->first_member;
    }
    return nullptr;
}

std::vector<const member_cell *> fields_of(const type_node *type)
{
    int32_t befriends = 0;
    std::vector<const member_cell *> out;
    for (const member_cell *m = visible_members(type, befriends); m; m = m->next)
        if (m->symbol && m->symbol->type && CPP_member_is_visible(m, 1, befriends))
            out.push_back(m);
    return out;
}

int32_t match_aggregate_list(const expr_node *list, const type_node *type, int32_t depth)
{
    const std::vector<const member_cell *> fields = fields_of(type);
    std::vector<bool> used(fields.size(), false);
    size_t position = 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < list->count; ++i) {
        const expr_node *element = list->elements ? list->elements[i] : nullptr;
        if (!element)
            continue;
        int32_t result = 0;
        if (element->kind == EXPR_DESIGNATED) {
            const expr_node *designator = element->a;
            if (others_designator(designator)) {
                for (size_t f = 0; f < fields.size() && result != 2; ++f)
                    if (!used[f]) {
                        const int32_t r = match(element->c, fields[f]->symbol->type, depth + 1);
                        result = r ? r : result;
                    }
            } else {
                int32_t index = 0;
                if (designator && designator->kind == EXPR_INT) {
                    pint_to_int_clamped(index, designator->value);
                } else if (designator && designator->kind == EXPR_NAME) {
                    index = CPP_field_index(type, designator->name, 1);
                }
                if (index < 1 || size_t(index) > fields.size())
                    return 2;
                used[size_t(index - 1)] = true;
                position = size_t(index);
                result = match(element->c, fields[size_t(index - 1)]->symbol->type, depth + 1);
            }
        } else {
            if (position >= fields.size())
                return 2;
            used[position] = true;
            result = match(element, fields[position++]->symbol->type, depth + 1);
        }
        if (result == 2)
            return 2;
        if (result)
            kept = result;
    }
    return kept;
}

int32_t match(const expr_node *value, const type_node *type, int32_t depth)
{
    if (!value)
        return 2;
    if (depth > MATCH_DEPTH_LIMIT)
        return 2;
    type = through(type, true);
    if (!type)
        return 1;
    switch (type->kind) {
    case TYPE_FUNCTION:
    case TYPE_VOID:
        return 2;
    case TYPE_BASE:
    case TYPE_FLOAT:
    case TYPE_ENUM:
    case TYPE_POINTER:
        switch (value->kind) {
        case EXPR_EMPTY: case EXPR_SLICE: case EXPR_DESIGNATED: case EXPR_LIST: case EXPR_STRING: case EXPR_CAST:
        case EXPR_GLOBAL: case EXPR_THIS: case EXPR_TEMPLATE:
            return 2;
        case EXPR_PAREN:
            return match(value->a, type, depth + 1);
        case EXPR_ADDRESS:
            if (type->kind == TYPE_POINTER) {
                const int32_t r = value->a ? compare_value_type(value->a, type) : 2;
                return r == 2 ? 1 : r;
            }
            return compare_value_type(value, type);
        default:
            return compare_value_type(value, type);
        }
    case TYPE_ARRAY: {
        const array_payload *a = CPP_array_of(type);
        const type_node *element = a ? a->element : nullptr;
        if (value->kind == EXPR_PAREN)
            return match(value->a, type, depth + 1);
        if (value->kind == EXPR_LIST) {
            int32_t kept = 0;
            for (int32_t i = 0; i < value->count; ++i) {
                const expr_node *e = value->elements ? value->elements[i] : nullptr;
                if (!e)
                    continue;
                int32_t r = 0;
                if (e->kind == EXPR_DESIGNATED) {
                    if (e->a && e->a->kind == EXPR_NAME && !others_designator(e->a))
                        return 2;
                    r = match(e->c, element, depth + 1);
                } else {
                    r = match(e, element, depth + 1);
                }
                if (r == 2)
                    return 2;
                if (r)
                    kept = r;
            }
            return kept;
        }
        if (value->kind == EXPR_NAME)
            return compare_value_type(value, type);
        if (CPP_is_char_string(type) && value->kind == EXPR_STRING)
            return 0;
        return match(value, element, depth + 1);
    }
    case TYPE_CLASS:
    case TYPE_UNION: {
        if (value->kind == EXPR_PAREN)
            return match(value->a, type, depth + 1);
        if (value->kind == EXPR_LIST)
            return match_aggregate_list(value, type, depth);
        if (value->kind == EXPR_NAME)
            return compare_value_type(value, type);
        int32_t last = 2;
        for (const member_cell *m : fields_of(type)) {
            last = match(value, m->symbol->type, depth + 1);
            if (last == 0)
                return 0;
        }
        return last;
    }
    default:
        return 1;
    }
}

} // namespace

int32_t stub_value_type_match(const expr_node *value, const type_node *type) { return match(value, type, 0); }

int32_t stub_params_no_value(const type_node *function)
{
    const signature_rec *signature = signature_of(function);
    for (const param_cell *p = signature ? signature->first_param : nullptr; p; p = p->next)
        if (p->flag != STUB_MODE_NO && !is_void_or_ellipsis(p))
            return 0;
    return 1;
}

stub_param *stub_call_resolve(const char *stub_name, const char *function_text, const char *first_values)
{
    const std::string stub = stub_name ? stub_name : "";
    const std::string function = function_text ? function_text : "";
    const std::string values = str_trimmed(first_values ? first_values : "");
    stub_param *remembered = nullptr, *candidate = nullptr;
    // The statement's function text is an identifier: a member function is
    // named by its identifier form (C_m for C::m) as well as by its name.
    static const std::vector<stub_param *> none;
    const std::vector<stub_param *> *named = stub_params_called(function);
    for (stub_param *record : named ? *named : none) {
        if (!stub.empty() && stub != (record->stub_name ? record->stub_name : ""))
            continue;
        const signature_rec *signature = signature_of(record->function_type);
        if (!signature)
            continue;
        candidate = record;
        if (values.empty() && stub_params_no_value(record->function_type))
            return record;
        if (is_void_or_ellipsis(signature->first_param)) {
            if (values.empty())
                return record;
            continue;
        }
        bool left_over = false;
        const int32_t fit = first_call_fit(record, values, left_over);
        if (fit < 0)
            continue;
        if (fit == 0 && !left_over)
            return record;
        remembered = record;
    }
    // Records of that function that all refuse the first call: the last one
    // is taken, and the counting of the values says what is wrong.
    return remembered ? remembered : candidate;
}

int32_t stub_call_values(const char *value_text, const stub_param *record, stub_value **head, stub_value **tail,
                         ribbon *&store)
{
    const std::string prefix = stub_prefix(record->stub_name, record->declaration_prefix, record->overload_number);
    const std::string qualified = record->function_name ? record->function_name : "";
    const int32_t with_return = returns_value(record);
    std::string rest = str_trimmed(value_text ? value_text : "");
    if (rest.empty())
        return 0;
    const signature_rec *signature = signature_of(record->function_type);
    // The call groups are cut in one pass, as one cut after the other gives
    // them, up to a group whose cut is faulty: that one is cut (and reported)
    // only when the groups before it are done, so that what the cut says
    // comes where it did, and it takes all the text left.
    std::vector<std::string> groups;
    str_split_words_sound(rest, ",", groups, rest, 6);
    size_t g = 0;
    int32_t call = 0;
    while (g < groups.size() || !str_trimmed(rest).empty()) {
        ++call;
        // A call beyond an integer capacity has no slot of its own (the
        // stub hands it the last one): its values are read but not written.
        const bool beyond = record->capacity > 0 && call > record->capacity;
        if (beyond)
            emit_warning_c("NBAPPMUET", record->stub_name);
        struct dropped_values {
            stub_value *head = nullptr, *tail = nullptr;
            ~dropped_values()
            {
                for (stub_value *v = head; v;) {
                    stub_value *next = v->next;
                    mem_free(v);
                    v = next;
                }
            }
        } dropped;
        const bool written = !beyond || record->capacity <= 0;
        stub_value **group_head = written ? head : &dropped.head, **group_tail = written ? tail : &dropped.tail;
        std::string group, values, after;
        if (g < groups.size())
            group = std::move(groups[g++]);
        else
            next_item(rest, group, rest);
        bool closed = false;
        if (!call_group(group, values, after, closed) || !closed) {
            emit_warning_c("NBVALMUET", group.c_str());
            return 0;
        }
        if (values.empty()) {
            if (!stub_params_no_value(record->function_type)) {
                emit_warning_c("VALOMIMUE", qualified.c_str());
                return 0;
            }
        } else {
            if (!signature || !signature->first_param) {
                emit_warning_c("NBVALMUET", qualified.c_str());
                return 0;
            }
            std::string list = values, value;
            bool pending = false;
            int32_t position = 0;
            for (const param_cell *p = signature->first_param; p; p = p->next) {
                ++position;
                const std::string parameter = stub_parameter_name(p->symbol, position);
                if (p->flag == STUB_MODE_NO && !pending && str_trimmed(list).empty())
                    continue;
                if (!pending) {
                    if (str_trimmed(list).empty()) {
                        emit_warning_c("NBVALMUET", qualified.c_str());
                        return 0;
                    }
                    next_item(list, value, list);
                    if (value.empty()) {
                        emit_warning_c("VALOMIPAR", parameter.c_str());
                        return 0;
                    }
                }
                pending = false;
                const std::string name = prefix + parameter;
                switch (p->flag) {
                case STUB_MODE_NO:
                    pending = true;
                    break;
                case STUB_MODE_OUT:
                    stub_value_append((name + "_out").c_str(), value.c_str(), nullptr, call, 0, group_head, group_tail,
                                      store);
                    break;
                case STUB_MODE_INOUT: {
                    std::string in, out;
                    if (!parenthesised_pair(value, in, out) || in.empty() || out.empty()) {
                        emit_warning_c("VALOMIPAR", parameter.c_str());
                        return 0;
                    }
                    stub_value_append((name + "_in").c_str(), nullptr, in.c_str(), call, 0, group_head, group_tail,
                                      store);
                    stub_value_append((name + "_out").c_str(), out.c_str(), nullptr, call, 0, group_head, group_tail,
                                      store);
                    break;
                }
                default:
                    if (array_element(name + "_in"))
                        stub_value_append((name + "_in").c_str(), nullptr, value.c_str(), call, 0, group_head,
                                          group_tail, store);
                    break;
                }
            }
            if (pending || !str_trimmed(list).empty()) {
                emit_warning_c("NBVALMUET", qualified.c_str());
                return 0;
            }
        }
        if (with_return != (after.empty() ? 0 : 1)) {
            emit_warning_c("VALRETMUE", after.c_str());
            return 0;
        }
        // A character-string result is held in a string buffer per call:
        // NIL or NONIL names no text to copy into it, and the program
        // would not compile (or would copy through a null pointer).
        // A character-string result is held in a string buffer per call: a
        // void pointer (NIL and NONIL, as the run time's header expands
        // them) names no text to copy into it, and the program would not
        // compile (or would copy through a null pointer).
        if (!after.empty() && returns_char_string(record) && names_void_pointer(after)) {
            emit_error_c("TYPEINCOM", qualified.c_str());
            return 0;
        }
        if (!after.empty())
            stub_value_append((prefix + "ret").c_str(), after.c_str(), after.c_str(), call, 0, group_head, group_tail,
                              store);
    }
    stub_value_append((prefix + "indice").c_str(), "0", std::to_string(call).c_str(), 0, 0, head, tail, store);
    return 1;
}

std::vector<stub_var_statement> stub_values_to_var_texts(const stub_value *head, const ribbon *store)
{
    std::vector<stub_var_statement> out;
    for (const stub_value *v = head; v; v = v->next) {
        stub_var_statement s;
        const std::string name = ribbon_text(v->first_text, store);
        s.text = name;
        if (v->first_number > 0)
            s.text += "[" + std::to_string(v->first_number - 1) + "]";
        const std::string init = v->second_text ? ribbon_text(v->second_text, store) : "";
        const std::string expected = v->third_text ? ribbon_text(v->third_text, store) : "";
        if (!v->second_text)
            s.text += ", init ==, va =" + expected;
        else if (!v->third_text)
            s.text += ", init = " + init + ", va ==";
        else
            s.text += ", init = " + init + ", va =" + expected;
        if (const type_node *element = array_element(name)) {
            std::string ignored;
            stub_default_value(element, ignored, s.array, s.structure, 1);
        }
        s.silent = v->third_text ? 0 : 1;
        out.push_back(s);
    }
    return out;
}

void stub_values_to_var(const stub_value *head, const ribbon *store)
{
    for (const stub_var_statement &s : stub_values_to_var_texts(head, store))
        gene_var(s.text.c_str(), 6, library_target_dialect(), "", s.array, s.structure, s.silent);
}

namespace {

// The analyses of the values move the message position; the statement's
// own file and line come back when it is done.
struct position_keeper {
    int32_t line = get_current_line();
    ~position_keeper()
    {
        const ut_library &lib = ut_lib();
        set_current_file(lib.input.frame ? lib.input.frame->path.c_str() : lib.input.path.c_str());
        set_current_line(line);
    }
};

} // namespace

std::vector<stub_var_statement> stub_calls_collect(const char *stub_name, const char *function_text,
                                                   const char *value_text)
{
    position_keeper keep;
    // The analyses report at the statement's line.
    const ut_library &lib = ut_lib();
    decl_set_file(lib.input.frame ? lib.input.frame->path.c_str() : lib.input.path.c_str());
    decl_set_line(uint32_t(keep.line));
    const std::string values = compressed(preprocessed(value_text ? value_text : ""));
    const std::string function = compressed(preprocessed(function_text ? function_text : ""));
    std::string first_group, ignored, first_values, after;
    next_item(values, first_group, ignored);
    bool closed = false;
    call_group(first_group, first_values, after, closed);
    const stub_param *record = stub_call_resolve(stub_name, function.c_str(), first_values.c_str());
    if (!record) {
        emit_error_c("MUETUNDEF", function.c_str());
        return {};
    }
    // Each statement numbers its calls from the first slot: a second one
    // for the function would take the first's slots and its call count.
    if (lib.block.in_element && !lib.block.in_environment &&
        !ut_statements().element_stated_stubs.insert(record).second) {
        emit_error_c("MUETDOUBL", function.c_str());
        return {};
    }
    stub_value *head = nullptr, *tail = nullptr;
    // The statement's texts, cleared after each statement.
    static ribbon *store = nullptr;
    std::vector<stub_var_statement> statements;
    if (stub_call_values(values.c_str(), record, &head, &tail, store))
        statements = stub_values_to_var_texts(head, store);
    for (stub_value *v = head; v;) {
        stub_value *next = v->next;
        mem_free(v);
        v = next;
    }
    if (store)
        ribbon_clear(store);
    return statements;
}

void stub_calls_parse(const char *stub_name, const char *function_text, const char *value_text)
{
    for (const stub_var_statement &s : stub_calls_collect(stub_name, function_text, value_text))
        gene_var(s.text.c_str(), 6, library_target_dialect(), "", s.array, s.structure, s.silent);
}
