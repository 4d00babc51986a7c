// Type search of C expression trees, and the unit-test operations built on
// the expression analysis: normal images, subscript checks, folding,
// structure value lists and enumerator values.
#include "c_expr.h"

#include "c_analyser.h"
#include "c_print.h"

#include "analyser_text.h"
#include "expr_enum_values.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int EXPR_DEPTH_LIMIT = 2000;

std::string image_of(const expr_node *node)
{
    std::string out;
    C_CPP_expr_image_cat(node, out, str_or_empty(C_state.file), C_state.line);
    return out;
}

c_type_node *made(c_type_node *type)
{
    C_level_push(type, 1);
    return type;
}

c_type_node *integral_type(int32_t bits, int32_t char_flag)
{
    const int32_t m = bits < 0 ? -bits : bits;
    const int32_t which = char_flag ? 0 : m == -C_int_bits() ? 1 : m == -C_long_bits() ? 2 : 3;
    // The eight names' atoms, interned once (atoms live as long as the process).
    static const char *const names[2][4] = {{"char", "int", "long", "long long"},
                                            {"unsigned char", "unsigned int", "unsigned long", "unsigned long long"}};
    static atom atoms[2][4] = {};
    atom &name = atoms[bits > 0 ? 1 : 0][which];
    if (!name)
        name = atom_intern(names[bits > 0 ? 1 : 0][which]);
    return made(C_make_type(C_INTEGRAL, C_make_base_payload(name, bits, char_flag)));
}

// The symbol of a typedef name: its type is the typedef of its own name.
bool names_its_typedef(const c_symbol_rec *symbol)
{
    const c_typedef_payload *alias = C_typedef_of(symbol->type);
    return alias && alias->name && symbol->name &&
           (alias->name == symbol->name || std::strcmp(alias->name, symbol->name) == 0);
}

const char *operator_text(uint32_t op);

// The integer constant 0, through parentheses: the null pointer.
bool null_constant(const expr_node *node)
{
    for (int32_t n = 0; node && node->kind == EXPR_PAREN && n < EXPR_DEPTH_LIMIT; ++n)
        node = node->a;
    return node && node->kind == EXPR_INT && pint_compare(node->value, pint_zero) == 0;
}

// A relational, equality or logical test of a structure or union does not
// compile, nor a comparison of a pointer or array with an integer other than
// a null constant (the C compiler's warning, an error under -Werror).
void check_test_operands(const expr_node *node, const c_type_node *l, const c_type_node *r)
{
    const std::string quoted = "\"" + std::string(operator_text(node->op)) + "\"";
    for (const c_type_node *side : {l, r})
        if (side && (side->kind == C_STRUCT || side->kind == C_UNION)) {
            C_report(2, "OPERSCALA", quoted.c_str());
            return;
        }
    if (node->op == BOP_AND_AND || node->op == BOP_OR_OR || !l || !r)
        return;
    auto pointer_like = [](const c_type_node *t) { return t->kind == C_POINTER || t->kind == C_ARRAY; };
    auto integer = [](const c_type_node *t) { return t->kind == C_INTEGRAL || t->kind == C_ENUM; };
    if ((pointer_like(l) && integer(r) && !null_constant(node->b)) ||
        (pointer_like(r) && integer(l) && !null_constant(node->a)))
        C_report(2, "OPERSCALA", quoted.c_str());
}

// The operands of an arithmetic, bitwise or shift operator (unary when r is
// none) that every C compiler refuses: a structure or union; a floating
// operand of an integer operator (% & | ^ << >> ~); a pointer or an array
// operand of * / % & | ^ << >> ~ and unary -, two of them added, or one
// subtracted from an integer. An operand whose type is not known is taken.
bool refused_operands(const char *spelling, bool unary, const c_type_node *l, const c_type_node *r)
{
    if (!l || (!unary && !r))
        return false;
    auto aggregate = [](const c_type_node *t) { return t && (t->kind == C_STRUCT || t->kind == C_UNION); };
    // a function operand stands for its address, as an array does
    auto pointer_like = [](const c_type_node *t) {
        return t && (t->kind == C_POINTER || t->kind == C_ARRAY || t->kind == C_FUNCTION);
    };
    if (aggregate(l) || aggregate(r))
        return true;
    const std::string op = spelling;
    // an address moves by whole elements: a floating offset has no meaning
    auto floating = [](const c_type_node *t) { return t && t->kind == C_FLOATING; };
    if (op == "+")
        return !unary && ((pointer_like(l) && (pointer_like(r) || floating(r))) || (floating(l) && pointer_like(r)));
    if (op == "-")
        return unary ? pointer_like(l)
                     : ((l->kind == C_INTEGRAL || l->kind == C_ENUM || floating(l)) && pointer_like(r)) ||
                           (pointer_like(l) && floating(r));
    if (op == "*" || op == "/")
        return pointer_like(l) || pointer_like(r);
    auto bad = [&](const c_type_node *t) { return t && (t->kind == C_FLOATING || pointer_like(t)); };
    return bad(l) || bad(r);
}

