// Constant folding: the grammar folds the operators of constant operands as
// it reduces, following C's usual arithmetic conversions; CPP_fold_expr
// folds a whole tree by imaging its parts and analysing the texts again.
#include "expr_actions.h"
#include "expr_internal.h"

#include <cstring>

#include <string>

// ---- Integer conversions ----

namespace {

// The type of an integer constant after promotion: the bit width and
// whether it is unsigned. Types narrower than int become int.
struct int_type_info {
    // Held as a positive number; the sign of a node's width goes into is_unsigned.
    int32_t bits;
    bool is_unsigned;
};

int_type_info promoted(const expr_node *node)
{
    // A positive width means unsigned and a negative one signed. With a 32-bit int, 16 (unsigned)
    // becomes signed 32, while 32 stays unsigned and -64 stays signed 64.
    const int32_t magnitude = node->width < 0 ? -node->width : node->width;
    if (magnitude < exp_int_bits())
        return {exp_int_bits(), false};
    return {magnitude, node->width > 0};
}

// The common type of two operands: the wider width wins, unsigned on
// equal widths when either is unsigned.
int_type_info common(const expr_node *a, const expr_node *b)
{
    const int_type_info x = promoted(a);
    const int_type_info y = promoted(b);
    // Widths -64 and 32 give signed 64, the wider one; -32 and 32 give unsigned 32.
    if (x.bits != y.bits)
        return x.bits > y.bits ? x : y;
    return {x.bits, x.is_unsigned || y.is_unsigned};
}

// Goes back to the signed width form that nodes store, the reverse of what promoted reads.
int32_t width_of(const int_type_info &t) { return t.is_unsigned ? t.bits : -t.bits; }

// Reduces an unsigned value to its width.
void reduce(pint &value, const int_type_info &t)
{
    // Unsigned arithmetic wraps: 0 - 1 in 32 bits becomes 4294967295. A signed value passes
    // through unchanged.
    if (t.is_unsigned)
        pint_truncate_bits(value, t.bits);
}

uint16_t long_count_of(const expr_node *a, const expr_node *b)
{
    // The larger count wins, so an operand with one long and one with two give two.
    if (a->long_count == 2 || b->long_count == 2)
        return 2;
    return (a->long_count == 1 || b->long_count == 1) ? 1 : 0;
}

bool is_zero(const pint &value) { return pint_compare(value, pint_zero) == 0; }

// Comparisons and logical operators yield a signed int of 0 or 1, whatever the operand types were.
expr_node *truth(bool value) { return C_CPP_expr_int_value(value ? 1 : 0, -exp_int_bits()); }

preal real_of(const expr_node *node)
{
    if (node->kind == EXPR_FLOAT)
        return node->real;
    preal r;
    pint_to_preal(r, node->value);
    return r;
}

// Null counts as no constant, so the folding functions can test an operand that is missing.
bool is_constant(const expr_node *node) { return node && (node->kind == EXPR_INT || node->kind == EXPR_FLOAT); }

// The fallback for whatever can't be folded: the new node holds both operands, so the caller must
// not free them.
expr_node *operator_node(uint32_t op, expr_node *left, expr_node *right)
{
    expr_node *node = C_CPP_expr_make(EXPR_BINARY, left, right);
    node->op = op;
    return node;
}

// Quotient and remainder truncated toward zero, as C divides.
void divide_truncating(pint &quotient, pint &remainder, const pint &a, const pint &b)
{
    if (is_zero(b)) {
        // Reports the division by zero and leaves its defined result.
        pint_divide(quotient, a, b, remainder);
        return;
    }
    // The division runs on magnitudes and the signs are put back afterwards. For -7 / 2, 7 and 2
    // give 3 and 1, which become -3 and -1; for 7 / -2 they become -3 and 1, as the remainder
    // follows the dividend.
    const bool a_negative = pint_compare(a, pint_zero) < 0;
    const bool b_negative = pint_compare(b, pint_zero) < 0;
    pint ma = a;
    pint mb = b;
    if (a_negative)
        pint_sub(ma, pint_zero, a);
    if (b_negative)
        pint_sub(mb, pint_zero, b);
    pint_divide(quotient, ma, mb, remainder);
    if (a_negative != b_negative)
        pint_sub(quotient, pint_zero, quotient);
    if (a_negative)
        pint_sub(remainder, pint_zero, remainder);
}

} // namespace

