// The C stubs of a DEFINE STUB block: its own symbol table, the types
// copied into it from the program's declarations, the block's data
// declarations and the parameters of its functions (modes, no-check flags,
// signature and stored types).
#include "stub_gen_c.h"
#include "stub_gen_internal_c.h"

#include "c_analyser.h"
#include "c_decl_iface.h"
#include "c_decl_internal.h"
#include "c_model.h"
#include "c_print.h"
#include "c_typeops.h"
#include "decl_iface.h"
#include "decl_ops.h"
#include "expr_tree.h"
#include "messages.h"
#include "output.h"
#include "statements.h"
#include "stub_block_types.h"
#include "stub_params.h"
#include "stubs_cpp.h"
#include "sysio.h"
#include "textutil.h"
#include "ut_library.h"

#include <cstring>
#include <string>
#include <set>
#include <unordered_set>
#include <vector>

namespace {

c_symbol_table stub_table;
bool stub_table_live = false;
std::unordered_set<const c_type_node *> slot_types;

bool english() { return language_index == 2; }

bool same(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// Messages of the analyses come back to the END DEFINE line.
void restore_position(int32_t line)
{
    const ut_library &lib = ut_lib();
    set_current_file(lib.input.frame ? lib.input.frame->path.c_str() : lib.input.path.c_str());
    set_current_line(line);
}

// ---- Type copies ----

struct copier {
    const std::string &file;
    std::set<const c_type_node *> under_way;
    bool too_deep = false;

    // A declaration printed from the program's table, analysed into the
    // block's table. The printed text is held whole, whatever its length. A
    // struct or union tag is printed with its members, the types they name
    // by their tags (those are copied on their own).
    void analyse_declaration(c_symbol_rec *symbol)
    {
        std::string text;
        const c_type_node *type = symbol ? symbol->type : nullptr;
        if (type && (type->kind == C_STRUCT || type->kind == C_UNION) && !symbol->name && !C_fields_of(type)) {
            // A tag the program only declares.
            text = std::string(type->kind == C_UNION ? "union " : "struct ") + C_tag_of(type) + ";";
        } else if (type && (type->kind == C_STRUCT || type->kind == C_UNION) && !symbol->name) {
            text = std::string(type->kind == C_UNION ? "union " : "struct ") + C_tag_of(type) + " {\n";
            for (const c_field_entry *f = C_fields_of(type); f; f = f->next) {
                if (!f->symbol)
                    continue;
                std::string specifiers, prefix, suffix;
                C_print_decl(f->symbol->type, specifiers, prefix, suffix, 0, "", 0, 0);
                text += C_join_declaration(specifiers, prefix, f->symbol->name ? f->symbol->name : "", suffix);
                if (f->width)
                    text += std::string(" : ") + f->width;
                text += ";\n";
            }
            text += "};";
        } else {
            C_print_declaration(symbol, text, nullptr, 0, type && type->kind == C_ENUM ? 1 : 0, 0, nullptr);
        }
        if (text.empty())
            return;
        C_analyse_text(text.c_str(), &stub_table, "", file.c_str(), 0, decl_diag_callback, 0);
        C_select_table(decl_c_table());
    }

    void forward(const c_type_node *type)
    {
        std::string specifiers, prefix, suffix;
        C_print_type(type, specifiers, prefix, suffix, 0, "", 0, 0);
        const std::string text = str_trimmed(specifiers + prefix + suffix) + ";";
        C_analyse_text(text.c_str(), &stub_table, "", file.c_str(), 0, decl_diag_callback, 0);
        C_select_table(decl_c_table());
    }

    void copy(const c_type_node *type, int32_t depth)
    {
        for (; type; ++depth) {
            if (depth > C_TYPE_DEPTH_LIMIT) {
                if (!too_deep)
                    emit_error_c("EXPNESTED", file.c_str());
                too_deep = true;
                return;
            }
            switch (type->kind) {
            case C_STRUCT:
            case C_UNION: {
                const atom tag = C_tag_of(type);
                if (!tag || !*tag) {
                    for (const c_field_entry *f = C_fields_of(type); f; f = f->next)
                        if (f->symbol)
                            copy(f->symbol->type, depth + 1);
                    return;
                }
                const c_decl_entry *here = C_find_tag(tag, &stub_table, type->kind);
                if (here && here->symbol && C_fields_of(here->symbol->type))
                    return;
                c_decl_entry *main = C_find_tag(tag, decl_c_table(), type->kind);
                if (!main || !main->symbol || stub_slot_type_c(main->symbol->type))
                    return;
                if (here && !C_fields_of(main->symbol->type))
                    return;
                if (under_way.count(main->symbol->type)) {
                    if (!here)
                        forward(main->symbol->type);
                    return;
                }
                under_way.insert(main->symbol->type);
                for (const c_field_entry *f = C_fields_of(main->symbol->type); f; f = f->next)
                    if (f->symbol)
                        copy(f->symbol->type, depth + 1);
                under_way.erase(main->symbol->type);
                analyse_declaration(main->symbol);
                return;
            }
            case C_ENUM: {
                const atom tag = C_tag_of(type);
                if (!tag || !*tag || C_find_tag(tag, &stub_table, C_ENUM))
                    return;
                if (c_decl_entry *main = C_find_tag(tag, decl_c_table(), C_ENUM))
                    analyse_declaration(main->symbol);
                return;
            }
            case C_TYPEDEF: {
                const c_typedef_payload *t = C_typedef_of(type);
                if (!t || !t->name || C_find_symbol(t->name, &stub_table, ""))
                    return;
                c_decl_entry *main = C_find_symbol(t->name, decl_c_table(), "");
                if (!main || !main->symbol)
                    return;
                const c_typedef_payload *named = C_typedef_of(main->symbol->type);
                if (named && named->aliased)
                    copy(named->aliased, depth + 1);
                analyse_declaration(main->symbol);
                return;
            }
            case C_POINTER:
                type = C_pointer_of(type)->pointee;
                continue;
            case C_ARRAY:
                type = C_array_of(type)->element;
                continue;
            case C_QUALIFIER:
                type = C_qualifier_of(type)->type;
                continue;
            case C_FUNCTION: {
                const c_function_payload *f = C_function_of(type);
                for (const c_param_entry *e = f->first; e; e = e->next)
                    if (e->symbol)
                        copy(e->symbol->type, depth + 1);
                type = f->result;
                continue;
            }
            default:
                return;
            }
        }
    }
};

// The block's data, written unless the program defines them already. A
// datum an earlier block defined with an initialiser, defined here with one
// again, is a redefinition C refuses: it is refused, and the first stays.
void stub_write_data_declarations_c()
{
    for (int32_t b = 0; b < C_BUCKETS; ++b)
        for (c_decl_entry *e = stub_table.regions[C_REGION_IDENT][b].head; e; e = e->next) {
            c_symbol_rec *s = e->symbol;
            if (!s || !s->name || !s->type)
                continue;
            const c_typedef_payload *t = C_typedef_of(s->type);
            if (t && same(t->name, s->name))
                continue;
            const c_type_node *behind = C_strip(s->type);
            if (behind && behind->kind == C_FUNCTION)
                continue;
            const bool initialised = s->init && *s->init && !(s->storage & C_STORAGE_EXTERN);
            const c_decl_entry *main = C_find_symbol(s->name, decl_c_table(), "");
            if (main && main->symbol && !(main->symbol->storage & C_STORAGE_EXTERN)) {
                if (initialised && ut_lib().stubs.data_names.count(s->name))
                    emit_error_c("REDEFSYMB", s->name);
                continue;
            }
            std::string text;
            C_print_declaration(s, text, nullptr, 0, 0, 1, nullptr);
            if (text.empty())
                continue;
            decl_ops().declare(text.c_str(), "", decl_current_file(), decl_current_line());
            out_write_line_folded(text.c_str());
            if (initialised)
                ut_lib().stubs.data_names.insert(s->name);
        }
}

// A constant tree: numbers and the operators of constant expressions only.
bool constant_tree(const expr_node *node)
{
    std::vector<const expr_node *> stack{node};
    while (!stack.empty()) {
        const expr_node *n = stack.back();
        stack.pop_back();
        if (!n)
            return false;
        switch (n->kind) {
        case EXPR_INT:
            break;
        case EXPR_PAREN:
        case EXPR_UNARY:
            stack.push_back(n->a);
            break;
        case EXPR_BINARY:
            stack.push_back(n->a);
            stack.push_back(n->b);
            break;
        default:
            return false;
        }
    }
    return true;
}

// Whether a tree is an integer constant expression of C, as the size of
// the slots' arrays needs: numbers, characters, enumerators, sizeof, casts
// (a floating constant only as the operand of one) and the operators of
// constant expressions. A name of a datum, a string, a floating value, a
// call or an address is none.
bool c_integer_constant(const expr_node *node)
{
    std::vector<std::pair<const expr_node *, bool>> stack{{node, false}};
    while (!stack.empty()) {
        const auto [n, under_cast] = stack.back();
        stack.pop_back();
        if (!n)
            return false;
        switch (n->kind) {
        case EXPR_INT:
            break;
        case EXPR_FLOAT:
            if (!under_cast)
                return false;
            break;
        case EXPR_NAME: {
            c_type_node *enum_type = nullptr;
            if (!n->name || !C_find_enumerator(n->name, decl_c_table(), &enum_type))
                return false;
            break;
        }
        case EXPR_PAREN:
            stack.push_back({n->a, under_cast});
            break;
        case EXPR_CAST:
            stack.push_back({n->b, true});
            break;
        case EXPR_UNARY:
            // sizeof and _Alignof (305) are constants whatever their operand
            if (n->op != UOP_SIZEOF && n->op != 305)
                stack.push_back({n->a, false});
            break;
        case EXPR_BINARY:
            if (n->op == BOP_CONCAT)
                return false;
            stack.push_back({n->a, false});
            stack.push_back({n->b, false});
            break;
        case EXPR_CONDITIONAL:
            stack.push_back({n->a, false});
            stack.push_back({n->b, false});
            stack.push_back({n->c, false});
            break;
        default:
            return false;
        }
    }
    return true;
}

// The stub tail through the C analyser; its constants are the numbers and
// operators of constant expressions (constant_tree). The tail sizes the
// slots' arrays as it is written, so it must be an integer constant
// expression of C (c_integer_constant).
std::string capacity_text_c(const char *tail)
{
    const capacity_analysis analysis{.trim = true,
                                     .analyse = decl_analyse_expr_c,
                                     .constant = constant_tree,
                                     .eval = decl_eval_const_expr_c,
                                     .integer_constant = c_integer_constant};
    return capacity_text_with(tail, analysis);
}

// ---- Mode words ----

const char *const mode_words[8] = {"_in", "_IN", "_out", "_OUT", "_inout", "_INOUT", "_no", "_NO"};

// The qualifiers met first on the way from the declarator to the base type:
// a qualifier node, the qualifiers of the type it qualifies (`const int _in`
// puts "_in" on the chain after the int under "const") and those on the
// chain of words that follow it, or those that follow a node, in the order
// of the text.
std::vector<c_type_node **> qualifier_slots(c_type_node **slot)
{
    std::vector<c_type_node **> found;
    // Every node on the chains from one place, the types under its
    // qualifiers included; the walk keeps its own stack and is bounded.
    const auto collect = [&found](c_type_node **start) {
        std::vector<c_type_node **> chains{start};
        for (int32_t steps = 0; !chains.empty() && steps < C_TYPE_DEPTH_LIMIT; ++steps) {
            c_type_node **word = chains.back();
            chains.pop_back();
            if (!*word)
                continue;
            if ((*word)->kind == C_QUALIFIER) {
                found.push_back(word);
                chains.push_back(&(*word)->next);
                chains.push_back(&C_qualifier_of(*word)->type);
            } else {
                chains.push_back(&(*word)->next);
            }
        }
    };
    for (int32_t depth = 0; slot && *slot && depth < C_TYPE_DEPTH_LIMIT; ++depth) {
        c_type_node *t = *slot;
        if (t->kind == C_QUALIFIER)
            collect(slot);
        else
            collect(&t->next);
        if (!found.empty())
            return found;
        if (t->kind == C_POINTER)
            slot = &C_pointer_of(t)->pointee;
        else if (t->kind == C_ARRAY)
            slot = &C_array_of(t)->element;
        else
            break;
    }
    return found;
}

std::vector<std::string> words_of(const char *text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char *p = text ? text : "";; ++p) {
        if (*p == ' ' || *p == '\t' || *p == 0) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (*p == 0)
                break;
        } else {
            word += *p;
        }
    }
    return words;
}