// A truth value: a comparison, a logical operation or negation (through
// parentheses and casts, which the C compiler sees through), or an operand
// of the boolean type. The compilers warn at its complement
// (-Wbool-operation, with -Wall), an error under -Werror.
bool boolean_operand(const expr_node *node, const c_type_node *type)
{
    for (int32_t n = 0; node && (node->kind == EXPR_PAREN || node->kind == EXPR_CAST) && n < EXPR_DEPTH_LIMIT; ++n)
        node = node->kind == EXPR_PAREN ? node->a : node->b;
    if (expr_truth_test(node))
        return true;
    const base_payload *base = C_base_of(type);
    return base && base->name && (std::strcmp(base->name, "_Bool") == 0 || std::strcmp(base->name, "bool") == 0);
}

// Where texts go into drivers as they stand, operands no compiler takes are
// refused (OPERARITH for the arithmetic operators, OPERENTIE for the
// integer ones): whether they were.
bool report_refused(const char *spelling, bool unary, const c_type_node *l, const c_type_node *r)
{
    if (C_CPP_strict_search <= 0 || !refused_operands(spelling, unary, l, r))
        return false;
    const std::string op = spelling;
    const bool arithmetic = op == "+" || op == "-" || op == "*" || op == "/";
    const std::string quoted = unary && arithmetic ? " \"" + op + "\" " : "\"" + op + "\"";
    C_report(2, arithmetic ? "OPERARITH" : "OPERENTIE", quoted.c_str());
    return true;
}

// Whether a subscript of that type is one the compilers take: an integer
// or an enumeration, or one whose type is not known here.
bool integer_subscript(const c_type_node *type)
{
    if (!type)
        return true;
    switch (type->kind) {
    case C_FLOATING:
    case C_STRUCT:
    case C_UNION:
    case C_POINTER:
    case C_ARRAY:
    case C_FUNCTION:
    case C_VOID:
        return false;
    default:
        return true;
    }
}

// Where texts go into drivers as they stand, a call of a function with a
// prototype is judged as the compiler judges it: too few or too many
// arguments (TOOFEWARG, NOMOREARG), or an argument whose type converts to
// its parameter in no way (INCOMPTYP: a structure or union for another
// type or another type for one, a floating value for an address or an
// address for a floating parameter). A type not known here is taken, and
// so is a function declared without its parameters' types.
enum call_fault { CALL_TAKEN, CALL_TOO_FEW, CALL_TOO_MANY, CALL_MISTYPED };

bool argument_refused(const c_type_node *parameter, const c_type_node *argument)
{
    const c_type_node *p = C_strip(parameter);
    const c_type_node *a = C_strip(argument);
    if (!p || !a)
        return false;
    const auto record = [](const c_type_node *t) { return t->kind == C_STRUCT || t->kind == C_UNION; };
    const auto address = [](const c_type_node *t) {
        return t->kind == C_POINTER || t->kind == C_ARRAY || t->kind == C_FUNCTION;
    };
    const auto scalar = [&](const c_type_node *t) {
        return address(t) || t->kind == C_INTEGRAL || t->kind == C_FLOATING || t->kind == C_ENUM;
    };
    if ((record(a) && scalar(p)) || (record(p) && scalar(a)))
        return true;
    return (a->kind == C_FLOATING && address(p)) || (address(a) && p->kind == C_FLOATING);
}

