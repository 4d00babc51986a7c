// The value-item list of a VAR check and the wrapping arithmetic of the
// constant evaluator.
#include "decl_fixture.h"
#include "expr_tree.h"

#include <climits>

namespace {

using ValueItems = decl_fixture;

// decl_new_value_item takes no list argument: it links the new item behind the last one of the
// list that decl_value_list_start opened, so the order of the calls is the order of the chain. The
// test creates begin, leaf and end in turn and then follows the next pointers from the head to the
// closing null.
TEST_F(ValueItems, ListGrowsBehindItsTailAndIsFreed)
{
    value_item *head = decl_value_list_start();
    EXPECT_EQ(head->kind, VALUE_HEAD);
    EXPECT_EQ(head->cls, CLASS_UNKNOWN);
    EXPECT_EQ(head->next, nullptr);
    value_item *begin = decl_new_value_item();
    begin->kind = VALUE_ARRAY_BEGIN;
    // The texts are given to the items as heap copies, and the test releases none of them itself;
    // it hands only the head of the list to decl_free_value_items.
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
    // The leaf had only its kind and its two range texts set, so these zeros must come from the
    // creation of the item.
    EXPECT_EQ(leaf->low_index, 0);
    EXPECT_EQ(leaf->format, 0);
    EXPECT_EQ(leaf->member_index, 0);
    EXPECT_EQ(leaf->unchecked, 0u);
    decl_free_value_items(head);

    // A new list starts empty of the old items.
    value_item *second = decl_value_list_start();
    // The tail has to move to the new head when a list is started. Were it still at the freed end
    // item, this item would be linked there and second->next would stay null.
    value_item *item = decl_new_value_item();
    EXPECT_EQ(second->next, item);
    decl_free_value_items(second);
    // A null head has to be accepted as an empty list.
    decl_free_value_items(nullptr);
}

// One call of decl_eval_binary: the operator's numeric code, both operands and the value expected
// back.
struct binary_case {
    uint32_t op;
    int32_t left, right, value;
};

using ConstantArithmetic = decl_fixture;

// Results are expected modulo 2 to the 32nd, read back as signed numbers. The rows therefore
// include operands for which the plain int operation in C++ would overflow or shift by an invalid
// count.
TEST_F(ConstantArithmetic, EveryBinaryOperatorWrapsWithoutUndefinedBehaviour)
{
    // Some rows worked out: 65536 times 65536 is 2 to the 32nd, whose low 32 bits are 0. Shift
    // counts use their low five bits, so 1 shifted left by 32 stays 1, by 33 gives 2, and 3
    // shifted by -1 moves 31 places and leaves INT_MIN. A right shift keeps the sign: -8 by 1 is
    // -4. Division cuts towards zero: -7 by 2 is -3 with remainder -1.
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
        // No row expects 12345, so an evaluator that returned 1 without storing a result would be
        // noticed.
        int32_t value = 12345;
        EXPECT_EQ(decl_eval_binary(c.op, c.left, c.right, &value), 1);
        EXPECT_EQ(value, c.value);
    }
    // Wrapping is silent: not one of the rows may have raised a message.
    EXPECT_TRUE(codes().empty());
}

// A zero divisor still counts as evaluated: the call returns 1, stores 0 and adds a warning. That
// sets it apart from an unknown operator, for which the call returns 0.
TEST_F(ConstantArithmetic, DivisionByZeroWarnsAndGivesZero)
{
    for (uint32_t op : {3u, 4u}) {
        int32_t value = 12345;
        EXPECT_EQ(decl_eval_binary(op, 7, 0, &value), 1);
        EXPECT_EQ(value, 0);
        // The list is compared exactly on both passes, which works only if codes() hands out the
        // messages raised since it was last asked.
        EXPECT_EQ(codes(), strings{"DIVBYZERO"});
    }
}