// Takes over the operand: it is changed in place and returned, freed, or hung under a new node.
// Callers go on with the result only.
expr_node *exp_fold_unary(uint32_t op, expr_node *operand)
{
    if (operand && operand->kind == EXPR_INT && (op == UOP_MINUS || op == UOP_COMPLEMENT)) {
        const int_type_info t = promoted(operand);
        if (op == UOP_MINUS)
            pint_sub(operand->value, pint_zero, operand->value);
        else
            pint_not(operand->value, operand->value);
        // The result has the promoted type, so a negated character constant gets the int width and
        // loses its char flag. Negating an unsigned 32-bit 1 gives 4294967295 after the reduction.
        operand->width = width_of(t);
        reduce(operand->value, t);
        operand->is_char = 0;
        return operand;
    }
    if (operand && operand->kind == EXPR_FLOAT && op == UOP_MINUS) {
        // A zero keeps its sign, so negating 0.0 makes no negative zero.
        if (!(is_zero(operand->real.mantissa)))
            operand->real.negative = !operand->real.negative;
        return operand;
    }
    if (is_constant(operand) && op == UOP_NOT) {
        // Read before the operand is freed; a real is zero when its mantissa is.
        const bool zero = operand->kind == EXPR_INT ? is_zero(operand->value) : is_zero(operand->real.mantissa);
        C_CPP_expr_free(&operand);
        return truth(zero);
    }
    expr_node *node = C_CPP_expr_make(EXPR_UNARY, operand);
    node->op = op;
    return node;
}

// Expects two EXPR_INT nodes and consumes both: they are freed once the result is computed, or
// become children of the node made for an operator not handled here.
static expr_node *fold_integers(uint32_t op, expr_node *left, expr_node *right)
{
    const int_type_info t = common(left, right);
    pint result = pint_zero;
    pint remainder;
    switch (op) {
    case BOP_MUL: pint_mul(result, left->value, right->value); break;
    case BOP_DIV: divide_truncating(result, remainder, left->value, right->value); break;
    // The two outputs are swapped against BOP_DIV, so that the remainder lands in result.
    case BOP_MOD: divide_truncating(remainder, result, left->value, right->value); break;
    case BOP_ADD: pint_add(result, left->value, right->value); break;
    case BOP_SUB: pint_sub(result, left->value, right->value); break;
    case BOP_AND: pint_and(result, left->value, right->value); break;
    case BOP_XOR: pint_xor(result, left->value, right->value); break;
    case BOP_OR: pint_or(result, left->value, right->value); break;
    case BOP_SHL:
    case BOP_SHR: {
        // The result has the promoted type of the left operand.
        const int_type_info lt = promoted(left);
        if (op == BOP_SHL)
            pint_shift_left(result, left->value, right->value);
        else
            pint_shift_right(result, left->value, right->value);
        // The common type t plays no part in a shift: an int 1 shifted left by a 64-bit 3 gives 8
        // with the width of int, not 64 bits.
        reduce(result, lt);
        expr_node *node = C_CPP_expr_int(result, width_of(lt), left->is_char, left->long_count);
        C_CPP_expr_free(&left);
        C_CPP_expr_free(&right);
        return node;
    }
    case BOP_LT:
    case BOP_GT:
    case BOP_LE:
    case BOP_GE:
    case BOP_EQ:
    case BOP_NE: {
        // Compared in the common type: an unsigned comparison sees the
        // operands reduced to its width.
        pint a = left->value;
        pint b = right->value;
        // This makes -1 < 1u false: in unsigned 32 bits the left side becomes 4294967295. With a
        // signed common type both values are compared as they are.
        reduce(a, t);
        reduce(b, t);
        const int32_t c = pint_compare(a, b);
        const bool holds = op == BOP_LT ? c < 0 : op == BOP_GT ? c > 0 : op == BOP_LE ? c <= 0
                         : op == BOP_GE ? c >= 0 : op == BOP_EQ ? c == 0 : c != 0;
        C_CPP_expr_free(&left);
        C_CPP_expr_free(&right);
        return truth(holds);
    }
    case BOP_AND_AND:
    case BOP_OR_OR: {
        // Both sides are already constants here, so nothing is left to skip and both may be
        // tested.
        const bool a = !is_zero(left->value);
        const bool b = !is_zero(right->value);
        C_CPP_expr_free(&left);
        C_CPP_expr_free(&right);
        return truth(op == BOP_AND_AND ? (a && b) : (a || b));
    }
    default:
        return operator_node(op, left, right);
    }
    reduce(result, t);
    // The bitwise operators take the char flag and long count from the left operand. The others
    // stay char only when both operands are, and take the larger long count; the width is the
    // common one in either case.
    const bool bitwise = op == BOP_AND || op == BOP_XOR || op == BOP_OR;
    const uint32_t is_char = bitwise ? left->is_char : (left->is_char & right->is_char);
    const uint16_t longs = bitwise ? left->long_count : long_count_of(left, right);
    expr_node *node = C_CPP_expr_int(result, width_of(t), is_char, longs);
    C_CPP_expr_free(&left);
    C_CPP_expr_free(&right);
    return node;
}