void words_put_back(c_type_node **slot, const std::vector<std::string> &words)
{
    c_qualifier_payload *q = C_qualifier_of(*slot);
    if (words.empty()) {
        // The qualifier leaves the type: what it qualified, or the words
        // after it on the chain, take its place.
        c_type_node *rest = (*slot)->next;
        if (q->type) {
            c_type_node *tail = q->type;
            for (int32_t guard = 0; tail->next && guard < C_TYPE_DEPTH_LIMIT; ++guard)
                tail = tail->next;
            if (tail != rest)
                tail->next = rest;
            *slot = q->type;
        } else {
            *slot = rest;
        }
        return;
    }
    std::string joined;
    for (const std::string &w : words)
        joined += (joined.empty() ? "" : " ") + w;
    q->word = atom_intern(joined.c_str());
}

} // namespace

void stub_slot_type_mark_c(const c_type_node *type)
{
    if (type)
        slot_types.insert(type);
}

bool stub_slot_type_c(const c_type_node *type) { return slot_types.count(type) != 0; }

c_symbol_table *stub_symbol_table_c() { return stub_table_live ? &stub_table : nullptr; }

int32_t param_nocheck_take_c(c_param_entry *parameter)
{
    if (!parameter || !parameter->symbol)
        return 0;
    int32_t found = 0;
    std::vector<c_type_node **> qualifiers = qualifier_slots(&parameter->symbol->type);
    // From the last, so that a qualifier leaving the chain moves no slot
    // still to be read.
    for (size_t i = qualifiers.size(); i-- > 0;) {
        std::vector<std::string> words = words_of(C_qualifier_of(*qualifiers[i])->word), kept;
        for (const std::string &w : words)
            if (w != "_nocheck" && w != "_NOCHECK")
                kept.push_back(w);
        if (kept.size() == words.size())
            continue;
        found = 1;
        words_put_back(qualifiers[i], kept);
    }
    return found;
}