TEST_F(ConstantArithmetic, UnaryOperatorsAndUnknownOperators)
{
    // The negation of INT_MIN has no int of its own and wraps back to INT_MIN. Code 13 turns 0
    // into 1 and any other operand, here 5, into 0; code 17 flips every bit, so 0 gives -1 and
    // INT_MIN gives INT_MAX.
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
    // A refused operator returns 0 but must still overwrite the result with 0, so a caller that
    // ignores the status does not read an old value.
    EXPECT_EQ(decl_eval_unary(44, 3, &value), 0);
    EXPECT_EQ(value, 0);
    // Codes 13 and 17 were accepted as unary operators just above, yet must be refused with two
    // operands. 21 lies just past the highest code in the table of binary cases.
    for (uint32_t op : {13u, 17u, 18u, 21u}) {
        value = 12345;
        EXPECT_EQ(decl_eval_binary(op, 1, 2, &value), 0) << op;
        EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(codes().empty());
}

// Trees as the parser leaves them when an operand is no literal; built by
// hand so that constant operands reach the evaluator too.
expr_node *number(int32_t value) { return C_CPP_expr_int_value(value, -32); }
// The node is made from its kind and children alone, so the operator has to be stored afterwards;
// the evaluator needs both.
expr_node *binary(uint32_t op, expr_node *left, expr_node *right)
{
    expr_node *node = C_CPP_expr_make(EXPR_BINARY, left, right);
    node->op = op;
    return node;
}
expr_node *unary(uint32_t op, expr_node *operand)
{
    expr_node *node = C_CPP_expr_make(EXPR_UNARY, operand);
    node->op = op;
    return node;
}

// Goes through decl_eval_const_expr, which walks a whole tree, where the tests above call the
// operators directly. Each row gives the tree, the value and the exact messages in their order.
TEST_F(ConstantArithmetic, EvaluatorOverTrees)
{
    struct row {
        const char *what;
        expr_node *tree;
        int32_t value;
        strings codes;
    };
    // Names are told apart by case: true is 1 without a message, while TRUE is no constant and
    // gives 0 with CONSTINIT. For x/y each name gives 0 and its own CONSTINIT, and the division of
    // 0 by 0 then adds DIVBYZERO, which makes three messages.
    row rows[] = {
        {"7/0", binary(BOP_DIV, number(7), number(0)), 0, {"DIVBYZERO"}},
        {"7%0", binary(BOP_MOD, number(7), number(0)), 0, {"DIVBYZERO"}},
        {"1<<33", binary(BOP_SHL, number(1), number(33)), 2, {}},
        {"INT_MIN/-1", binary(BOP_DIV, number(INT_MIN), unary(UOP_MINUS, number(1))), INT_MIN, {}},
        {"INT_MIN%-1", binary(BOP_MOD, number(INT_MIN), number(-1)), 0, {}},
        {"TRUE", C_CPP_expr_name("TRUE"), 0, {"CONSTINIT"}},
        {"true", C_CPP_expr_name("true"), 1, {}},
        {"false+2", binary(BOP_ADD, C_CPP_expr_name("false"), number(2)), 2, {}},
        {"(3)", C_CPP_expr_make(EXPR_PAREN, number(3)), 3, {}},
        {"~0", unary(UOP_COMPLEMENT, number(0)), -1, {}},
        {"sizeof 1", unary(UOP_SIZEOF, number(1)), 0, {"CONSTINIT"}},
        // Both operands are evaluated, left first.
        {"x/y", binary(BOP_DIV, C_CPP_expr_name("x"), C_CPP_expr_name("y")), 0,
         {"CONSTINIT", "CONSTINIT", "DIVBYZERO"}},
        {"string", C_CPP_expr_string("s", 0), 0, {"CONSTINIT"}},
    };
    // The rows own their trees. The loop takes them by non-const reference because C_CPP_expr_free
    // wants the address of the tree pointer.
    for (row &r : rows) {
        int32_t value = 12345;
        decl_eval_const_expr(r.tree, &value);
        EXPECT_EQ(value, r.value) << r.what;
        EXPECT_EQ(codes(), r.codes) << r.what;
        C_CPP_expr_free(&r.tree);
    }
}

using ValueShape = decl_fixture;

// decl_value_list_kind answers 0 for a value it refuses, with a message, and 1 for the plain
// values here.
TEST_F(ValueShape, EmptyDesignatedValueIsRefused)
{
    expr_node *list = C_CPP_expr_new(EXPR_LIST);
    // The element has a designator, index 0, but an omitted node where its value should stand, and
    // that is what FORBEMPTY reports.
    C_CPP_expr_list_append(list, C_CPP_expr_make(EXPR_DESIGNATED, number(0), nullptr, C_CPP_expr_new(EXPR_OMITTED)));
    decl_set_context("v.pts", "", 4);
    EXPECT_EQ(decl_value_list_kind(list), 0);
    EXPECT_EQ(codes(), strings{"FORBEMPTY"});
    // A shape the value check has no items for is refused, never left out.
    expr_node *construct = C_CPP_expr_new(EXPR_CONSTRUCT);
    EXPECT_EQ(decl_value_list_kind(construct), 0);
    EXPECT_EQ(codes(), strings{"VARNOGOOD"});
    // A name reached through a scope is a value like a plain one.
    expr_node *qualified = C_CPP_expr_new(EXPR_QUALIFIED);
    EXPECT_EQ(decl_value_list_kind(qualified), 1);
    expr_node *plain = number(1);
    EXPECT_EQ(decl_value_list_kind(plain), 1);
    EXPECT_TRUE(codes().empty());
    // The number and the omitted node hang below the list, so only the four roots are released
    // here.
    C_CPP_expr_free(&list);
    C_CPP_expr_free(&construct);
    C_CPP_expr_free(&qualified);
    C_CPP_expr_free(&plain);
}

} // namespace