static uint32_t suffix_rank(uint32_t suffix) { return suffix == 0 ? 0 : suffix == 'L' ? 1 : 2; }

static expr_node *fold_reals(uint32_t op, expr_node *left, expr_node *right)
{
    // Reached when at least one operand is a real; an integer operand is converted here. The
    // values are copies, so the nodes themselves stay unchanged for the fallback below.
    const preal a = real_of(left);
    const preal b = real_of(right);
    if (op == BOP_LT || op == BOP_GT || op == BOP_LE || op == BOP_GE || op == BOP_EQ || op == BOP_NE) {
        const int32_t c = preal_compare(a, b);
        const bool holds = op == BOP_LT ? c < 0 : op == BOP_GT ? c > 0 : op == BOP_LE ? c <= 0
                         : op == BOP_GE ? c >= 0 : op == BOP_EQ ? c == 0 : c != 0;
        C_CPP_expr_free(&left);
        C_CPP_expr_free(&right);
        return truth(holds);
    }
    preal result = preal_zero;
    switch (op) {
    case BOP_MUL: preal_mul(result, a, b); break;
    case BOP_DIV: preal_divide(result, a, b); break;
    case BOP_ADD: preal_add(result, a, b); break;
    case BOP_SUB: preal_sub(result, a, b); break;
    // Operators without a case here, such as the remainder, shifts or && on reals, stay unfolded
    // with their original operands.
    default: return operator_node(op, left, right);
    }
    // When one operand is an integer, the real one decides alone: 2 + 1.5L keeps the L.
    uint32_t suffix;
    if (left->kind == EXPR_FLOAT && right->kind == EXPR_FLOAT)
        suffix = suffix_rank(left->suffix) <= suffix_rank(right->suffix) ? left->suffix : right->suffix;
    else
        suffix = left->kind == EXPR_FLOAT ? left->suffix : right->suffix;
    C_CPP_expr_free(&left);
    C_CPP_expr_free(&right);
    return C_CPP_expr_float(result, suffix);
}

bool exp_is_char_string_operand(const expr_node *operand)
{
    if (!operand)
        return false;
    if (operand->kind == EXPR_STRING)
        return true;
    // Without a symbol table and a running analysis no type can be searched, so only string
    // literals are recognised.
    if (!current_symbol_table || !exp_current)
        return false;
    // A probe: its messages would only repeat those of the caller's own
    // typing of the expression, so it runs silently.
    const analyser_callback callback = C_CPP_current_callback;
    type_node *type = CPP_exp_type(const_cast<expr_node *>(operand), exp_current->file, exp_current->line,
                                   exp_current->scope_name, nullptr);
    // Put back because the silent typing above ran with a null callback; later messages of the
    // analysis need the caller's one.
    C_CPP_current_callback = callback;
    return CPP_is_char_string(type) != 0;
}

// Takes over both operands. Two integers are tried first because is_constant accepts them too;
// what remains for fold_reals has at least one real.
expr_node *exp_fold_binary(uint32_t op, expr_node *left, expr_node *right)
{
    if (left && right && left->kind == EXPR_INT && right->kind == EXPR_INT)
        return fold_integers(op, left, right);
    if (is_constant(left) && is_constant(right))
        return fold_reals(op, left, right);
    // Tried only after folding failed. One string operand on either side is enough to turn the
    // addition into a concatenation.
    if (op == BOP_ADD && (exp_is_char_string_operand(left) || exp_is_char_string_operand(right)))
        op = BOP_CONCAT;
    return operator_node(op, left, right);
}