int32_t param_mode_take_c(c_param_entry *parameter)
{
    if (!parameter || !parameter->symbol)
        return 8;
    // The mode word may stand anywhere among the qualifier words (`const int
    // _in n`, `volatile int _in n`, `int const _in n`): the last one met is
    // taken out of its qualifier.
    std::vector<c_type_node **> qualifiers = qualifier_slots(&parameter->symbol->type);
    for (size_t q = qualifiers.size(); q-- > 0;) {
        std::vector<std::string> words = words_of(C_qualifier_of(*qualifiers[q])->word);
        for (size_t w = words.size(); w-- > 0;)
            for (int32_t i = 0; i < 8; ++i)
                if (words[w] == mode_words[i]) {
                    words.erase(words.begin() + std::ptrdiff_t(w));
                    words_put_back(qualifiers[q], words);
                    return i;
                }
    }
    return 8;
}

c_type_node *stub_type_copy_c(c_type_node *type)
{
    C_select_table(&stub_table);
    c_type_node *copy = C_copy_type(nullptr, type, &stub_table, 0, nullptr, nullptr);
    // "const" is cut out of every qualifier of the copy, so that the qualifiers
    // and records can be assigned.
    c_type_node *t = copy;
    for (int32_t depth = 0; t && depth < C_TYPE_DEPTH_LIMIT; ++depth) {
        if (t->kind == C_QUALIFIER) {
            c_qualifier_payload *q = C_qualifier_of(t);
            std::string words = q->prefixed ? "" : (q->word ? q->word : "");
            for (size_t at = words.find("const"); at != std::string::npos; at = words.find("const"))
                words.erase(at, 5);
            q->word = atom_intern(str_trimmed(words).c_str());
            t = q->type;
        } else if (t->kind == C_POINTER) {
            t = C_pointer_of(t)->pointee;
        } else if (t->kind == C_ARRAY) {
            t = C_array_of(t)->element;
        } else {
            break;
        }
    }
    C_select_table(decl_c_table());
    return copy;
}

