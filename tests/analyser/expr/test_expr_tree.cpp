// Expression trees: images of every kind, character and string escapes,
// copies, release, root names and brace-list element images.
#include "expr_tree.h"
#include "model_builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The message callback and the comma mode are globals, so both are set before each test and put
// back afterwards; a test that ends early cannot pass its settings on to the next.
struct tree_fixture : ::testing::Test {
    void SetUp() override
    {
        atom_init();
        reported().clear();
        // Functions that take no callback argument, such as the copy, report through this global,
        // which is how their messages reach the recorded list.
        C_CPP_current_callback = record_message;
        expr_comma_mode = 0;
    }
    void TearDown() override
    {
        C_CPP_current_callback = nullptr;
        expr_comma_mode = 0;
    }
};

// The file name and line are fixed, since the tests compare the text and the recorded code, level
// and argument, not the position.
std::string image(const expr_node *node)
{
    std::string out;
    C_CPP_expr_image(node, out, "t.pts", 3, record_message);
    return out;
}

// Releases the tree when the test ends.
struct owned {
    expr_node *node;
    explicit owned(expr_node *n) : node(n) {}
    // The release sits in the destructor so that a failed ASSERT, which returns from the test at
    // once, still frees the tree.
    ~owned() { C_CPP_expr_free(&node); }
    // Two owners of one tree would release it twice, so copying is ruled out.
    owned(const owned &) = delete;
    owned &operator=(const owned &) = delete;
};

expr_node *name(const char *text) { return C_CPP_expr_name(text); }
// A negative width means signed: -32 is a signed 32-bit value, while 32 would be unsigned and add
// a U to the image.
expr_node *num(int32_t v) { return C_CPP_expr_int_value(v, -32); }

// The character flag alone turns the image from a number into a quoted constant; value and width
// are stored as for an integer.
expr_node *character(int32_t v, int32_t width = 8)
{
    expr_node *node = C_CPP_expr_int_value(v, width);
    node->is_char = 1;
    return node;
}

// Arguments form a linked list beside the operands. Appending returns the new tail, which the
// caller has to store, and the count is kept by the caller too, so both are updated for each
// argument.
expr_node *call(int32_t kind, expr_node *callee, std::initializer_list<expr_node *> args)
{
    expr_node *node = C_CPP_expr_make(kind, callee);
    for (expr_node *a : args) {
        node->last_arg = C_CPP_expr_arg_append(&node->first_arg, a);
        ++node->arg_count;
    }
    return node;
}

// Unlike call arguments, list elements sit in an array of slots, and appending keeps the count
// itself. With no elements no slot is ever added, which is the state the "list without array" case
// checks.
expr_node *list(std::initializer_list<expr_node *> elements)
{
    expr_node *node = C_CPP_expr_new(EXPR_LIST);
    for (expr_node *e : elements)
        C_CPP_expr_list_append(node, e);
    return node;
}

expr_node *unary(uint32_t op, expr_node *a)
{
    expr_node *node = C_CPP_expr_make(EXPR_UNARY, a);
    // The make function takes operands but no operator, so the code is filled in afterwards.
    node->op = op;
    return node;
}

expr_node *binary(uint32_t op, expr_node *a, expr_node *b)
{
    expr_node *node = C_CPP_expr_make(EXPR_BINARY, a, b);
    node->op = op;
    return node;
}

struct char_case {
    int32_t value;
    int32_t width;
    const char *text;
};