expr_node *exp_sizeof_expr(expr_node *operand)
{
    type_node *type = nullptr;
    if (operand && operand->kind == EXPR_INT) {
        // The type search gives a constant the base type of its width.
        const int32_t magnitude = operand->width < 0 ? -operand->width : operand->width;
        C_CPP_expr_free(&operand);
        // Bits are rounded up to whole bytes: 32 gives 4 and 33 gives 5. The width is used without
        // promotion, so a constant of width -8 has size 1.
        return C_CPP_expr_int_value((magnitude + 7) / 8, -exp_int_bits());
    }
    if (operand && current_symbol_table && exp_current) {
        const analyser_callback callback = C_CPP_current_callback;
        type = CPP_exp_type(operand, exp_current->file, exp_current->line, exp_current->scope_name, nullptr);
        C_CPP_current_callback = callback;
    }
    // Must come before the typedef walk, and ends with an empty expression after the message, so
    // no sizeof node remains.
    if (type && exp_current && CPP_is_incomplete_object(type)) {
        // An object of a class only declared has no size.
        C_CPP_report(3, "EXPERRONE", exp_current->text, exp_current->file, exp_current->line);
        C_CPP_expr_free(&operand);
        return exp_empty();
    }
    // Follows typedefs to the type behind them. The depth limit ends a circular chain, and a
    // typedef without a record gives null, which leaves the sizeof unfolded.
    for (int depth = 0; type && type->kind == TYPE_TYPEDEF && depth < 1000; ++depth)
        type = CPP_typedef_of(type) ? CPP_typedef_of(type)->aliased : nullptr;
    if (type && type->kind == TYPE_BASE && CPP_base_of(type)) {
        const int32_t bits = CPP_base_of(type)->bits;
        C_CPP_expr_free(&operand);
        return C_CPP_expr_int_value(((bits < 0 ? -bits : bits) + 7) / 8, -exp_int_bits());
    }
    // Types other than base types, and operands without a known type, keep the sizeof as an
    // operator over the operand.
    expr_node *node = C_CPP_expr_make(EXPR_UNARY, operand);
    node->op = UOP_SIZEOF;
    return node;
}

// ---- Folding a whole tree ----

static const char *unary_text(uint32_t op)
{
    switch (op) {
    case UOP_MINUS: return "-";
    case UOP_NOT: return "!";
    case UOP_COMPLEMENT: return "~";
    case UOP_SIZEOF: return "sizeof ";
    default: return "";
    }
}

static expr_node *reanalyse(const std::string &text, const char *scope, const char *file, int32_t line)
{
    // The grammar reduces the text through exp_fold_unary and exp_fold_binary, which do the
    // arithmetic. The returned tree is a new one that the caller frees.
    return CPP_exp_analyse(text.c_str(), scope, file, line, C_CPP_current_callback);
}

// The folded operand's image in parentheses, so that a negative operand
// keeps its sign next to the operator.
static void put_operand(std::string &text, const expr_node *operand, const char *file, int32_t line)
{
    // Subtracting -3 from 5 is written (5)-(-3); without the parentheses the two signs would meet
    // and read as a decrement.
    text += '(';
    C_CPP_expr_image_cat(operand, text, file, line);
    text += ')';
}

static expr_node *fold_name(const expr_node *node, const char *scope, const char *file, int32_t line)
{
    symbol_table *table = current_symbol_table;
    // Without a table or a name nothing can be looked up, so the name is returned as a copy, like
    // one that is no enumerator.
    if (!table || !node->name) {
        expr_node *copy = nullptr;
        C_CPP_expr_copy(&copy, node);
        return copy;
    }
    class_qualifier qualifier{0, nullptr};
    // With a scope name the search starts in that class, otherwise at file level.
    if (scope && *scope)
        qualifier = class_qualifier{1, CPP_find_scope_type(atom_intern(scope), table)};
    type_node *enum_type = nullptr;
    decl_entry *entry = nullptr;
    enumerator_rec *e = CPP_find_enumerator(node->name, table, &enum_type, &entry, &qualifier, 0);
    if (!e) {
        expr_node *copy = nullptr;
        C_CPP_expr_copy(&copy, node);
        return copy;
    }
    enum_payload *payload = CPP_enum_of(enum_type);
    // Enumerators are evaluated on first use. This has to happen before value_known and value_text
    // are read below.
    if (payload && !payload->values_done)
        CPP_eval_enumerators(enum_type, scope, file, line);
    std::string text;
    // A known value is preferred; otherwise the enumerator's own text is analysed. If it has
    // neither, the text stays empty and analyses to nothing, which leaves an enclosing operation
    // unfolded too.
    if (e->value_known) {
        char image[PINT_IMAGE_SIZE];
        pint_image(e->value, 1, 32, image);
        text = image;
    } else if (e->value_text) {
        init_value_text(e->value_text, text);
    }
    return reanalyse(text, scope, file, line);
}