call_fault judge_call(const c_function_payload *f, const std::vector<c_type_node *> &types, size_t &refused)
{
    if (!f->first)
        return CALL_TAKEN;
    std::vector<const c_type_node *> parameters;
    bool ellipsis = false;
    for (const c_param_entry *p = f->first; p; p = p->next) {
        const c_type_node *type = p->symbol ? p->symbol->type : nullptr;
        if (!type)
            return CALL_TAKEN; // an identifier list
        if (type->kind == C_ELLIPSIS) {
            ellipsis = true;
            break;
        }
        parameters.push_back(type);
    }
    const c_type_node *only = parameters.size() == 1 ? C_strip(parameters[0]) : nullptr;
    if (only && only->kind == C_VOID && !f->first->symbol->name)
        parameters.clear();
    if (types.size() < parameters.size())
        return CALL_TOO_FEW;
    if (types.size() > parameters.size() && !ellipsis) {
        refused = parameters.size();
        return CALL_TOO_MANY;
    }
    for (size_t i = 0; i < parameters.size(); ++i)
        if (argument_refused(parameters[i], types[i])) {
            refused = i;
            return CALL_MISTYPED;
        }
    return CALL_TAKEN;
}

struct searcher {
    const char *owner;
    bool too_deep = false;

    void warn(const char *code, const std::string &argument) { C_report(3, code, argument.c_str()); }

    c_type_node *member(expr_node *node, c_type_node *aggregate)
    {
        expr_node *name = node->b;
        const atom wanted = name ? name->name : nullptr;
        for (c_field_entry *f = C_fields_of(aggregate); f; f = f->next)
            if (f->symbol && wanted && f->symbol->name && std::strcmp(f->symbol->name, wanted) == 0) {
                if (name)
                    name->symbol_entry = reinterpret_cast<decl_entry *>(f);
                return f->symbol->type;
            }
        warn("CHAMPINCO", str_or_empty(wanted));
        return nullptr;
    }