c_type_node *stub_parameter_type_c(c_type_node *declared, int32_t mode)
{
    const c_type_node *behind = C_strip(declared);
    C_select_table(&stub_table);
    c_type_node *result = nullptr;
    const bool by_address = mode == STUB_C_OUT || mode == STUB_C_INOUT;
    if (!behind) {
        result = C_copy_type(nullptr, declared, &stub_table, 0, nullptr, nullptr);
    } else {
        switch (behind->kind) {
        case C_INTEGRAL:
        case C_FLOATING:
        case C_POINTER:
        case C_ENUM:
        case C_FUNCTION:
        case C_VOID: {
            c_type_node *copy = C_copy_type(nullptr, declared, &stub_table, 0, nullptr, nullptr);
            result = by_address ? C_make_type(C_POINTER, C_make_pointer_payload(copy)) : copy;
            break;
        }
        case C_STRUCT:
        case C_UNION:
            result = C_make_type(C_POINTER, C_make_pointer_payload(declared));
            break;
        case C_ARRAY:
            if (C_is_char_string(behind))
                result = C_make_type(C_POINTER, C_make_pointer_payload(C_copy_type(
                                                    nullptr, C_array_of(behind)->element, &stub_table, 0, nullptr,
                                                    nullptr)));
            else
                result = C_copy_type(nullptr, declared, &stub_table, 0, nullptr, nullptr);
            break;
        default:
            break;
        }
    }
    C_select_table(decl_c_table());
    return result;
}