TEST_F(tree_fixture, CharacterConstantsImageWithTheirEscapes)
{
    // Control characters without a letter escape get an octal one with a leading zero and no
    // padding: 1 gives \01 and 27 gives \033. High bytes need three digits anyway, as 200 is octal
    // 310. The bell (7) is written \07, not \a. A signed -1 is taken as its low byte 255, so it
    // images like the unsigned 255. Both kinds of quote are escaped, whichever one surrounds the
    // constant.
    const char_case cases[] = {
        {27, 8, "'\\033'"}, {1, 8, "'\\01'"},   {255, 8, "'\\377'"}, {-1, -8, "'\\377'"}, {92, 8, "'\\\\'"},
        {39, 8, "'\\''"},   {34, 8, "'\\\"'"},  {0, 8, "'\\0'"},     {8, 8, "'\\b'"},     {9, 8, "'\\t'"},
        {10, 8, "'\\n'"},   {11, 8, "'\\v'"},   {12, 8, "'\\f'"},    {13, 8, "'\\r'"},    {7, 8, "'\\07'"},
        {31, 8, "'\\037'"}, {32, 8, "' '"},     {65, 8, "'A'"},      {126, 8, "'~'"},     {127, 8, "'\\177'"},
        {128, 8, "'\\200'"}, {64, 8, "'@'"},    {200, 8, "'\\310'"},
    };
    for (const char_case &c : cases) {
        owned node(character(c.value, c.width));
        EXPECT_EQ(image(node.node), c.text) << c.value;
    }
}

TEST_F(tree_fixture, StringLiteralsEscapeQuotesControlsAndHighBytes)
{
    // The byte 200 is added as a character of its own to get a value above 127 into the string; it
    // must come out as \310.
    owned plain(C_CPP_expr_string(std::string("a\tb") + char(200) + "\"'\\", 0));
    EXPECT_EQ(image(plain.node), "\"a\\tb\\310\\\"\\'\\\\\"");
    // A low byte followed by a digit keeps three octal digits.
    owned digit(C_CPP_expr_string(std::string("\001") + "2\b\n\v\f\r", 0));
    // With the short form the text would read \012, which is a newline, instead of the byte 1
    // followed by the digit 2.
    EXPECT_EQ(image(digit.node), "\"\\0012\\b\\n\\v\\f\\r\"");
    // The second argument marks the literal as wide, which adds the L prefix and leaves the
    // characters alone.
    owned wide(C_CPP_expr_string("ab", 1));
    EXPECT_EQ(image(wide.node), "L\"ab\"");
    owned empty(C_CPP_expr_string("", 0));
    EXPECT_EQ(image(empty.node), "\"\"");
}

TEST_F(tree_fixture, IntegerConstantsCarryTheirSuffixes)
{
    // The suffix has two sources: a positive width adds the U, and the long count adds one L for
    // each long. Width 32 with a count of 1 therefore gives 5UL, and width -64 with a count of 2
    // gives -1LL.
    owned ul(C_CPP_expr_int_value(5, 32));
    ul.node->long_count = 1;
    EXPECT_EQ(image(ul.node), "5UL");
    owned ll(C_CPP_expr_int_value(-1, -64));
    ll.node->long_count = 2;
    EXPECT_EQ(image(ll.node), "-1LL");
    owned plain(num(-7));
    EXPECT_EQ(image(plain.node), "-7");
    owned u(C_CPP_expr_int_value(0, 16));
    EXPECT_EQ(image(u.node), "0U");
}

TEST_F(tree_fixture, FloatingConstantsImageNineteenDigitsAndTheSuffix)
{
    preal r;
    preal_from_c_text(r, "1.5");
    char expected[PREAL_IMAGE_SIZE];
    // The expected digits come from the same image routine at 19 digits, so the test pins the
    // precision and the suffix without fixing how 1.5 is spelled.
    preal_image(r, expected, 19);
    owned plain(C_CPP_expr_float(r, 0));
    EXPECT_EQ(image(plain.node), expected);
    owned f(C_CPP_expr_float(r, 'f'));
    EXPECT_EQ(image(f.node), std::string(expected) + "f");
    owned l(C_CPP_expr_float(r, 'L'));
    EXPECT_EQ(image(l.node), std::string(expected) + "L");
}

struct image_case {
    const char *what;
    // The tree is built together with the table and handed to an owner in the loop, which releases
    // it once its case is done.
    expr_node *tree;
    const char *text;
};

