// The value-item list of a VAR check and the wrapping arithmetic of the
// constant evaluator.
#include "decl_fixture.h"

#include <climits>

namespace {

using ValueItems = decl_fixture;

// decl_new_value_item takes no list argument: it links behind the tail that decl_value_list_start
// set, so the start call must come first. The texts are strdup copies handed over to the items;
// the test does not free them itself.
TEST_F(ValueItems, ListGrowsBehindItsTailAndIsFreed)
{
    value_item *head = decl_value_list_start();
    EXPECT_EQ(head->kind, VALUE_HEAD);
    EXPECT_EQ(head->cls, CLASS_UNKNOWN);
    EXPECT_EQ(head->next, nullptr);
    value_item *begin = decl_new_value_item();
    begin->kind = VALUE_ARRAY_BEGIN;
    begin->name = strdup("a");
    begin->value_text = strdup("{1, 2}");
    begin->high_index = 3;
    value_item *leaf = decl_new_value_item();
    leaf->kind = VALUE_RANGE_LEAF;
    leaf->range_low_text = strdup("0");
    leaf->range_high_text = strdup("7");
    value_item *end = decl_new_value_item();
    end->kind = VALUE_ARRAY_END;
    EXPECT_EQ(head->next, begin);
    EXPECT_EQ(begin->next, leaf);
    EXPECT_EQ(leaf->next, end);
    EXPECT_EQ(end->next, nullptr);
    // Fields the test did not set must read zero, although the item before got a high_index of 3.
    EXPECT_EQ(leaf->low_index, 0);
    EXPECT_EQ(leaf->format, 0);
    EXPECT_EQ(leaf->member_index, 0);
    EXPECT_EQ(leaf->unchecked, 0u);
    decl_free_value_items(head);

    // A new list starts empty of the old items.
    value_item *second = decl_value_list_start();
    // The start call must also have moved the tail to the new head; otherwise this item would be
    // linked behind a freed one and second->next would stay null.
    value_item *item = decl_new_value_item();
    EXPECT_EQ(second->next, item);
    decl_free_value_items(second);
    decl_free_value_items(nullptr);
}

// One row of the table: operator code, both operands and the 32-bit result expected.
struct binary_case {
    uint32_t op;
    int32_t left, right, value;
};

using ConstantArithmetic = decl_fixture;

TEST_F(ConstantArithmetic, EveryBinaryOperatorWrapsWithoutUndefinedBehaviour)
{
    // Overflow wraps modulo 2^32, so INT_MAX and 1 under operator 0 give INT_MIN. INT_MIN with -1
    // under operators 3 and 4 is the pair whose plain C++ quotient is undefined. For operators 19
    // and 20 the right operand counts modulo 32: 33 acts as 1, turning 1 into 2 and 8 into 4, and
    // -1 acts as 31.
    const binary_case cases[] = {
        {0, 2, 3, 5},                 {0, INT_MAX, 1, INT_MIN},      {0, INT_MIN, -1, INT_MAX},
        {1, 2, 5, -3},                {1, INT_MIN, 1, INT_MAX},      {1, INT_MAX, -1, INT_MIN},
        {2, 6, 7, 42},                {2, 65536, 65536, 0},          {2, INT_MIN, -1, INT_MIN},
        {2, INT_MAX, 2, -2},          {3, 7, 2, 3},                  {3, -7, 2, -3},
        {3, INT_MIN, -1, INT_MIN},    {3, INT_MIN, 1, INT_MIN},      {4, 7, 3, 1},
        {4, -7, 2, -1},               {4, INT_MIN, -1, 0},           {4, INT_MIN, 3, -2},
        {5, 1, 2, 1},                 {5, 2, 1, 0},                  {5, -1, 0, 1},
        {6, 2, 1, 1},                 {6, 1, 1, 0},                  {7, 1, 1, 1},
        {7, 2, 1, 0},                 {8, 1, 1, 1},                  {8, 0, 1, 0},
        {9, 1, 2, 1},                 {9, 2, 2, 0},                  {10, 2, 2, 1},
        {10, 2, 3, 0},                {11, 2, 3, 1},                 {11, 2, 0, 0},
        {12, 0, 0, 0},                {12, 0, -5, 1},                {14, 12, 3, 15},
        {15, 12, 10, 8},              {16, 12, 10, 6},               {19, 1, 4, 16},
        {19, 1, 31, INT_MIN},         {19, 1, 32, 1},                {19, 1, 33, 2},
        {19, -1, 1, -2},              {19, 3, -1, INT_MIN},          {20, 16, 2, 4},
        {20, -8, 1, -4},              {20, 8, 33, 4},                {20, INT_MIN, 31, -1},
    };
    for (const binary_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " op" + std::to_string(c.op) + " " + std::to_string(c.right));
        // No row expects 12345, so an evaluator that returns without storing a result fails the
        // check.
        int32_t value = 12345;
        EXPECT_EQ(decl_eval_binary(c.op, c.left, c.right, &value), 1);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_TRUE(codes().empty());
}

// A zero divisor still counts as evaluated: the call returns 1, stores 0 and reports the problem
// only through the message.
TEST_F(ConstantArithmetic, DivisionByZeroWarnsAndGivesZero)
{
    for (uint32_t op : {3u, 4u}) {
        int32_t value = 12345;
        EXPECT_EQ(decl_eval_binary(op, 7, 0, &value), 1);
        EXPECT_EQ(value, 0);
        // Both rounds expect exactly one code, so the first warning must not add to the list seen
        // in the second.
        EXPECT_EQ(codes(), strings{"DIVBYZERO"});
    }
}

TEST_F(ConstantArithmetic, UnaryOperatorsAndUnknownOperators)
{
    // INT_MIN under operator 1 stays INT_MIN, because 2147483648 does not fit in 32 bits.
    const struct {
        uint32_t op;
        int32_t operand, value;
    } cases[] = {{1, 5, -5}, {1, INT_MIN, INT_MIN}, {13, 0, 1}, {13, 5, 0}, {17, 0, -1}, {17, INT_MIN, INT_MAX}};
    for (const auto &c : cases) {
        int32_t value = 12345;
        EXPECT_EQ(decl_eval_unary(c.op, c.operand, &value), 1) << c.op;
        EXPECT_EQ(value, c.value) << c.op;
    }
    int32_t value = 12345;
    // An unknown operator returns 0 but must still overwrite the value with 0.
    EXPECT_EQ(decl_eval_unary(44, 3, &value), 0);
    EXPECT_EQ(value, 0);
    // Codes 13 and 17 are valid for decl_eval_unary above, yet must be refused with two operands.
    for (uint32_t op : {13u, 17u, 18u, 21u}) {
        value = 12345;
        EXPECT_EQ(decl_eval_binary(op, 1, 2, &value), 0) << op;
        EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(codes().empty());
}

} // namespace