int32_t stub_param_takes_no_mode_c(const c_param_entry *parameter, const c_type_node *function)
{
    const c_type_node *t = parameter && parameter->symbol ? parameter->symbol->type : nullptr;
    if (t && t->kind == C_ELLIPSIS)
        return 1;
    const c_function_payload *f = C_function_of(function);
    const bool lone = f && f->first == parameter && !parameter->next;
    return lone && parameter->symbol && !parameter->symbol->name && t && t->kind == C_VOID ? 1 : 0;
}

std::string stub_param_name_c(const c_param_entry *parameter, int32_t position)
{
    if (parameter && parameter->symbol && parameter->symbol->name && *parameter->symbol->name)
        return parameter->symbol->name;
    return "Orlim_P_" + std::to_string(position);
}

void stub_prepro_analyse_c(const char *text, c_symbol_table *table, const char *scope, const char *file,
                           int32_t line, int32_t flag)
{
    char *out = nullptr;
    decl_prepro_text(text, 0, file, uint32_t(line), &out);
    if (out) {
        C_analyse_text(out, table, scope, file, line, decl_diag_callback, flag);
        mem_free(out);
    }
    C_select_table(decl_c_table());
}

namespace {

// The parameters of a list, a lone unnamed void counting as none.
int32_t parameters_counted(const c_param_entry *first)
{
    if (first && !first->next && first->symbol && !first->symbol->name && first->symbol->type &&
        first->symbol->type->kind == C_VOID)
        return 0;
    int32_t n = 0;
    for (const c_param_entry *e = first; e; e = e->next)
        ++n;
    return n;
}

// The mode word of a block's parameter, left where it stands (8: none).
int32_t param_mode_peek_c(const c_param_entry *parameter)
{
    if (!parameter || !parameter->symbol)
        return 8;
    std::vector<c_type_node **> qualifiers = qualifier_slots(&const_cast<c_param_entry *>(parameter)->symbol->type);
    for (size_t q = qualifiers.size(); q-- > 0;) {
        const std::vector<std::string> words = words_of(C_qualifier_of(*qualifiers[q])->word);
        for (size_t w = words.size(); w-- > 0;)
            for (int32_t i = 0; i < 8; ++i)
                if (words[w] == mode_words[i])
                    return i;
    }
    return 8;
}

// Whether an output or input-output parameter of the block, which the stub
// takes through a pointer to its declared type, meets an earlier
// declaration's parameter that is no pointer to that type (`int * _inout
// p` against `int *p`): its slots would hold another type than the calls
// pass. An enumeration and an integer type are taken to meet, as the
// comparison of prototypes takes them.
bool output_parameter_differs(const c_param_entry *block, const c_param_entry *earlier)
{
    const int32_t word = param_mode_peek_c(block);
    if (word < 2 || word > 5 || !block->symbol || !earlier || !earlier->symbol)
        return false;
    const c_type_node *declared = C_strip(block->symbol->type);
    if (!declared || (declared->kind != C_INTEGRAL && declared->kind != C_FLOATING && declared->kind != C_POINTER &&
                      declared->kind != C_ENUM))
        return false;
    const c_type_node *before = C_strip(earlier->symbol->type);
    if (!before || (before->kind != C_POINTER && before->kind != C_ARRAY))
        return true;
    const c_type_node *pointee = C_strip(before->kind == C_POINTER ? C_pointer_of(before)->pointee
                                                                   : C_array_of(before)->element);
    if (!pointee)
        return true;
    const int r = C_compare_types(declared, pointee);
    const bool enumeration_and_integer = (declared->kind == C_ENUM && pointee->kind == C_INTEGRAL) ||
                                         (declared->kind == C_INTEGRAL && pointee->kind == C_ENUM);
    return r == 2 || (r == 1 && !enumeration_and_integer);
}

} // namespace