TEST_F(tree_fixture, EveryKindHasItsImage)
{
    // The arrow flag picks between the two spellings of each kind: "." or "->" for a member, ".*"
    // or "->*" for a member pointer.
    auto member = [](expr_node *a, expr_node *b, uint32_t arrow, int32_t kind) {
        expr_node *node = C_CPP_expr_make(kind, a, b);
        node->arrow = arrow;
        return node;
    };
    // A new-expression keeps its keyword text and its type as operands and has two separate lists:
    // the arguments hold the placement, the inits the initialiser. Here they give "new (p) (T)
    // (1,2)".
    expr_node *new_expr = C_CPP_expr_make(EXPR_NEW, name("new"), name("T"));
    new_expr->last_arg = C_CPP_expr_arg_append(&new_expr->first_arg, name("p"));
    new_expr->arg_count = 1;
    new_expr->last_init = C_CPP_expr_arg_append(&new_expr->first_init, num(1));
    new_expr->last_init = C_CPP_expr_arg_append(&new_expr->first_init, num(2));
    new_expr->init_count = 2;
    expr_node *plain_new = C_CPP_expr_make(EXPR_NEW, name("new"), name("int [n]"));
    // A single omitted argument counts as an empty placement. It images like no placement at all,
    // with the two blanks left where the placement would stand, although the argument count is 1.
    expr_node *empty_placement = C_CPP_expr_make(EXPR_NEW, name("::new"), name("int"));
    empty_placement->last_arg = C_CPP_expr_arg_append(&empty_placement->first_arg, C_CPP_expr_new(EXPR_OMITTED));
    empty_placement->arg_count = 1;
    expr_node *cast = C_CPP_expr_make(EXPR_CAST, name("unsigned char"), name("c"));
    expr_node *tmpl = C_CPP_expr_make(EXPR_TEMPLATE, name("V<int> "));
    // Some kinds bring their own brackets: a conditional is always wrapped in parentheses and a
    // sizeof operand too, while a binary needs an explicit paren node. An omitted list element
    // keeps its comma, as in "{a,,{1}}". A designator with no second operand is a single index,
    // otherwise a range. A unary operator without a text yields an empty image, operand included.
    const image_case cases[] = {
        {"empty", C_CPP_expr_new(EXPR_EMPTY), ""},
        {"omitted", C_CPP_expr_new(EXPR_OMITTED), ""},
        {"name", name("abc"), "abc"},
        {"nameless", C_CPP_expr_new(EXPR_NAME), ""},
        {"paren", C_CPP_expr_make(EXPR_PAREN, binary(BOP_ADD, name("a"), name("b"))), "(a+b)"},
        {"subscript", C_CPP_expr_make(EXPR_SUBSCRIPT, name("a"), num(2)), "a[2]"},
        {"slice", C_CPP_expr_make(EXPR_SLICE, name("a"), num(1), num(3)), "a[1..3]"},
        {"call0", call(EXPR_CALL, name("f"), {}), "f()"},
        {"call2", call(EXPR_CALL, name("f"), {name("a"), name("b")}), "f(a,b)"},
        {"construct", call(EXPR_CONSTRUCT, name("T"), {num(1)}), "T(1)"},
        {"dot", member(name("x"), name("a"), 0, EXPR_MEMBER), "x.a"},
        {"arrow", member(name("p"), name("a"), 1, EXPR_MEMBER), "p->a"},
        {"minus", unary(UOP_MINUS, name("x")), "-x"},
        {"not", unary(UOP_NOT, name("x")), "!x"},
        {"complement", unary(UOP_COMPLEMENT, name("x")), "~x"},
        {"sizeof", unary(UOP_SIZEOF, name("x")), "sizeof(x)"},
        {"other unary", unary(2, name("x")), ""},
        {"designated", C_CPP_expr_make(EXPR_DESIGNATED, num(1), nullptr, name("v")), "1=>v"},
        {"designated range", C_CPP_expr_make(EXPR_DESIGNATED, num(1), num(3), name("v")), "1..3=>v"},
        {"list", list({name("a"), C_CPP_expr_new(EXPR_OMITTED), list({num(1)})}), "{a,,{1}}"},
        {"list without array", C_CPP_expr_new(EXPR_LIST), ""},
        {"conditional", C_CPP_expr_make(EXPR_CONDITIONAL, name("c"), name("a"), name("b")), "(c?a:b)"},
        {"address", C_CPP_expr_make(EXPR_ADDRESS, name("x")), "&x"},
        {"indirect", C_CPP_expr_make(EXPR_INDIRECT, name("x")), "*x"},
        {"cast", cast, "(unsigned char)c"},
        {"argument", C_CPP_expr_make(EXPR_ARGUMENT, name("a")), "a"},
        {"new", new_expr, "new (p) (T) (1,2)"},
        {"new without placement", plain_new, "new  (int [n])"},
        {"new with empty placement", empty_placement, "::new  (int)"},
        {"qualified", C_CPP_expr_make(EXPR_QUALIFIED, name("N"), name("x")), "N::x"},
        {"global", C_CPP_expr_make(EXPR_GLOBAL, name("x")), "::x"},
        {"member pointer", member(name("o"), name("m"), 0, EXPR_MEMBER_PTR), "o.*m"},
        {"member pointer arrow", member(name("p"), name("m"), 1, EXPR_MEMBER_PTR), "p->*m"},
        {"this", C_CPP_expr_new(EXPR_THIS), "this"},
        {"template", tmpl, "V<int> "},
        {"range", C_CPP_expr_make(EXPR_RANGE, num(1), num(5)), "[1..5]"},
    };
    for (const image_case &c : cases) {
        owned tree(c.tree);
        EXPECT_EQ(image(tree.node), c.text) << c.what;
    }
    // The empty images above are regular results, so none of the cases may have reported anything.
    EXPECT_TRUE(reported().empty());
}

