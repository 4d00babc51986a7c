// Declarator trees of function templates.
#include "model_builders.h"

namespace {

// Tests for declarator trees: how they print, how their parameter list is found, how they are
// copied, and how one picks a template among several of the same name. Trees are built from the
// leaves up with node(), and image() turns a tree back into text so that whole shapes can be
// compared as strings. Nodes handed to node() are linked in, not copied, so a node used in two
// trees keeps the next pointer it got in the first.
decl_node *node(uint32_t kind, const char *text = nullptr, std::initializer_list<decl_node *> children = {})
{
    decl_node *n = CPP_decl_node_make(kind, 12);
    n->text = text ? A(text) : nullptr;
    // Tracks the address of the field to fill, not the last node: the first child lands in
    // n->child, later ones in the previous child's next, and an empty list needs no special case.
    decl_node **link = &n->child;
    for (decl_node *child : children) {
        *link = child;
        link = &child->next;
    }
    return n;
}

std::string image(const decl_node *n)
{
    std::string out;
    CPP_decl_tree_image(n, out);
    return out;
}

using tree_fixture = model_fixture;

// DECL_PARAMS supplies the parentheses itself, so a null text still prints "()". DECL_ARRAY puts
// its text after the child, which gives a[4].
TEST_F(tree_fixture, TreesPrintAsDeclarators)
{
    struct image_case {
        const char *what;
        decl_node *tree;
        const char *expected;
    } cases[] = {
        {"name and parameters", node(DECL_LIST, nullptr, {node(DECL_NAME, "f"), node(DECL_PARAMS, "int a, char *b")}),
         "f (int a, char *b)"},
        {"qualified name", node(DECL_QUALIFIED, nullptr, {node(DECL_NAME, "A"), node(DECL_NAME, "f")}), "A::f"},
        {"pointer before the name",
         node(DECL_POINTER, nullptr, {node(DECL_LIST, nullptr, {node(DECL_NAME, "f"), node(DECL_PARAMS)})}),
         "*f ()"},
        {"reference", node(DECL_REFERENCE, nullptr, {node(DECL_NAME, "r")}), "&r"},
        {"destructor", node(DECL_DESTRUCTOR, nullptr, {node(DECL_NAME, "C")}), "~C"},
        {"parenthesised", node(DECL_PAREN, nullptr, {node(DECL_NAME, "p")}), "(p)"},
        {"array", node(DECL_ARRAY, "4", {node(DECL_NAME, "a")}), "a[4]"},
        {"keywords", node(DECL_STRUCT, nullptr, {node(DECL_NAME, "S")}), "struct S"},
        {"throw list", node(DECL_THROW, "int"), "throw (int)"},
        {"first child skipped", node(DECL_SKIP_FIRST, nullptr, {node(DECL_NAME, "x"), node(DECL_NAME, "y")}), "y"},
        {"trailing text", node(DECL_TRAILING, "const"), "const"},
        {"unknown kind", node(19, "z"), ""},
    };
    for (const image_case &c : cases)
        EXPECT_EQ(image(c.tree), c.expected) << c.what;
}

TEST_F(tree_fixture, ParameterListsAreFound)
{
    decl_node *params = node(DECL_PARAMS, "int");
    decl_node *inner = node(DECL_LIST, nullptr, {node(DECL_NAME, "f"), params});
    decl_node *with_throw = node(DECL_LIST, nullptr, {inner, node(DECL_THROW, "x")});
    EXPECT_EQ(CPP_decl_tree_params(with_throw), params);
    // inner still has the throw node as its next from the list above, so this pointer node gets
    // both as children; the parameter list is found all the same.
    EXPECT_EQ(CPP_decl_tree_params(node(DECL_POINTER, nullptr, {inner})), params);
    EXPECT_EQ(CPP_decl_tree_params(node(DECL_LIST, nullptr, {node(DECL_NAME, "f")})), nullptr);
    EXPECT_EQ(CPP_decl_tree_params(node(DECL_POINTER)), nullptr);
    EXPECT_EQ(CPP_decl_tree_params(node(DECL_NAME, "f")), nullptr);
    EXPECT_EQ(CPP_decl_tree_params(nullptr), nullptr);
}

TEST_F(tree_fixture, CopiesAreDeepAndLinkedToTheirParents)
{
    decl_node *tree = node(DECL_LIST, nullptr, {node(DECL_NAME, "g"), node(DECL_PARAMS, "T t")});
    tree->next = node(DECL_TRAILING, "const");
    decl_node *copy = CPP_decl_tree_copy(tree);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tree);
    // image() leaves out the siblings of the root, so the copied next chain needs its own checks
    // below.
    EXPECT_EQ(image(copy), image(tree));
    ASSERT_NE(copy->next, nullptr);
    // The texts are compared as pointers: the nodes are duplicated, the text is shared.
    EXPECT_EQ(copy->next->text, tree->next->text);
    EXPECT_EQ(copy->child->parent, copy);
    EXPECT_EQ(copy->child->next->parent, copy);
    EXPECT_NE(copy->child, tree->child);
    CPP_decl_tree_free(&copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(image(tree), "g (T t)"); // the original is untouched
    EXPECT_EQ(CPP_decl_tree_copy(nullptr), nullptr);
}

TEST_F(tree_fixture, TemplateInstancesFoundByTheirDeclarator)
{
    auto make_template = [&](const char *params_text) {
        decl_node *declarator = node(DECL_LIST, nullptr, {node(DECL_NAME, "max"), node(DECL_PARAMS, params_text)});
        type_node *type = CPP_make_type(
            TYPE_TEMPLATE, CPP_make_template_payload(A("max"), nullptr, nullptr, 0, nullptr, nullptr, 0, declarator),
            0, nullptr);
        return declare(&table, REGION_TAGS, nullptr, type);
    };
    make_template("int a, int b");
    decl_entry *doubles = make_template("double a, double b");
    // A separate tree with the same content, so the match cannot rest on node identity. Two
    // entries are named max, so the name alone cannot select one either.
    decl_node *wanted = node(DECL_LIST, nullptr, {node(DECL_NAME, "max"), node(DECL_PARAMS, "double a, double b")});
    EXPECT_EQ(CPP_find_template_instance("max", wanted, &table), doubles);
    decl_node *other = node(DECL_LIST, nullptr, {node(DECL_NAME, "max"), node(DECL_PARAMS, "char a")});
    EXPECT_EQ(CPP_find_template_instance("max", other, &table), nullptr);
    EXPECT_EQ(CPP_find_template_instance("min", wanted, &table), nullptr);
}

} // namespace