int32_t stub_earlier_list_refused_c(const c_decl_entry *function)
{
    const c_symbol_rec *symbol = function ? function->symbol : nullptr;
    const c_function_payload *f = symbol && symbol->type ? C_function_of(symbol->type) : nullptr;
    if (!f || !symbol->name)
        return 0;
    const c_decl_entry *earlier_entry = C_find_symbol(symbol->name, decl_c_table(), "");
    const c_function_payload *earlier = earlier_entry && earlier_entry->symbol && earlier_entry->symbol->type &&
                                                earlier_entry->symbol->type->kind == C_FUNCTION
                                            ? C_function_of(earlier_entry->symbol->type)
                                            : nullptr;
    // An earlier declaration without a parameter list takes the new one.
    if (!earlier || !earlier->first)
        return 0;
    const int32_t before = parameters_counted(earlier->first), now = parameters_counted(f->first);
    if (now > before) {
        const c_param_entry *beyond = f->first;
        for (int32_t k = 0; k < before && beyond; ++k)
            beyond = beyond->next;
        emit_error_c("PARINCDEC", stub_param_name_c(beyond, before + 1).c_str());
        return 1;
    }
    if (now < before) {
        emit_error_c("LISPARINC", symbol->name);
        return 1;
    }
    int32_t k = 1;
    for (const c_param_entry *n = f->first, *o = earlier->first; n && o; n = n->next, o = o->next, ++k)
        if (output_parameter_differs(n, o)) {
            emit_error_c("LISPARINC", (std::string(symbol->name) + " (" + stub_param_name_c(n, k) + ")").c_str());
            return 1;
        }
    return 0;
}