// The integer part of a real, truncated toward zero.
static void integer_part(pint &out, const preal &r)
{
    preal_to_pint(out, r);
    // The correction relies on negative values being rounded down: -2.5 arrives as -3, differs
    // when converted back, and becomes -2. An exact -2.0 converts back equal and is left alone.
    if (r.negative) {
        preal back;
        pint_to_preal(back, out);
        if (preal_compare(back, r) != 0)
            pint_add_small(out, out, 1);
    }
}

// An integer constant converted to a base type as C converts it: the value
// reduced to the type's width (unsigned: modulo, signed: the low bits read
// as two's complement; bool: 0 or 1), with the type's width and char flag
// and the long count its name spells.
static void convert_to_base(expr_node *constant, const base_payload *target)
{
    const char *name = str_or_empty(target->name);
    // Bool is recognised by name and handled before any cut to a width: 256 must become 1, whereas
    // its low 8 bits alone would give 0.
    if (std::strcmp(name, "bool") == 0 || std::strcmp(name, "_Bool") == 0) {
        const bool set = pint_compare(constant->value, pint_zero) != 0;
        pint_from_int(constant->value, set ? 1 : 0);
    } else if (target->bits > 0) {
        // 300 converted to an unsigned 8-bit type keeps its low bits, 44.
        pint_truncate_bits(constant->value, target->bits);
    } else if (target->bits < 0) {
        // 200 converted to a signed 8-bit type reads as -56.
        pint_sign_extend(constant->value, -target->bits);
    }
    // A type without a known width leaves the value and width of the constant as they were, except
    // for bool, whose value is already set.
    if (target->bits != 0)
        constant->width = target->bits;
    constant->is_char = target->char_flag ? 1 : 0;
    // The longer spelling is tested first because it contains the shorter: "unsigned long" gives
    // 1, "long long" gives 2.
    constant->long_count = std::strstr(name, "long long") ? 2 : std::strstr(name, "long") ? 1 : 0;
}

// The cast keeps its type name in a and its operand in b. The result is the converted constant, a
// copy of the whole cast when it can't be converted, or null when the operand of an arithmetic
// cast folds to nothing.
static expr_node *fold_cast(const expr_node *node, const char *scope, const char *file, int32_t line)
{
    type_node *type = nullptr;
    // A type part that is no plain name leaves type null, which ends in the copy of the cast
    // below.
    if (node->a && node->a->kind == EXPR_NAME && node->a->name)
        type = CPP_exp_type_of_text(node->a->name, file, line);
    const type_node *stripped = type;
    // Typedefs and qualifiers may alternate, so both are peeled off in one loop. The stripped
    // pointer only looks into type and must not be freed itself.
    for (int depth = 0; stripped && depth < 1000; ++depth) {
        if (stripped->kind == TYPE_TYPEDEF && CPP_typedef_of(stripped))
            stripped = CPP_typedef_of(stripped)->aliased;
        else if (stripped->kind == TYPE_QUALIFIED && CPP_qual_of(stripped))
            stripped = CPP_qual_of(stripped)->type;
        else
            break;
    }
    expr_node *operand = CPP_fold_expr(node->b, scope, file, line);
    expr_node *result = nullptr;
    if (stripped && stripped->kind == TYPE_BASE && CPP_base_of(stripped)) {
        const base_payload *target = CPP_base_of(stripped);
        if (operand && operand->kind == EXPR_FLOAT) {
            pint value;
            // The fraction goes first and the width is applied second: 300.7 cast to an unsigned
            // 8-bit type becomes 300, then 44.
            integer_part(value, operand->real);
            result = C_CPP_expr_int(value, target->bits, target->char_flag ? 1 : 0, 0);
            convert_to_base(result, target);
            C_CPP_expr_free(&operand);
        } else if (operand && operand->kind == EXPR_INT) {
            // The folded operand itself becomes the result, so it is not freed on this path.
            result = operand;
            convert_to_base(result, target);
        } else if (operand) {
            C_CPP_expr_free(&operand);
            // The operand folded to something that is no constant, so the cast is kept as it was
            // written, with its unfolded operand.
            C_CPP_expr_copy(&result, node);
        }
    } else if (stripped && stripped->kind == TYPE_FLOAT) {
        if (operand && operand->kind == EXPR_INT) {
            preal r;
            pint_to_preal(r, operand->value);
            // An integer turned real carries no suffix, whichever floating type the cast names.
            result = C_CPP_expr_float(r, 0);
            C_CPP_expr_free(&operand);
        } else if (operand && operand->kind == EXPR_FLOAT) {
            result = operand;
        } else if (operand) {
            C_CPP_expr_free(&operand);
            C_CPP_expr_copy(&result, node);
        }
    } else {
        // Pointers, structs and unknown types are not converted; the cast comes back as a copy.
        C_CPP_expr_free(&operand);
        C_CPP_expr_copy(&result, node);
    }
    // Freed last, since target and stripped point into this type until the conversion is done.
    CPP_free_type(&type, current_symbol_table, 0, 0, 0);
    return result;
}