    c_type_node *search(expr_node *node, int depth)
    {
        if (!node)
            return nullptr;
        if (depth > EXPR_DEPTH_LIMIT) {
            if (!too_deep)
                warn("EXPERRONE", "...");
            too_deep = true;
            return nullptr;
        }
        switch (node->kind) {
        case EXPR_INT:
            return integral_type(node->width, node->is_char ? 1 : 0);
        case EXPR_FLOAT: {
            const char *name = node->suffix == 'f' || node->suffix == 'F'   ? "float"
                               : node->suffix == 'l' || node->suffix == 'L' ? "long double"
                                                                            : "double";
            return made(C_make_type(C_FLOATING, C_make_float_payload(atom_intern(name))));
        }
        case EXPR_STRING: {
            c_type_node *c = node->wide ? integral_type(C_int_bits(), 1) : integral_type(C_char_bits(), 1);
            return made(C_make_type(C_POINTER, C_make_pointer_payload(c)));
        }
        case EXPR_NAME: {
            c_decl_entry *cell = C_find_symbol(node->name, C_state.table, owner ? owner : "");
            if (cell && cell->symbol && names_its_typedef(cell->symbol)) {
                // a type name is no value: the expression is as bad as
                // one whose parse failed
                warn("EXPERRONE", str_or_empty(node->name));
                return nullptr;
            }
            if (cell && cell->symbol) {
                node->symbol_entry = reinterpret_cast<decl_entry *>(cell);
                return cell->symbol->type ? cell->symbol->type : integral_type(C_int_bits(), 0);
            }
            c_type_node *enum_type = nullptr;
            if (C_find_enumerator(node->name, C_state.table, &enum_type))
                return enum_type;
            warn("IDENTIINC", str_or_empty(node->name));
            return nullptr;
        }
        case EXPR_PAREN:
            return search(node->a, depth + 1);
        case EXPR_SUBSCRIPT:
        case EXPR_SLICE: {
            c_type_node *base = search(node->a, depth + 1);
            const c_type_node *first = C_strip(search(node->b, depth + 1));
            const c_type_node *last = C_strip(search(node->c, depth + 1));
            c_type_node *t = C_strip(base);
            c_type_node *element = nullptr;
            if (c_array_payload *a = C_array_of(t))
                element = a->element;
            else if (c_pointer_payload *p = C_pointer_of(t))
                element = p->pointee;
            else {
                warn("NONTABLEA", image_of(node->a));
                return nullptr;
            }
            // The subscript of an array or a pointer is an integer: no
            // compiler takes a floating one, nor an address or a structure.
            // The bounds of a range of elements (a[i..j]) are no subscript
            // of the compilers': the unit tests convert floating ones.
            if (node->kind == EXPR_SUBSCRIPT && (!integer_subscript(first) || !integer_subscript(last)))
                C_report(2, "OPERENTIE", "\"[]\"");
            return element;
        }
        case EXPR_CALL: {
            const analyser_callback callback = C_CPP_current_callback;
            C_CPP_current_callback = C_CPP_silent_callback;
            const uint32_t raised = C_CPP_message_raised;
            c_type_node *callee = search(node->a, depth + 1);
            C_CPP_message_raised = raised;
            C_CPP_current_callback = callback;
            std::vector<c_type_node *> types;
            std::vector<const expr_node *> arguments;
            for (expr_node *arg = node->first_arg; arg; arg = arg->next) {
                types.push_back(search(arg->a, depth + 1));
                arguments.push_back(arg->a);
            }
            c_type_node *t = C_strip(callee);
            if (c_pointer_payload *p = C_pointer_of(t))
                t = C_strip(p->pointee);
            if (c_function_payload *f = C_function_of(t)) {
                size_t refused = 0;
                const call_fault fault = C_CPP_strict_search > 0 ? judge_call(f, types, refused) : CALL_TAKEN;
                if (fault == CALL_TAKEN)
                    return f->result;
                // a call refused has no type, as an operation on operands
                // of the wrong type has none
                const std::string call = image_of(node);
                if (fault == CALL_TOO_FEW)
                    C_report(2, "TOOFEWARG", call.c_str());
                else if (fault == CALL_TOO_MANY)
                    C_report(2, "NOMOREARG", (std::to_string(refused + 1) + " (" + call + ")").c_str());
                else
                    C_report(2, "INCOMPTYP", image_of(arguments[refused]).c_str());
                return nullptr;
            }
            warn("NONFONCTI", image_of(node->a));
            return nullptr;
        }
        case EXPR_MEMBER: {
            c_type_node *t = C_strip(search(node->a, depth + 1));
            if (!node->arrow) {
                if (t && (t->kind == C_STRUCT || t->kind == C_UNION))
                    return member(node, t);
                warn(C_pointer_of(t) ? "NOPOSTRUC" : "INVCHASTR", image_of(node));
                return nullptr;
            }
            if (c_pointer_payload *p = C_pointer_of(t)) {
                c_type_node *target = C_strip(p->pointee);
                if (target && (target->kind == C_STRUCT || target->kind == C_UNION))
                    return member(node, target);
            }
            warn(t && (t->kind == C_STRUCT || t->kind == C_UNION) ? "POINSTRUC" : "INVCHASTR", image_of(node));
            return nullptr;
        }
        case EXPR_UNARY: {
            // The operand is not searched, but where that is asked for: an
            // expression is then searched as any other is, so that an
            // unknown name in it is reported (a type text was resolved when
            // it was parsed).
            if (node->op == UOP_SIZEOF || node->op == 305) {
                if (C_CPP_strict_search > 0 && !node->word && node->a)
                    search(node->a, depth + 1);
                return integral_type(-C_long_bits(), 0);
            }
            c_type_node *t = search(node->a, depth + 1);
            const c_type_node *s = C_strip(t);
            const uint32_t k = s ? s->kind : 99;
            switch (node->op) {
            case UOP_NOT:
                // where texts go into drivers as they stand, a structure
                // or union is refused, as a test of one is
                if (C_CPP_strict_search > 0 && (k == C_STRUCT || k == C_UNION)) {
                    C_report(2, "OPERSCALA", "\"!\"");
                    return nullptr;
                }
                if (k != C_INTEGRAL && k != C_FLOATING && k != C_POINTER && k != C_ENUM)
                    warn("OPERSCALA", "\"!\"");
                // a logical negation is an int, whatever its operand
                return integral_type(C_int_bits(), 0);
            case UOP_MINUS:
                if (k != C_INTEGRAL && k != C_FLOATING && !report_refused("-", true, s, nullptr))
                    warn("OPERARITH", " \"-\" ");
                return t;
            case UOP_COMPLEMENT:
                if (C_CPP_strict_search > 0 && boolean_operand(node->a, s)) {
                    C_report(2, "OPERENTIE", "\"~\"");
                    return nullptr;
                }
                if (k != C_INTEGRAL && !report_refused("~", true, s, nullptr))
                    warn("OPERENTIE", "\"~\"");
                return t;
            case UOP_SIZEOF:
            case 305:
                return integral_type(-C_long_bits(), 0);
            default:
                C_report(0, "ERRINTERN", "expression syntax analysis");
                return nullptr;
            }
        }
        case EXPR_BINARY: {
            c_type_node *l = search(node->a, depth + 1);
            c_type_node *r = search(node->b, depth + 1);
            const c_type_node *ls = C_strip(l);
            const c_type_node *rs = C_strip(r);
            // enumerations count as int in arithmetic
            static base_payload enum_as_int{nullptr, 0, 0};
            enum_as_int.bits = C_int_bits();
            const base_payload *lb = ls && ls->kind == C_ENUM ? &enum_as_int : C_base_of(ls);
            const base_payload *rb = rs && rs->kind == C_ENUM ? &enum_as_int : C_base_of(rs);
            auto larger = [&]() {
                const int32_t lm = lb->bits < 0 ? -lb->bits : lb->bits;
                const int32_t rm = rb->bits < 0 ? -rb->bits : rb->bits;
                const base_payload *w = lm >= rm ? lb : rb;
                return integral_type(w->bits, lb->char_flag && rb->char_flag ? 1 : 0);
            };
            switch (node->op) {
            case BOP_ADD:
            case BOP_SUB:
            case BOP_MUL:
            case BOP_DIV:
            case BOP_MOD:
                if (report_refused(operator_text(node->op), false, ls, rs))
                    return nullptr;
                if (lb && rb)
                    return larger();
                if ((node->op == BOP_ADD || node->op == BOP_SUB) && (C_pointer_of(ls) || C_array_of(ls)) && rb)
                    return l;
                if (node->op == BOP_ADD && lb && (C_pointer_of(rs) || C_array_of(rs)))
                    return r;
                if ((ls && ls->kind == C_FLOATING) || (rs && rs->kind == C_FLOATING))
                    return made(C_make_type(C_FLOATING, C_make_float_payload(atom_intern("double"))));
                return nullptr;
            case BOP_AND:
            case BOP_XOR:
            case BOP_OR: {
                const char *op = node->op == BOP_AND ? "\"&\"" : node->op == BOP_XOR ? "\"^\"" : "\"|\"";
                if (report_refused(operator_text(node->op), false, ls, rs))
                    return nullptr;
                if (!lb || !rb) {
                    warn("OPERENTIE", op);
                    return nullptr;
                }
                return larger();
            }
            case BOP_SHL:
            case BOP_SHR:
                if (report_refused(operator_text(node->op), false, ls, rs))
                    return nullptr;
                return l;
            case BOP_LT:
            case BOP_GT:
            case BOP_LE:
            case BOP_GE:
            case BOP_NE:
            case BOP_EQ:
            case BOP_AND_AND:
            case BOP_OR_OR:
                check_test_operands(node, ls, rs);
                // a comparison or a logical operation is an int
                return integral_type(C_int_bits(), 0);
            default:
                return nullptr;
            }
        }
        case EXPR_CONDITIONAL: {
            search(node->a, depth + 1);
            c_type_node *b = search(node->b, depth + 1);
            c_type_node *c = search(node->c, depth + 1);
            if (C_compare_types(b, c) == 2)
                warn("TYPESDIFF", image_of(node));
            return b;
        }
        case EXPR_ADDRESS: {
            c_type_node *t = search(node->a, depth + 1);
            return made(C_make_type(C_POINTER, C_make_pointer_payload(
                                                   C_copy_type(nullptr, t, C_state.table, 0, nullptr, nullptr))));
        }
        case EXPR_INDIRECT: {
            c_type_node *t = C_strip(search(node->a, depth + 1));
            if (c_pointer_payload *p = C_pointer_of(t))
                return p->pointee;
            if (c_array_payload *a = C_array_of(t))
                return a->element;
            // a function converts to its pointer, which designates it again
            if (C_function_of(t))
                return t;
            warn("NONPOINTE", image_of(node->a));
            return nullptr;
        }
        case EXPR_CAST: {
            search(node->b, depth + 1);
            const char *text = node->a ? node->a->name : nullptr;
            return text ? C_type_of_text(text, C_state.table, owner, C_state.file, C_state.line) : nullptr;
        }
        case EXPR_LIST:
            return made(C_make_type(C_STRUCT, C_make_struct_payload(nullptr, 0, nullptr, nullptr)));
        case EXPR_OMITTED:
        case EXPR_EMPTY:
        case EXPR_DESIGNATED:
        case EXPR_RANGE:
            // value-list forms have no type of their own
            return nullptr;
        default:
            C_report(0, "ERRINTERN", "expression type search");
            return nullptr;
        }
    }
};

} // namespace