int32_t stub_incomplete_type_refused_c(const c_decl_entry *function)
{
    const c_symbol_rec *symbol = function ? function->symbol : nullptr;
    const c_function_payload *f = symbol && symbol->type ? C_function_of(symbol->type) : nullptr;
    if (!f || !symbol->name)
        return 0;
    std::vector<const c_type_node *> types{f->result};
    for (const c_param_entry *e = f->first; e; e = e->next)
        if (e->symbol)
            types.push_back(e->symbol->type);
    for (const c_type_node *type : types)
        if (type && C_is_incomplete_object(type)) {
            // The structure itself, also where an array of it is declared.
            const c_type_node *named = C_strip(type);
            for (int32_t depth = 0; named && named->kind == C_ARRAY && C_array_of(named) && depth < 1000; ++depth)
                named = C_strip(C_array_of(named)->element);
            std::string specifiers, prefix, suffix;
            C_print_type(named, specifiers, prefix, suffix, 0, "", 0, 0);
            const std::string printed = str_trimmed(specifiers + " " + prefix + suffix);
            emit_error_c("MUETINCOM", (std::string(symbol->name) + " (" + printed + ")").c_str());
            return 1;
        }
    return 0;
}

int32_t stub_declare_parameters_c(c_decl_entry *function)
{
    c_symbol_rec *symbol = function->symbol;
    c_function_payload *f = C_function_of(symbol->type);
    // The input and output counts are kept in the function's payload.
    f->word1 = 0;
    f->word2 = 0;
    c_decl_entry *earlier_entry = C_find_symbol(symbol->name, decl_c_table(), "");
    c_function_payload *earlier = earlier_entry && earlier_entry->symbol && earlier_entry->symbol->type &&
                                          earlier_entry->symbol->type->kind == C_FUNCTION
                                      ? C_function_of(earlier_entry->symbol->type)
                                      : nullptr;
    const bool pairing = earlier && earlier->first;
    if (pairing)
        for (c_param_entry *n = f->first, *o = earlier->first; n && o; n = n->next, o = o->next) {
            if (!n->symbol || !o->symbol)
                continue;
            if (!n->symbol->name)
                n->symbol->name = o->symbol->name;
            else if (!o->symbol->name || !same(o->symbol->name, n->symbol->name))
                o->symbol->name = n->symbol->name;
        }
    int32_t result = 0, k = 1;
    c_param_entry *o = pairing ? earlier->first : nullptr;
    for (c_param_entry *e = f->first; e; e = e->next, ++k) {
        c_param_entry *old = o;
        if (o)
            o = o->next;
        if (!e->symbol)
            continue;
        e->word1 = STUB_C_IN;
        e->word2 = 0;
        e->word3 = 0;
        if (stub_param_takes_no_mode_c(e, symbol->type)) {
            e->type = e->symbol->type;
            continue;
        }
        const int32_t nocheck = param_nocheck_take_c(e);
        const int32_t word = param_mode_take_c(e);
        int32_t mode = STUB_C_IN;
        if (word == 6 || word == 7) {
            mode = STUB_C_NO;
        } else if (word == 4 || word == 5) {
            mode = STUB_C_INOUT;
            ++f->word1;
            ++f->word2;
        } else if (word == 2 || word == 3) {
            mode = STUB_C_OUT;
            ++f->word2;
        } else {
            ++f->word1;
        }
        if (mode == STUB_C_IN || mode == STUB_C_INOUT)
            result = 1;
        c_type_node *declared = e->symbol->type;
        c_type_node *signature = stub_parameter_type_c(declared, mode);
        if (old && old->symbol) {
            C_select_table(decl_c_table());
            c_type_node *kept = C_copy_type(nullptr, old->symbol->type, decl_c_table(), 0, nullptr, nullptr);
            if (C_compare_types(signature, old->symbol->type) == 2)
                emit_warning_c("LISPARINC", symbol->name);
            old->word1 = uint8_t(mode);
            old->word2 = uint8_t(nocheck);
            signature = kept;
        } else if (pairing) {
            emit_warning_c("PARINCDEC", stub_param_name_c(e, k).c_str());
        }
        e->word1 = uint8_t(mode);
        e->word2 = uint8_t(nocheck);
        e->type = stub_type_copy_c(declared);
        e->symbol->type = signature;
    }
    if (o) {
        const bool lone_void = !f->first && earlier->count == 1 && !o->next && o->symbol && !o->symbol->name &&
                               o->symbol->type && o->symbol->type->kind == C_VOID;
        if (lone_void) {
            C_select_table(&stub_table);
            c_symbol_rec *s = C_make_symbol(nullptr, C_make_type(C_VOID, nullptr), nullptr);
            c_param_entry *p = C_make_member_entry(s, nullptr, nullptr);
            p->type = s->type;
            f->first = f->last = p;
            f->count = 1;
            C_select_table(decl_c_table());
        } else {
            emit_warning_c("LISPARINC", symbol->name);
        }
    }
    return result;
}