// Leaves the given tree untouched and returns a new one for the caller to free. Null means that
// the expression could not be folded, and it passes up through unary and binary operators.
expr_node *CPP_fold_expr(const expr_node *node, const char *scope, const char *file, int32_t line)
{
    if (!node || node->kind == EXPR_EMPTY || node->kind > EXPR_CAST)
        return nullptr;
    switch (node->kind) {
    case EXPR_INT:
    case EXPR_FLOAT:
    case EXPR_STRING: {
        // Constants are copied too, so the caller can free any result without touching the source
        // tree.
        expr_node *copy = nullptr;
        C_CPP_expr_copy(&copy, node);
        return copy;
    }
    case EXPR_NAME:
        return fold_name(node, scope, file, line);
    case EXPR_PAREN:
        // The parentheses are dropped because put_operand adds its own around each operand.
        return CPP_fold_expr(node->a, scope, file, line);
    case EXPR_UNARY: {
        expr_node *operand = CPP_fold_expr(node->a, scope, file, line);
        if (!operand)
            return nullptr;
        std::string text = unary_text(node->op);
        put_operand(text, operand, file, line);
        // The text holds the operand's image by now, so the tree can go before the new analysis.
        C_CPP_expr_free(&operand);
        return reanalyse(text, scope, file, line);
    }
    case EXPR_BINARY: {
        expr_node *left = CPP_fold_expr(node->a, scope, file, line);
        // The right side is folded only when the left gave a result. The frees below then release
        // whichever side exists.
        expr_node *right = left ? CPP_fold_expr(node->b, scope, file, line) : nullptr;
        if (!left || !right) {
            C_CPP_expr_free(&left);
            C_CPP_expr_free(&right);
            return nullptr;
        }
        // For (1 + 2) * -3 the sides fold to 3 and -3, the text becomes (3)*(-3), and its analysis
        // gives -9.
        std::string text;
        put_operand(text, left, file, line);
        text += expr_binary_text(node->op);
        put_operand(text, right, file, line);
        C_CPP_expr_free(&left);
        C_CPP_expr_free(&right);
        return reanalyse(text, scope, file, line);
    }
    case EXPR_CONDITIONAL: {
        expr_node *condition = CPP_fold_expr(node->a, scope, file, line);
        if (!C_CPP_expr_is_int(condition)) {
            // A condition that is no constant leaves the conditional unfolded.
            C_CPP_expr_free(&condition);
            return nullptr;
        }
        // Only the chosen branch is folded. With an enumerator N of value 0, N ? 10 / N : 0 yields
        // 0 and the division by zero in the other branch is never carried out.
        const bool zero = pint_compare(condition->value, pint_zero) == 0;
        C_CPP_expr_free(&condition);
        return CPP_fold_expr(zero ? node->c : node->b, scope, file, line);
    }
    case EXPR_CAST:
        return fold_cast(node, scope, file, line);
    default:
        return nullptr;
    }
}