c_type_node *C_exp_type(expr_node *node, const char *file, int32_t line, const char *owner,
                        analyser_callback callback)
{
    C_CPP_current_callback = callback;
    C_state.callback = callback;
    if (file)
        C_state.file = C_file_atom(file);
    C_state.line = line;
    if (!node || !C_state.table)
        return nullptr;
    searcher s{owner && *owner ? owner : nullptr};
    return s.search(node, 0);
}

c_decl_entry *C_expr_symbol(const expr_node *node)
{
    return node ? reinterpret_cast<c_decl_entry *>(node->symbol_entry) : nullptr;
}

void C_normalise_expr(const char *text, std::string &out, int32_t line)
{
    out.clear();
    expr_node *tree = C_exp_analyse(text, str_or_empty(C_state.file), line, C_CPP_current_callback);
    if (tree)
        C_CPP_expr_image_cat(tree, out, str_or_empty(C_state.file), line);
    C_CPP_expr_free(&tree);
}

namespace {

// Whether the text evaluates to a constant of at most 0.
bool not_positive(const std::string &text)
{
    const analyser_callback callback = C_CPP_current_callback;
    const c_analysis_state state = C_state;
    const uint32_t raised = C_CPP_message_raised;
    expr_node *tree = C_exp_analyse(text.c_str(), str_or_empty(C_state.file), C_state.line, C_CPP_silent_callback);
    const bool result = tree && tree->kind == EXPR_INT && pint_compare(tree->value, pint_zero) <= 0;
    C_CPP_expr_free(&tree);
    C_CPP_message_raised = raised;
    C_CPP_current_callback = callback;
    C_state = state;
    return result;
}

void check_subscript(const expr_node *index, const c_type_node *array)
{
    if (!index || index->kind != EXPR_INT)
        return;
    const std::string image = image_of(index);
    if (pint_compare(index->value, pint_zero) < 0) {
        C_report(3, "INDICEINC", image.c_str());
        return;
    }
    const c_array_payload *a = C_array_of(C_strip(array));
    if (!a || !a->dimension)
        return;
    if (not_positive(std::string("(") + a->dimension + ")-(" + image + ")"))
        C_report(3, "INDICEINC", image.c_str());
}

void check_tree(expr_node *node, const char *owner, int depth)
{
    if (!node || depth > EXPR_DEPTH_LIMIT)
        return;
    if (node->kind == EXPR_SUBSCRIPT || node->kind == EXPR_SLICE) {
        const analyser_callback callback = C_CPP_current_callback;
        const uint32_t raised = C_CPP_message_raised;
        c_type_node *type = C_exp_type(node->a, C_state.file, C_state.line, owner, C_CPP_silent_callback);
        C_CPP_message_raised = raised;
        C_CPP_current_callback = callback;
        check_subscript(node->b, type);
        if (node->kind == EXPR_SLICE)
            check_subscript(node->c, type);
    }
    check_tree(node->a, owner, depth + 1);
    check_tree(node->b, owner, depth + 1);
    check_tree(node->c, owner, depth + 1);
    for (expr_node *arg = node->first_arg; arg; arg = arg->next)
        check_tree(arg->a, owner, depth + 1);
    for (int32_t i = 0; node->kind == EXPR_LIST && i < node->count; ++i)
        check_tree(node->elements[i], owner, depth + 1);
}

// The spelling of a binary operator of a C tree, that of expr_binary_text.
// The C grammar makes no concatenation (only the C++ fold joins strings),
// and the C build reports what spells no operator: every binary operator
// its parser makes has a spelling, another one is a fault of the analyser,
// never read as some other operator.
const char *operator_text(uint32_t op)
{
    const char *text = op == BOP_CONCAT ? "" : expr_binary_text(op);
    if (*text == '\0')
        C_report(0, "ERRINTERN", ("operator_text " + std::to_string(op)).c_str());
    return text;
}

expr_node *reanalyse(const std::string &text, const char *file, int32_t line)
{
    return C_exp_analyse(text.c_str(), file, line, C_CPP_current_callback);
}

expr_node *fold(const expr_node *node, const char *scope, const char *file, int32_t line, int depth)
{
    if (!node)
        return nullptr;
    if (depth > EXPR_DEPTH_LIMIT) {
        // Refused, not cut: the one call this deep reports it, those above
        // give the missing value back.
        C_report(2, "EXPERRONE", ("(nested deeper than " + std::to_string(EXPR_DEPTH_LIMIT) + " levels)").c_str());
        return nullptr;
    }
    switch (node->kind) {
    case EXPR_INT:
    case EXPR_FLOAT:
    case EXPR_STRING: {
        expr_node *copy = nullptr;
        C_CPP_expr_copy(&copy, node);
        return copy;
    }
    case EXPR_NAME: {
        c_type_node *enum_type = nullptr;
        c_enumerator *e = C_find_enumerator(node->name, C_state.table, &enum_type);
        if (!e) {
            expr_node *copy = nullptr;
            C_CPP_expr_copy(&copy, node);
            return copy;
        }
        c_enum_payload *p = C_enum_of(enum_type);
        if (p && !p->computed)
            C_eval_enumerators(enum_type, scope, file, line);
        std::string text;
        if (e->computed) {
            char buffer[PINT_IMAGE_SIZE];
            pint_image(e->value, 1, 32, buffer);
            text = buffer;
        } else if (e->value_tree) {
            init_value_text(e->value_tree, text);
        }
        return text.empty() ? nullptr : reanalyse(text, file, line);
    }
    case EXPR_PAREN:
        return fold(node->a, scope, file, line, depth + 1);
    case EXPR_UNARY: {
        expr_node *operand = fold(node->a, scope, file, line, depth + 1);
        if (!operand)
            return nullptr;
        const char *op = node->op == UOP_MINUS ? "-" : node->op == UOP_NOT ? "!" : node->op == UOP_COMPLEMENT ? "~"
                                                                                                             : "sizeof ";
        const std::string text = op + std::string("(") + image_of(operand) + ")";
        C_CPP_expr_free(&operand);
        return reanalyse(text, file, line);
    }
    case EXPR_BINARY: {
        expr_node *l = fold(node->a, scope, file, line, depth + 1);
        expr_node *r = l ? fold(node->b, scope, file, line, depth + 1) : nullptr;
        if (!l || !r) {
            C_CPP_expr_free(&l);
            C_CPP_expr_free(&r);
            return nullptr;
        }
        // operand images go in parentheses, so that a negative one keeps its sign
        const std::string op = operator_text(node->op);
        const std::string text = "(" + image_of(l) + ")" + op + "(" + image_of(r) + ")";
        C_CPP_expr_free(&l);
        C_CPP_expr_free(&r);
        return op.empty() ? nullptr : reanalyse(text, file, line);
    }
    default:
        return nullptr;
    }
}

} // namespace