struct operator_case {
    uint32_t op;
    const char *text;
};

TEST_F(tree_fixture, EveryBinaryOperatorCodeHasItsText)
{
    // Codes 13, 17 and 21 have no text, so the operands stand side by side as "ab". Codes 0 and 18
    // both image as "a+b", so the image alone cannot tell them apart.
    const operator_case cases[] = {
        {0, "a+b"},   {1, "a-b"},   {2, "a*b"},   {3, "a/b"},  {4, "a%b"},   {5, "a<b"},   {6, "a>b"},
        {7, "a<=b"},  {8, "a>=b"},  {9, "a!=b"},  {10, "a==b"}, {11, "a&&b"}, {12, "a||b"}, {13, "ab"},
        {14, "a|b"},  {15, "a&b"},  {16, "a^b"},  {17, "ab"},  {18, "a+b"},  {19, "a<<b"}, {20, "a>>b"},
        {21, "ab"},
    };
    for (const operator_case &c : cases) {
        owned tree(binary(c.op, name("a"), name("b")));
        EXPECT_EQ(image(tree.node), c.text) << c.op;
    }
    owned concat(binary(BOP_CONCAT, name("a"), name("b")));
    // The mode is read when the image is made, not when the node is built: the same tree gives
    // "a,b" now and "a+b" once the mode is cleared.
    expr_comma_mode = 1;
    EXPECT_EQ(image(concat.node), "a,b");
    expr_comma_mode = 0;
    EXPECT_EQ(image(concat.node), "a+b");
}

TEST_F(tree_fixture, AnUnknownKindIsAnInternalErrorAndStopsTheImage)
{
    for (int32_t kind : {-2, 27, 100}) {
        reported().clear();
        // The bad node is the right operand, so the left one and the operator are already written
        // when the search fails. That leaves "a+", and the "old" text is gone because the image
        // empties its target first.
        expr_node *bad = C_CPP_expr_new(kind);
        owned tree(binary(BOP_ADD, name("a"), bad));
        std::string out = "old";
        C_CPP_expr_image(tree.node, out, "t.pts", 3, record_message);
        EXPECT_EQ(out, "a+") << kind;
        // ASSERT is used here because the lines below index the first message, which must exist.
        ASSERT_EQ(reported().size(), 1u);
        EXPECT_EQ(reported()[0].level, 0);
        EXPECT_EQ(reported()[0].code, "ERRINTERN");
        EXPECT_EQ(reported()[0].argument, "expression image search");
    }
}

