// The item list of a VAR value check and the arithmetic of the constant
// evaluator of index expressions.
#include "decl_internal.h"

#include "messages.h"
#include "sysio.h"

#include <climits>

namespace {

// The list of the current check.
value_item *list_head = nullptr;
value_item *list_tail = nullptr;

// Operator codes of the expression trees.
enum : uint32_t { UNARY_MINUS = 1, UNARY_NOT = 13, UNARY_COMPLEMENT = 17 };
enum : uint32_t {
    OP_ADD = 0,
    OP_SUB = 1,
    OP_MUL = 2,
    OP_DIV = 3,
    OP_MOD = 4,
    OP_LT = 5,
    OP_GT = 6,
    OP_LE = 7,
    OP_GE = 8,
    OP_NE = 9,
    OP_EQ = 10,
    OP_AND_AND = 11,
    OP_OR_OR = 12,
    OP_OR = 14,
    OP_AND = 15,
    OP_XOR = 16,
    OP_SHL = 19,
    OP_SHR = 20,
};

int32_t wrap(uint32_t value) { return int32_t(value); }

} // namespace

value_item *decl_new_value_item()
{
    auto *item = static_cast<value_item *>(mem_calloc(1, sizeof(value_item)));
    item->cls = CLASS_UNKNOWN;
    if (list_tail)
        list_tail->next = item;
    else
        list_head = item;
    list_tail = item;
    return item;
}

value_item *decl_value_list_start()
{
    list_head = nullptr;
    list_tail = nullptr;
    value_item *head = decl_new_value_item();
    head->kind = VALUE_HEAD;
    return head;
}

void decl_free_value_items(value_item *head)
{
    while (head) {
        value_item *next = head->next;
        if (head == list_head || head == list_tail) {
            // The current check's list is gone: nothing more is linked to it.
            list_head = nullptr;
            list_tail = nullptr;
        }
        mem_free(head->name);
        mem_free(head->value_text);
        mem_free(head->range_low_text);
        mem_free(head->range_high_text);
        mem_free(head);
        head = next;
    }
}

int32_t decl_eval_unary(uint32_t op, int32_t operand, int32_t *value)
{
    const uint32_t u = uint32_t(operand);
    switch (op) {
    case UNARY_MINUS: *value = wrap(0u - u); return 1;
    case UNARY_NOT: *value = operand == 0 ? 1 : 0; return 1;
    case UNARY_COMPLEMENT: *value = wrap(~u); return 1;
    default: *value = 0; return 0;
    }
}

int32_t decl_eval_binary(uint32_t op, int32_t left, int32_t right, int32_t *value)
{
    const uint32_t l = uint32_t(left);
    const uint32_t r = uint32_t(right);
    switch (op) {
    case OP_ADD: *value = wrap(l + r); return 1;
    case OP_SUB: *value = wrap(l - r); return 1;
    case OP_MUL: *value = wrap(l * r); return 1;
    case OP_DIV:
    case OP_MOD:
        if (right == 0) {
            emit_warning("DIVBYZERO", QString());
            *value = 0;
        } else if (left == INT32_MIN && right == -1) {
            // The one quotient that does not fit wraps to itself; its remainder is 0.
            *value = op == OP_DIV ? INT32_MIN : 0;
        } else {
            *value = op == OP_DIV ? left / right : left % right;
        }
        return 1;
    case OP_LT: *value = left < right; return 1;
    case OP_GT: *value = left > right; return 1;
    case OP_LE: *value = left <= right; return 1;
    case OP_GE: *value = left >= right; return 1;
    case OP_NE: *value = left != right; return 1;
    case OP_EQ: *value = left == right; return 1;
    case OP_AND_AND: *value = left != 0 && right != 0; return 1;
    case OP_OR_OR: *value = left != 0 || right != 0; return 1;
    case OP_OR: *value = wrap(l | r); return 1;
    case OP_AND: *value = wrap(l & r); return 1;
    case OP_XOR: *value = wrap(l ^ r); return 1;
    case OP_SHL: *value = wrap(l << (r & 31u)); return 1;
    // As C shifts an int: the sign is kept.
    case OP_SHR: *value = left >> (r & 31u); return 1;
    default: *value = 0; return 0;
    }
}