void C_check_indexes(expr_node *node, const char *file, int32_t line, const char *owner, analyser_callback callback)
{
    C_CPP_current_callback = callback;
    if (file)
        C_state.file = C_file_atom(file);
    C_state.line = line;
    if (C_state.table)
        check_tree(node, owner && *owner ? owner : nullptr, 0);
}

expr_node *C_fold_expr(const expr_node *node, const char *scope, const char *file, int32_t line)
{
    return fold(node, scope, file, line, 0);
}

void C_eval_enumerators(c_type_node *enum_type, const char *scope, const char *file, int32_t line)
{
    c_enum_payload *p = C_enum_of(enum_type);
    if (!p)
        return;
    p->computed = 1;
    enum_value_walk walk;
    enum_walk_start(walk, SEQUEL_COUNTED);
    for (c_enumerator *e = p->first; e; e = e->next) {
        if (e->value_tree) {
            std::string image;
            init_value_text(e->value_tree, image);
            expr_node *tree = C_exp_analyse(image.c_str(), file, line, C_CPP_current_callback);
            expr_node *folded = C_fold_expr(tree, scope, file, line);
            C_CPP_expr_free(&tree);
            e->computed = enum_walk_initializer(walk, image, folded) ? 1 : 0;
            if (e->computed)
                e->value = folded->value;
            C_CPP_expr_free(&folded);
        } else if (const char *text = enum_walk_next(walk)) {
            e->value_tree = C_own_tree(init_value_make(0, text));
            e->computed = 0;
        } else {
            e->value = walk.running;
            e->computed = 1;
        }
    }
}