TEST_F(tree_fixture, ImageCatAppendsAndImageEmptiesFirst)
{
    owned tree(name("x"));
    std::string out = "a=";
    C_CPP_expr_image_cat(tree.node, out, nullptr, 0);
    EXPECT_EQ(out, "a=x");
    C_CPP_expr_image(tree.node, out, nullptr, 0, record_message);
    EXPECT_EQ(out, "x");
    // The callback passed to the image call must leave the global one in place for later calls.
    EXPECT_EQ(C_CPP_current_callback, record_message);
}

TEST_F(tree_fixture, CopiesAreDeepAndLeaveTheSymbolEntryOut)
{
    // An address that is no real entry is enough, as the entry is merely stored and compared; a
    // copy, image or release that followed it would crash.
    auto *entry = reinterpret_cast<decl_entry *>(0x10);
    expr_node *callee = name("f");
    callee->symbol_entry = entry;
    // The tree mixes the shapes a copy has to handle: a linked argument list with a nested
    // operand, a conditional with a missing third operand, an empty slot in the element array and
    // a plain range.
    expr_node *tree = list({call(EXPR_CALL, callee, {name("a"), binary(BOP_MUL, num(2), name("b"))}),
                            C_CPP_expr_make(EXPR_CONDITIONAL, name("c"), num(1), nullptr), nullptr,
                            C_CPP_expr_make(EXPR_RANGE, num(1), num(2))});
    tree->symbol_entry = entry;
    expr_node *copy = nullptr;
    C_CPP_expr_copy(&copy, tree);
    ASSERT_NE(copy, nullptr);
    const std::string before = image(tree);
    // The original goes first, so a node shared between the two trees would already be released
    // when the copy is imaged below.
    C_CPP_expr_free(&tree);
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(image(copy), before);
    EXPECT_EQ(copy->symbol_entry, nullptr);
    // The null slot counts as an element and keeps its place, so the range stays at index 3.
    EXPECT_EQ(copy->count, 4);
    EXPECT_EQ(copy->elements[2], nullptr);
    expr_node *c = copy->elements[0];
    EXPECT_EQ(c->a->symbol_entry, nullptr);
    ASSERT_NE(c->first_arg, nullptr);
    // The links must join the copied arguments to each other in both directions, and the tail must
    // be the copy's own last argument.
    EXPECT_EQ(c->first_arg->next, c->last_arg);
    EXPECT_EQ(c->last_arg->prev, c->first_arg);
    EXPECT_EQ(c->last_arg->next, nullptr);
    EXPECT_EQ(c->arg_count, 2);
    C_CPP_expr_free(&copy);
    expr_node *none = copy;
    C_CPP_expr_copy(&none, nullptr);
    EXPECT_EQ(none, nullptr);
    // A null address is accepted as well as the address of a null tree.
    C_CPP_expr_free(nullptr);
}