void write_definition_comment_c(const char *stub_name, const char *stub_tail, const char *pending_code,
                                int32_t counter)
{
    const std::string s = stub_name ? stub_name : "";
    const int32_t line = get_current_line();
    // Inside a service, whose function is held until its end, the stub is
    // written at file scope ahead of that function: C has no nested
    // functions, and the stub serves every later service too.
    struct file_scope {
        file_scope() { out_file_scope_on(); }
        ~file_scope() { out_file_scope_off(); }
    } at_file_scope;
    const char *stub_word = english() ? "stub" : "muet";
    out_write_line_folded((std::string("/* ") + (english() ? "begin" : "debut") + " " + stub_word + " " + s +
                           " */").c_str());
    if (stub_block_defines_type(s.c_str(), pending_code)) {
        out_write_line_folded(("/* fin " + std::string(stub_word) + " " + s + " */").c_str());
        return;
    }
    C_table_init(&stub_table);
    stub_table_live = true;
    param_modes_declare();
    copier c{s, {}};
    c_symbol_table *main = decl_c_table();
    stub_copy_program_types_c(main, &stub_table, [&c](c_type_node *type) { c.copy(type, 0); });
    std::string code;
    strip_line_directives(pending_code ? pending_code : "", code);
    // A function the block declares again with a prototype that disagrees
    // with an earlier declaration of the block (a header it includes:
    // another list length or incompatible types) would not compile with
    // both: the analyser refuses it, and the function gets no stub.
    std::vector<std::string> changed_lists;
    {
        struct changed_lists_kept {
            explicit changed_lists_kept(std::vector<std::string> *to) { C_changed_parameter_lists = to; }
            ~changed_lists_kept() { C_changed_parameter_lists = nullptr; }
        } kept(&changed_lists);
        C_analyse_text(code.c_str(), &stub_table, "", decl_current_file(), get_current_line() - 1,
                       decl_diag_callback, 1);
    }
    C_select_table(main);
    const std::unordered_set<std::string> refused(changed_lists.begin(), changed_lists.end());
    restore_position(line);
    stub_write_data_declarations_c();
    restore_position(line);
    const std::string tail = capacity_text_c(stub_tail);
    std::vector<c_decl_entry *> functions;
    const std::set<std::string> included_definitions = stub_block_included_definitions(pending_code);
    for (int32_t b = 0; b < C_BUCKETS; ++b)
        for (c_decl_entry *e = stub_table.regions[C_REGION_IDENT][b].head; e; e = e->next)
            if (e->symbol && e->symbol->name && e->symbol->type && e->symbol->type->kind == C_FUNCTION &&
                !refused.count(e->symbol->name)) {
                // A function a header of the block defines with its body
                // (a static inline function) is the program's already.
                if (included_definitions.count(e->symbol->name))
                    emit_info_c("MUETCORPS", e->symbol->name);
                else
                    functions.push_back(e);
            }
    for (c_decl_entry *e : functions) {
        stub_function_generate_c(e, s, tail, line);
        restore_position(line);
    }
    (void)counter; // the running record number is read where each record is written
    param_modes_undeclare();
    out_write_line_folded(("/* fin " + std::string(stub_word) + " " + s + " */").c_str());
    stub_table_live = false;
    C_table_free(&stub_table);
    C_select_table(main);
}

void stub_gen_reset_c() { slot_types.clear(); }