void C_expand_struct_values(expr_node **tree, const c_type_node *structure, const char *file, int32_t line)
{
    if (!tree || !*tree || (*tree)->kind != EXPR_LIST)
        return;
    if (file)
        C_state.file = C_file_atom(file);
    C_state.line = line;
    const c_type_node *s = C_strip(structure);
    int32_t members = 0;
    for (const c_field_entry *f = C_fields_of(s); f; f = f->next)
        ++members;
    expr_node *list = *tree;
    expr_node *out = C_CPP_expr_new(EXPR_LIST);
    std::vector<expr_node *> member_values(size_t(members), nullptr);
    if (list->count > members)
        C_report(2, "NBVALINCO", image_of(list).c_str());
    int32_t position = 1;
    auto bound = [&](const expr_node *b, int32_t current) -> int32_t {
        if (!b)
            return current;
        if (b->kind == EXPR_INT) {
            int32_t v = 0;
            pint_to_int_clamped(v, b->value);
            return v;
        }
        if (b->kind == EXPR_NAME && b->name) {
            if (std::strcmp(b->name, "others") == 0 || std::strcmp(b->name, "autres") == 0)
                return current;
            return C_field_index(s, b->name);
        }
        return 0;
    };
    for (int32_t i = 0; i < list->count; ++i) {
        expr_node *element = list->elements[i];
        list->elements[i] = nullptr;
        if (element && element->kind == EXPR_DESIGNATED) {
            const int32_t low = bound(element->a, position);
            const int32_t high = element->b ? bound(element->b, position) : low;
            const bool others = element->a && element->a->kind == EXPR_NAME && element->a->name &&
                                (std::strcmp(element->a->name, "others") == 0 ||
                                 std::strcmp(element->a->name, "autres") == 0);
            // "others" stands for every member not given yet
            const int32_t first = others ? 1 : low;
            const int32_t last = others ? members : high;
            if (!others && (low < 1 || low > members || last < 1 || last > members)) {
                C_report(3, "NUMCHAINC", std::to_string(low < 1 || low > members ? low : last).c_str());
            } else {
                for (int32_t m = first; m <= last; ++m) {
                    const size_t idx = size_t(m - 1);
                    if (others && member_values[idx])
                        continue;
                    expr_node *copy = nullptr;
                    C_CPP_expr_copy(&copy, element->c);
                    C_CPP_expr_free(&member_values[idx]);
                    member_values[idx] = copy;
                }
            }
            C_CPP_expr_free(&element);
            ++position;
            continue;
        }
        if (position >= 1 && position <= members) {
            const size_t pidx = size_t(position - 1);
            C_CPP_expr_free(&member_values[pidx]);
            member_values[pidx] = element;
        } else {
            C_CPP_expr_free(&element);
        }
        ++position;
    }
    for (expr_node *value_slot : member_values)
        C_CPP_expr_list_append(out, value_slot);
    C_CPP_expr_free(tree);
    *tree = out;
}