// Released nodes may serve again: a node made after many releases (more
// than are kept for reuse) is as blank as a first one, every field of it,
// and copies of released trees' shapes are whole.
TEST_F(tree_fixture, NodesMadeAfterReleasesAreBlank)
{
    std::vector<expr_node *> made;
    for (int i = 0; i < 5000; ++i) {
        expr_node *node = C_CPP_expr_make(EXPR_BINARY, num(i), name("x"), num(2));
        // These fields are filled with values a blank node does not have, so leftovers in a reused
        // node would show up in the comparison below. Each round releases four nodes, the binary
        // and its three operands, which makes 20000 in all.
        node->op = BOP_ADD;
        node->symbol_entry = reinterpret_cast<decl_entry *>(0x10);
        node->width = -8;
        node->count = 3;
        made.push_back(node);
    }
    for (expr_node *&node : made)
        C_CPP_expr_free(&node);
    expr_node blank;
    // The comparison goes over raw bytes, so the pattern is cleared with memset to have its
    // padding zero as well.
    memset(static_cast<void *>(&blank), 0, sizeof blank);
    for (int i = 0; i < 6000; ++i) {
        expr_node *node = C_CPP_expr_new(EXPR_LIST);
        blank.kind = EXPR_LIST;
        EXPECT_EQ(memcmp(node, &blank, sizeof blank), 0) << "node " << i;
        // The vector still holds the null pointers left by the first release loop; the last loop
        // passes over them because releasing a null tree does nothing.
        made.push_back(node);
    }
    for (expr_node *&node : made)
        C_CPP_expr_free(&node);
    expr_node *tree = binary(BOP_SUB, call(EXPR_CALL, name("f"), {num(1), num(2)}), unary(UOP_MINUS, name("y")));
    expr_node *copy = nullptr;
    C_CPP_expr_copy(&copy, tree);
    EXPECT_EQ(image(copy), image(tree));
    // With two arguments the tail is the one right after the head; a stale tail from a released
    // node would break this while the image could still look right.
    EXPECT_EQ(copy->a->last_arg, copy->a->first_arg->next);
    EXPECT_EQ(copy->b->first_arg, nullptr);
    EXPECT_EQ(copy->b->last_arg, nullptr);
    C_CPP_expr_free(&tree);
    C_CPP_expr_free(&copy);
}

TEST_F(tree_fixture, DeepTreesAreReleasedWithoutRecursion)
{
    expr_node *tree = name("x");
    // A release that called itself for each level would need 200000 stack frames here and could
    // overflow the stack.
    for (int i = 0; i < 200000; ++i)
        tree = C_CPP_expr_make(EXPR_PAREN, tree);
    C_CPP_expr_free(&tree);
    EXPECT_EQ(tree, nullptr);
}

TEST_F(tree_fixture, TooDeepAnImageStopsWithAMessage)
{
    expr_node *tree = name("x");
    for (int i = 0; i < 5000; ++i)
        tree = C_CPP_expr_make(EXPR_ADDRESS, tree);
    std::string out;
    C_CPP_expr_image(tree, out, nullptr, 0, record_message);
    // The full text would be 5000 "&" and the x, 5001 characters, so a shorter one proves that the
    // image stopped on the way.
    EXPECT_LT(out.size(), 5000u);
    ASSERT_FALSE(reported().empty());
    EXPECT_EQ(reported()[0].code, "ERRINTERN");
    reported().clear();
    expr_node *copy = nullptr;
    // The copy has a depth limit too and reports in the same way. Whatever part was copied must
    // still be a tree that can be released.
    C_CPP_expr_copy(&copy, tree);
    ASSERT_FALSE(reported().empty());
    EXPECT_EQ(reported()[0].code, "ERRINTERN");
    C_CPP_expr_free(&copy);
    C_CPP_expr_free(&tree);
}

struct root_case {
    const char *what;
    expr_node *tree;
    const char *root; // nullptr: none
};