void C_expr_report(const char *text, c_symbol_table *table, const char *owner, analyser_callback callback)
{
    C_select_table(table);
    C_state.owner = owner && *owner ? atom_intern(owner) : nullptr;
    expr_node *tree = C_exp_analyse(text, "expr", 1, callback);
    std::string image;
    if (tree)
        C_CPP_expr_image(tree, image, "expr", 1, callback);
    std::printf("expr %s | kind %d | %s", text, tree ? tree->kind : -2, image.c_str());
    if (tree && tree->kind == EXPR_INT)
        std::printf(" | width %d char %u", tree->width, tree->is_char);
    std::fflush(stdout);
    c_type_node *type = C_exp_type(tree, "expr", 1, owner, callback);
    std::string spec, prefix, suffix;
    if (type)
        C_print_decl(type, spec, prefix, suffix, 0, "", 0, 0);
    std::printf(" | type %s", type ? C_join_declaration(spec, prefix, nullptr, suffix).c_str() : "none");
    std::fflush(stdout);
    expr_node *folded = C_fold_expr(tree, owner, "expr", 1);
    std::string folded_image;
    if (folded)
        C_CPP_expr_image(folded, folded_image, "expr", 1, callback);
    std::printf(" | fold %s\n", folded ? folded_image.c_str() : "none");
    std::fflush(stdout);
    C_CPP_expr_free(&folded);
    C_check_indexes(tree, "expr", 1, owner, callback);
    std::fflush(stdout);
    C_CPP_expr_free(&tree);
    C_level_free_all(1);
}