TEST_F(tree_fixture, RootNamesFollowTheNamedOperand)
{
    auto member = [](int32_t kind) { return C_CPP_expr_make(kind, name("o"), name("m")); };
    // Wrapping kinds pass the search on to their first operand, while member, qualified and
    // member-pointer nodes take the second. The nested case does both: the call leads to "N::g",
    // and its second operand gives g. A subscript or a construction has no root name, although its
    // first operand is a name.
    const root_case cases[] = {
        {"name", name("f"), "f"},
        {"paren", C_CPP_expr_make(EXPR_PAREN, name("f")), "f"},
        {"call", call(EXPR_CALL, name("f"), {num(1)}), "f"},
        {"address", C_CPP_expr_make(EXPR_ADDRESS, name("f")), "f"},
        {"indirect", C_CPP_expr_make(EXPR_INDIRECT, name("f")), "f"},
        {"global", C_CPP_expr_make(EXPR_GLOBAL, name("f")), "f"},
        {"template", C_CPP_expr_make(EXPR_TEMPLATE, name("V<int> ")), "V<int> "},
        {"member", member(EXPR_MEMBER), "m"},
        {"qualified", member(EXPR_QUALIFIED), "m"},
        {"member pointer", member(EXPR_MEMBER_PTR), "m"},
        {"nested", call(EXPR_CALL, C_CPP_expr_make(EXPR_QUALIFIED, name("N"), name("g")), {}), "g"},
        {"subscript", C_CPP_expr_make(EXPR_SUBSCRIPT, name("a"), num(1)), nullptr},
        {"constant", num(1), nullptr},
        {"construct", call(EXPR_CONSTRUCT, name("T"), {}), nullptr},
    };
    for (const root_case &c : cases) {
        owned tree(c.tree);
        const atom root = C_CPP_expr_root_name(tree.node);
        if (c.root)
            EXPECT_STREQ(root, c.root) << c.what;
        else
            EXPECT_EQ(root, nullptr) << c.what;
    }
    EXPECT_EQ(C_CPP_expr_root_name(nullptr), nullptr);
}

TEST_F(tree_fixture, ElementImagesOfABraceList)
{
    owned pair(list({name("a"), name("b")}));
    std::string out = "old";
    // Indexes start at 0, so 1 is the second element, and its image replaces the old text.
    EXPECT_EQ(C_CPP_value_element_image(1, pair.node, out, "t.pts", 3), 1);
    EXPECT_EQ(out, "b");
    EXPECT_EQ(C_CPP_value_element_image(0, pair.node, out, "t.pts", 3), 1);
    EXPECT_EQ(out, "a");
    EXPECT_TRUE(reported().empty());
    // One past the end returns 0 with a level 2 message, whose argument is the image of the whole
    // list.
    EXPECT_EQ(C_CPP_value_element_image(2, pair.node, out, "t.pts", 3), 0);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].code, "ELEMENTLS");
    EXPECT_EQ(reported()[0].level, 2);
    EXPECT_EQ(reported()[0].argument, "{a,b}");

    owned single(name("v"));
    // A value that is no list serves for any index, here 5, as its own image.
    EXPECT_EQ(C_CPP_value_element_image(5, single.node, out, nullptr, 0), 1);
    EXPECT_EQ(out, "v");
    out = "kept";
    // A missing value counts as success and leaves the text untouched.
    EXPECT_EQ(C_CPP_value_element_image(0, nullptr, out, nullptr, 0), 1);
    EXPECT_EQ(out, "kept");
}

// A list's slots double as it grows (a long list is not copied once for
// every few elements): ten slots first, then twenty, forty.
TEST_F(tree_fixture, ListsGrowByDoubling)
{
    owned big(C_CPP_expr_new(EXPR_LIST));
    for (int i = 0; i < 25; ++i)
        C_CPP_expr_list_append(big.node, num(i));
    EXPECT_EQ(big.node->count, 25);
    // The eleventh element fills up the first ten slots and makes them twenty, the twenty-first
    // makes them forty, which then hold the 25.
    EXPECT_EQ(big.node->capacity, 40);
    std::string out;
    // Reading the last element checks that slots filled after the final growth are found.
    EXPECT_EQ(C_CPP_value_element_image(24, big.node, out, nullptr, 0), 1);
    EXPECT_EQ(out, "24");
}

TEST_F(tree_fixture, TheRangeModeIsSetAndCleared)
{
    CPP_exp_set_mode(1);
    EXPECT_EQ(exp_range_mode, 1);
    // The fixture does not reset this mode, so the test itself has to leave it at 0 for the tests
    // that follow.
    CPP_exp_set_mode(0);
    EXPECT_EQ(exp_range_mode, 0);
}

} // namespace
