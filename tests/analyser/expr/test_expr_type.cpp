// The type search, call resolution, folding of whole trees and enumerator
// values, over hand-built tables.
#include "expr_fixture.h"

#include <gtest/gtest.h>

namespace {

// A model of:
//   struct S { int a; } x;  struct S *p;  int i, j;  char c;  double f(int);
//   int arr[3];  double d;
struct typing : expr_fixture {
    // The class and the two entries are kept because tests compare the search results with them by
    // address, not just by name.
    type_node *s = nullptr;
    decl_entry *x = nullptr;
    decl_entry *f = nullptr;

    void SetUp() override
    {
        // The base fixture has to set up first, since the declarations below go into its table.
        expr_fixture::SetUp();
        s = aggregate(&table, TYPE_CLASS, "S", {{"a", int_type()}});
        x = declare(&table, REGION_ORDINARY, "x", s);
        declare(&table, REGION_ORDINARY, "p", ptr(s));
        declare(&table, REGION_ORDINARY, "i", int_type());
        declare(&table, REGION_ORDINARY, "j", int_type());
        declare(&table, REGION_ORDINARY, "c", char_type());
        // The bound is given as text, as a declaration would have it.
        declare(&table, REGION_ORDINARY, "arr", arr(int_type(), "3"));
        declare(&table, REGION_ORDINARY, "d", floating("double"));
        f = declare(&table, REGION_ORDINARY, "f", func(floating("double"), {{nullptr, int_type()}}));
    }

    // The null scope makes this a search from the global level; the position is fixed and the
    // messages go to the recorder.
    type_node *type_of(expr_node *node) { return CPP_exp_type(node, "t.pts", 7, nullptr, record_message); }
};

// Gives a type as a short text so that a table can hold the expected result. It calls itself for
// pointees and elements, so a pointer to the class S reads "pointer to class S".
std::string describe(const type_node *type)
{
    if (!type)
        return "none";
    switch (type->kind) {
    case TYPE_BASE: {
        // The sign of the width is kept: -32 is a signed int, and a plain char is "base -8 char"
        // where the unsigned one is "base 8 char".
        const base_payload *b = CPP_base_of(type);
        return "base " + std::to_string(b->bits) + (b->char_flag ? " char" : "");
    }
    case TYPE_FLOAT: return "float";
    case TYPE_POINTER: return "pointer to " + describe(CPP_ptr_of(type)->pointee);
    case TYPE_ARRAY: return "array of " + describe(CPP_array_of(type)->element);
    case TYPE_CLASS: return std::string("class ") + str_or_empty(CPP_payload_name(type));
    case TYPE_TYPEDEF: return std::string("typedef ") + str_or_empty(CPP_payload_name(type));
    // Kinds without a branch of their own are still told apart by their number; the enumeration
    // test relies on this with "kind 5".
    default: return "kind " + std::to_string(type->kind);
    }
}

struct type_case {
    const char *text;
    const char *type;
    const char *messages;
    const char *argument; // of the first message, when given
};

TEST_F(typing, TypesOfExpressions)
{
    // A message and a type do not exclude each other: "~1.5" reports its operand and still yields
    // the floating type, while "i|1.5" reports and yields none. "-p" complains but stays a
    // pointer. An undeclared function counts as returning int, so "g(1)" has a type and is silent.
    // Character operands are promoted, so "c*c" is an int. When the branches of a conditional
    // differ, the first one gives the type. A brace list is a class without a name, hence the
    // trailing blank.
    const type_case cases[] = {
        {"x.a", "base -32", "", nullptr},
        {"x->a", "none", "NOPOSTRUC", ""},
        {"p.a", "none", "POINSTRUC", ""},
        {"p->a", "base -32", "", nullptr},
        {"(*p).a", "base -32", "", nullptr},
        {"x.b", "none", "CHAMPINCO", "b"},
        {"i.a", "none", "INVCHASTR", ""},
        {"f(1)", "float", "", nullptr},
        {"g(1)", "base -32", "", nullptr},
        {"~1.5", "float", "OPERENTIE", "\"~\""},
        {"~i", "base -32", "", nullptr},
        {"!x", "base -32", "OPERSCALA", "\"!\""},
        {"!p", "base -32", "", nullptr},
        {"-p", "pointer to class S", "OPERARITH", " \"-\" "},
        {"-d", "float", "", nullptr},
        {"i/j", "base -32", "", nullptr},
        {"i/d", "float", "", nullptr},
        {"i%j", "base -32", "", nullptr},
        {"i<j", "base -32", "", nullptr},
        {"i<<j", "base -32", "", nullptr},
        {"i+d", "float", "", nullptr},
        {"p+1", "pointer to class S", "", nullptr},
        {"1+p", "pointer to class S", "", nullptr},
        {"p-1", "pointer to class S", "", nullptr},
        {"p-p", "base -32", "", nullptr},
        {"c+1", "base -32", "", nullptr},
        {"c*c", "base -32", "", nullptr},
        {"i|1.5", "none", "OPERENTIE", "\"|\""},
        {"d&i", "none", "OPERENTIE", "\"&\""},
        {"i^j", "base -32", "", nullptr},
        {"u", "none", "IDENTIINC", "u"},
        {"true", "base -8", "", nullptr},
        {"1", "base -32", "", nullptr},
        {"'a'", "base 8 char", "", nullptr},
        {"1.5", "float", "", nullptr},
        {"\"ab\"", "pointer to base -8 char", "", nullptr},
        {"L\"ab\"", "pointer to base -32", "", nullptr},
        {"arr[1]", "base -32", "", nullptr},
        {"p[0]", "class S", "", nullptr},
        {"i[1]", "none", "NONTABLEA", ""},
        {"*p", "class S", "", nullptr},
        {"*arr", "base -32", "", nullptr},
        {"*i", "none", "NONPOINTE", ""},
        {"&i", "pointer to base -32", "", nullptr},
        {"(i)", "base -32", "", nullptr},
        {"(unsigned char)x", "base 8 char", "", nullptr},
        {"i ? x : i", "class S", "TYPESDIFF", ""},
        {"i ? j : 2", "base -32", "", nullptr},
        {"{1, 2}", "class ", "", nullptr},
        {"S()", "class S", "", nullptr},
        {"sizeof(x)", "base -32", "", nullptr},
        {"::i", "base -32", "", nullptr},
        {"this", "none", "", nullptr},
    };
    for (const type_case &c : cases) {
        reported().clear();
        tree_owner tree(analyse(c.text));
        // Parsing can report on its own, so the list is emptied again and what remains comes from
        // the type search alone.
        reported().clear();
        EXPECT_EQ(describe(type_of(tree.node)), c.type) << c.text;
        EXPECT_EQ(codes(), c.messages) << c.text;
        // A null argument in the table means that the argument of the message is not compared.
        if (c.argument && !reported().empty()) {
            EXPECT_EQ(reported()[0].argument, c.argument) << c.text;
        }
    }
}

TEST_F(typing, NamesAreLinkedToTheirEntries)
{
    tree_owner tree(analyse("x.a"));
    ASSERT_EQ(tree->kind, EXPR_MEMBER);
    // Linking is a side effect of the type search, so it has to run before the entries are looked
    // at.
    type_of(tree.node);
    EXPECT_EQ(tree->a->symbol_entry, x);
    // The member name is found in the class, not in the table, so there is no entry to link.
    EXPECT_EQ(tree->b->symbol_entry, nullptr);
    tree_owner paren(analyse("(x)"));
    type_of(paren.node);
    // Parentheses take over the entry of what they enclose, so a caller need not unwrap them.
    EXPECT_EQ(paren->symbol_entry, x);
}

TEST_F(typing, CallsSetTheLastCalledFunction)
{
    tree_owner call(analyse("f(1)"));
    // Cleared first, so that the value checked below must come from this search.
    last_called_function = nullptr;
    type_of(call.node);
    EXPECT_EQ(last_called_function, f->symbol->type);
    // The call node takes the entry found for its callee.
    EXPECT_EQ(call->symbol_entry, call->a->symbol_entry);

    // A leftover type is planted here; the undeclared g has to replace it with null, or the caller
    // would see a function that was not called.
    last_called_function = int_type();
    tree_owner undeclared(analyse("g(1)"));
    reported().clear();
    EXPECT_EQ(describe(type_of(undeclared.node)), "base -32");
    EXPECT_EQ(last_called_function, nullptr);
    EXPECT_EQ(codes(), ""); // the callee's search is silent

    // A call no declaration takes is no call of a function its arguments
    // call.
    tree_owner nested(analyse("g(f(1))"));
    // Typing the argument f(1) sets the global on the way, so the outer call has to clear it after
    // its arguments are done. The reverse case below must end with f, although the undeclared g is
    // searched inside it.
    type_of(nested.node);
    EXPECT_EQ(last_called_function, nullptr);
    tree_owner inner(analyse("f(g(1))"));
    type_of(inner.node);
    EXPECT_EQ(last_called_function, f->symbol->type);
}

TEST_F(typing, OverloadsChooseTheExactMatch)
{
    // The long version is declared first and could take the argument by conversion. The constant 1
    // is a 32-bit int, so the second declaration fits exactly and must win over the order. The
    // return types differ, so the result type shows which one was chosen.
    declare(&table, REGION_ORDINARY, "h", func(floating("float"), {{nullptr, base("long", -64)}}));
    decl_entry *exact = declare(&table, REGION_ORDINARY, "h", func(char_type(), {{nullptr, int_type()}}));
    tree_owner call(analyse("h(1)"));
    EXPECT_EQ(describe(type_of(call.node)), "base -8 char");
    EXPECT_EQ(last_called_function, exact->symbol->type);
    EXPECT_EQ(CPP_resolve_call(call->a, &table, call->first_arg, "t.pts", 7, nullptr), exact->symbol);
}

TEST_F(typing, CallsWithoutArgumentsMatchVoidParameterLists)
{
    // The list holds one parameter of type void, which stands for no parameters; the call's
    // argument list is null, and the two must match.
    decl_entry *v = declare(&table, REGION_ORDINARY, "v", func(int_type(), {{nullptr, void_type()}}));
    tree_owner call(analyse("v()"));
    EXPECT_EQ(CPP_resolve_call(call->a, &table, call->first_arg, "t.pts", 7, nullptr), v->symbol);
    // A callee without a name, here a constant in parentheses, can name no function, so the result
    // is null and not an error.
    tree_owner none(analyse("(1)"));
    EXPECT_EQ(CPP_resolve_call(none.node, &table, nullptr, "t.pts", 7, nullptr), nullptr);
}

TEST_F(typing, MemberFunctionsAreFoundInTheClassAndOutwards)
{
    type_node *k = aggregate(&table, TYPE_CLASS, "K", {{"m", func(int_type(), {{nullptr, int_type()}})}});
    // The inner class is owned by K and has no members of its own, so a search that starts in it
    // finds m one step outwards.
    type_node *inner = aggregate(&table, TYPE_CLASS, "In", {}, {1, k});
    const class_qualifier in_inner{1, inner};
    tree_owner call(analyse("m(1)"));
    symbol_rec *found = CPP_resolve_call(call->a, &table, call->first_arg, "t.pts", 7, &in_inner);
    ASSERT_NE(found, nullptr);
    // The owner shows that the symbol comes from the enclosing class and not from the scope the
    // search began in.
    EXPECT_EQ(found->owner.scope_type, k);
    // A file-level function is found after the enclosing classes.
    tree_owner outer(analyse("f(1)"));
    EXPECT_EQ(CPP_resolve_call(outer->a, &table, outer->first_arg, "t.pts", 7, &in_inner), f->symbol);
}

TEST_F(typing, FoldingWholeTrees)
{
    // The values are given as texts, 3 and -3, and nothing here evaluates them; the folding has to
    // do that when it first needs one.
    enumerator_rec *a = CPP_make_enumerator(A("A"), init_value_make(0, "3"), nullptr, nullptr);
    enumerator_rec *m = CPP_make_enumerator(A("M"), init_value_make(0, "-3"), nullptr, a);
    // The make call sets only the link back to A, so the forward link is added by hand.
    a->next = m;
    type_node *e = CPP_make_type(TYPE_ENUM, CPP_make_enum_payload(A("E"), 2, a, m), 0, nullptr);
    declare(&table, REGION_ENUMERATORS, "A", e);
    declare(&table, REGION_ENUMERATORS, "M", e);
    struct fold_case {
        const char *text;
        const char *value; // nullptr: no fold
        int32_t width;
    };
    // "5-M" is 5 - (-3) = 8. In "A ? A : 0" the condition is 3, not zero, so the second operand is
    // taken; "i ? 1 : 2" cannot be decided, as i is a variable. A cast to an integer type cuts
    // towards zero, so 3.7 gives 3 and -3.7 gives -3, and the result has the width of the cast
    // type.
    const fold_case cases[] = {
        {"A+1", "4", -32},
        {"5-M", "8", -32},
        {"-M", "3", -32},
        {"(A)", "3", -32},
        {"A ? A : 0", "3", -32},
        {"i ? 1 : 2", nullptr, 0},
        {"i+1", nullptr, 0},
        {"(signed char)3.7", "3", -8},
        {"(signed char)-3.7", "-3", -8},
        {"(int)7", "7", -32},
        {"x.a", nullptr, 0},
    };
    for (const fold_case &c : cases) {
        tree_owner tree(analyse(c.text));
        // The folded tree belongs to the caller and is released apart from the one it was made
        // from.
        tree_owner folded(CPP_fold_expr(tree.node, nullptr, "t.pts", 7));
        if (!c.value) {
            // No fold can mean null or a tree that is still not an integer constant; either is
            // accepted.
            if (folded.node) {
                EXPECT_NE(folded->kind, EXPR_INT) << c.text;
            }
            continue;
        }
        ASSERT_NE(folded.node, nullptr) << c.text;
        EXPECT_EQ(value_of(folded.node), c.value) << c.text;
        EXPECT_EQ(folded->width, c.width) << c.text;
    }
    tree_owner cast(analyse("(signed char)3.7"));
    tree_owner folded(CPP_fold_expr(cast.node, nullptr, "t.pts", 7));
    // The cast to a character type also sets the character flag, so the constant will image in
    // quotes.
    EXPECT_EQ(folded->is_char, 1u);
    tree_owner to_double(analyse("(double)3"));
    tree_owner real(CPP_fold_expr(to_double.node, nullptr, "t.pts", 7));
    ASSERT_NE(real.node, nullptr);
    EXPECT_EQ(real->kind, EXPR_FLOAT);
    EXPECT_EQ(CPP_fold_expr(nullptr, nullptr, nullptr, 0), nullptr);
    // Folding A above evaluated the enumeration on demand and marked it done, so the work is not
    // repeated for M.
    EXPECT_EQ(CPP_enum_of(e)->values_done, 1u);
    tree_owner name(analyse("i"));
    // An expression that cannot be folded comes back as a tree of its own, with the same image.
    tree_owner same(CPP_fold_expr(name.node, nullptr, "t.pts", 7));
    EXPECT_EQ(image_of(same.node), "i");
}

struct enumerator_spec {
    const char *name;
    const char *text; // nullptr: no value text
};

// Builds an enumeration without a name from the given pairs, in order. A missing text becomes a
// null value, which is how an enumerator that counts on from its predecessor is stored.
type_node *enumeration(symbol_table *table, std::initializer_list<enumerator_spec> specs)
{
    enumerator_rec *first = nullptr;
    enumerator_rec *last = nullptr;
    uint32_t count = 0;
    for (const enumerator_spec &spec : specs) {
        enumerator_rec *e =
            CPP_make_enumerator(A(spec.name), spec.text ? init_value_make(0, spec.text) : nullptr, nullptr, last);
        // Each record is made with its link back; the link forward can be set only now that the
        // next one exists.
        if (last)
            last->next = e;
        else
            first = e;
        last = e;
        ++count;
    }
    type_node *type = CPP_make_type(TYPE_ENUM, CPP_make_enum_payload(nullptr, count, first, last), 0, nullptr);
    // Declared in a second pass, because the type that the names share is made only after the list
    // is complete.
    for (const enumerator_spec &spec : specs)
        declare(table, REGION_ENUMERATORS, spec.name, type);
    return type;
}

// Joins the values in order, known ones as numbers and the others as their text in quotes, so one
// comparison shows both which values were found and what the rest were turned into.
std::string values(const type_node *type)
{
    std::string out;
    for (const enumerator_rec *e = CPP_enum_of(type)->first; e; e = e->next) {
        if (!out.empty())
            out += ", ";
        if (e->value_known) {
            char text[PINT_IMAGE_SIZE];
            pint_image(e->value, 1, 0, text);
            out += text;
        } else {
            char text[200];
            init_value_image(e->value_text, text, sizeof text);
            out += std::string("'") + text + "'";
        }
    }
    return out;
}

TEST_F(typing, EnumeratorValues)
{
    // Without a text the first enumerator is 0 and a later one is the previous plus one, so the 5
    // is followed by 6.
    type_node *counted = enumeration(&table, {{"E0", nullptr}, {"E5", "5"}, {"E6", nullptr}});
    CPP_eval_enumerators(counted, nullptr, "t.h", 1);
    EXPECT_EQ(values(counted), "0, 5, 6");
    // X is not declared, so P0 keeps its text, and the ones behind it get texts that count on from
    // it instead of numbers.
    type_node *pending = enumeration(&table, {{"P0", "X"}, {"P1", nullptr}, {"P2", nullptr}});
    CPP_eval_enumerators(pending, nullptr, "t.h", 1);
    EXPECT_EQ(values(pending), "'X', 'X+1', 'X+1+1'");
    // The operators here bind more loosely than +, so the text is put in parentheses before the 1
    // is added: "a|b+1" would mean a|(b+1). "X+1" above needs none.
    type_node *low = enumeration(&table, {{"L0", "a|b"}, {"L1", nullptr}, {"L2", "L0 == 2 ? 7 : 8"}, {"L3", nullptr}});
    CPP_eval_enumerators(low, nullptr, "t.h", 1);
    EXPECT_EQ(values(low), "'a|b', '(a|b)+1', 'L0 == 2 ? 7 : 8', '(L0 == 2 ? 7 : 8)+1'");
    // A text may use earlier enumerators of its own enumeration: F1 is 8 + 1 = 9, F2 is 9 * 2 =
    // 18, and F3 counts on to 19.
    type_node *folded = enumeration(&table, {{"F0", "1 << 3"}, {"F1", nullptr}, {"F2", "F1 * 2"}, {"F3", nullptr}});
    CPP_eval_enumerators(folded, nullptr, "t.h", 1);
    EXPECT_EQ(values(folded), "8, 9, 18, 19");
    type_node *negative = enumeration(&table, {{"N0", "-2"}, {"N1", nullptr}, {"N2", nullptr}});
    CPP_eval_enumerators(negative, nullptr, "t.h", 1);
    EXPECT_EQ(values(negative), "-2, -1, 0");
    // Values that refer to each other end without a value, and without
    // an endless walk.
    type_node *one = enumeration(&table, {{"C1", "C2+1"}});
    type_node *two = enumeration(&table, {{"C2", "C1+1"}});
    // Evaluating the first one needs C2, whose value needs C1 again. The walk has to notice that
    // and leave both with their texts.
    CPP_eval_enumerators(one, nullptr, "t.h", 1);
    EXPECT_EQ(values(one), "'C2+1'");
    EXPECT_EQ(values(two), "'C1+1'");
    // The shortest such circle is a value that names itself; its successor then counts on from the
    // text.
    type_node *self = enumeration(&table, {{"S0", "S0"}, {"S1", nullptr}});
    CPP_eval_enumerators(self, nullptr, "t.h", 1);
    EXPECT_EQ(values(self), "'S0', 'S0+1'");
    // Null and a type that is no enumeration are accepted and have no effect.
    CPP_eval_enumerators(nullptr, nullptr, "t.h", 1);
    CPP_eval_enumerators(int_type(), nullptr, "t.h", 1);
}

} // namespace

namespace {

TEST_F(typing, TheGrammarAsksTheTypeSearch)
{
    // A pointer to char makes the "+" a string concatenation. The parser has to ask for operand
    // types while it builds the node, as the token is the same as for a sum.
    declare(&table, REGION_ORDINARY, "text", ptr(char_type()));
    tree_owner concat(analyse("text + x"));
    ASSERT_EQ(concat->kind, EXPR_BINARY);
    EXPECT_EQ(concat->op, BOP_CONCAT);
    tree_owner literal(analyse("\"ab\" + i"));
    EXPECT_EQ(literal->op, BOP_CONCAT);
    tree_owner sum(analyse("i + j"));
    EXPECT_EQ(sum->op, BOP_ADD);
    tree_owner size(analyse("sizeof(i)"));
    // The operand's type is known, so the parser replaces the sizeof by a constant: 4 bytes for
    // the 32-bit int, and 1 for the char below.
    EXPECT_EQ(value_of(size.node), "4");
    tree_owner size_c(analyse("sizeof c"));
    EXPECT_EQ(value_of(size_c.node), "1");
    tree_owner aggregate_size(analyse("sizeof(x)"));
    // The size of a class is not worked out, so the operator node stays in the tree.
    ASSERT_EQ(aggregate_size->kind, EXPR_UNARY);
    EXPECT_EQ(aggregate_size->op, UOP_SIZEOF);
    // The probes report nothing of their own.
    EXPECT_EQ(codes(), "");
}

TEST_F(typing, EnumerationsAreIntegral)
{
    enumerator_rec *red = CPP_make_enumerator(A("RED"), nullptr, nullptr, nullptr);
    type_node *colour = CPP_make_type(TYPE_ENUM, CPP_make_enum_payload(A("colour"), 1, red, red), 0, nullptr);
    declare(&table, REGION_ENUMERATORS, "RED", colour);
    declare(&table, REGION_ORDINARY, "paint", colour);
    // The complement keeps the enumeration type, shown as its kind number, while a binary operator
    // turns it into int. The enumerator itself has type int, not the type of its enumeration.
    const type_case cases[] = {
        {"~paint", "kind 5", "", nullptr},
        {"paint | 1", "base -32", "", nullptr},
        {"paint + 1", "base -32", "", nullptr},
        {"RED", "base -32", "", nullptr},
        // An enumerator visible from the member scope has the int type.
        {"x.RED", "base -32", "", nullptr},
    };
    for (const type_case &c : cases) {
        tree_owner tree(analyse(c.text));
        reported().clear();
        EXPECT_EQ(describe(type_of(tree.node)), c.type) << c.text;
        EXPECT_EQ(codes(), c.messages) << c.text;
    }
}

TEST_F(typing, NamespaceMembersThroughTheQualifiedName)
{
    // A namespace as a class type of key 3 whose members the table holds.
    type_node *ns = aggregate(&table, TYPE_CLASS, "N", {});
    // The key is what makes the class type count as a namespace in these tests.
    CPP_class_of(ns)->key = 3;
    // The member is an entry of the table with the namespace as its owner, unlike the field a of
    // S, which is held in the class itself; the two qualified names below therefore take different
    // paths.
    declare(&table, REGION_ORDINARY, "n", floating("double"), {1, ns});
    tree_owner tree(analyse("N::n"));
    ASSERT_EQ(tree->kind, EXPR_QUALIFIED);
    EXPECT_EQ(describe(type_of(tree.node)), "float");
    tree_owner member(analyse("S::a"));
    EXPECT_EQ(describe(type_of(member.node)), "base -32");
    tree_owner missing(analyse("S::zz"));
    reported().clear();
    EXPECT_EQ(describe(type_of(missing.node)), "none");
    // The class is known, so the message is about a missing member, not about an unknown
    // identifier.
    EXPECT_EQ(codes(), "CHAMPINCO");
}

// Using-declarations: the pair of the text as written and the declared
// name (the last name of the text).
void using_pair(const char *text, const char *name)
{
    CPP_add_alias(A(text), tdef(name, nullptr));
}

TEST_F(typing, UsingDeclarationsResolveThroughTheirTexts)
{
    type_node *ns = aggregate(&table, TYPE_CLASS, "N", {});
    CPP_class_of(ns)->key = 3;
    declare(&table, REGION_ORDINARY, "v", floating("double"), {1, ns});
    // The text keeps its blanks, as the pair is stored the way the declaration was written; the
    // search has to parse it again to find N's v.
    using_pair("N :: v", "v");
    tree_owner member(analyse("v"));
    reported().clear();
    EXPECT_EQ(describe(type_of(member.node)), "float");
    EXPECT_EQ(codes(), "");
    // «using ::i;» declares i itself: the search ends at i's declaration.
    using_pair(":: i", "i");
    // The same declaration is added twice, since repeating one must not turn the search into a
    // circle.
    using_pair(":: i", "i");
    tree_owner self(analyse("i"));
    EXPECT_EQ(describe(type_of(self.node)), "base -32");
    EXPECT_EQ(self->symbol_entry, CPP_find_symbol("i", &table, nullptr));
    EXPECT_EQ(codes(), "");
    // Two names declared through each other end the search too.
    using_pair("q1", "q2");
    using_pair("q2", "q1");
    // Looking for q1 leads to q2 and back to q1. The search ends as for an unknown name, with one
    // message and no internal error.
    tree_owner cycle(analyse("q1"));
    reported().clear();
    EXPECT_EQ(describe(type_of(cycle.node)), "none");
    EXPECT_EQ(codes(), "IDENTIINC");
}

// A chain of using-declarations n1 -> n0, n2 -> n1, ... over a declared n0.
void alias_chain(int links)
{
    // Each step declares the next name through the previous one, so resolving n3 goes over n2 and
    // n1 to n0, and looking up the last name costs as many steps as there are links.
    for (int k = 1; k <= links; ++k)
        using_pair(("n" + std::to_string(k - 1)).c_str(), ("n" + std::to_string(k)).c_str());
}

TEST_F(typing, AnAliasChainAtTheLimitResolves)
{
    declare(&table, REGION_ORDINARY, "n0", char_type());
    // 64 links are still allowed, so n64 reaches the declared char and nothing is reported.
    alias_chain(64);
    tree_owner tree(analyse("n64"));
    reported().clear();
    EXPECT_EQ(describe(type_of(tree.node)), "base -8 char");
    EXPECT_EQ(codes(), "");
}

TEST_F(typing, AnAliasChainPastTheLimitStopsWithAMessage)
{
    declare(&table, REGION_ORDINARY, "n0", char_type());
    // One link more and the search gives up before it reaches n0. The internal error comes first,
    // then the usual message that the name is unknown.
    alias_chain(65);
    tree_owner tree(analyse("n65"));
    reported().clear();
    EXPECT_EQ(describe(type_of(tree.node)), "none");
    EXPECT_EQ(codes(), "ERRINTERN IDENTIINC");
    ASSERT_FALSE(reported().empty());
    EXPECT_EQ(reported()[0].argument, "namespace alias chain too long");
    // The next search starts afresh.
    tree_owner again(analyse("n64"));
    reported().clear();
    EXPECT_EQ(describe(type_of(again.node)), "base -8 char");
    EXPECT_EQ(codes(), "");
}

// Using-declarations written inside a namespace: the cell joins the
// namespace's own alias list.
type_node *name_space(symbol_table *table, const char *name)
{
    type_node *ns = aggregate(table, TYPE_CLASS, name, {});
    CPP_class_of(ns)->key = 3;
    return ns;
}

// The pair is first added to the global list and then moved, because the helper can add to that
// list alone. It relies on the new cell being at the head.
void using_pair_in(type_node *ns, const char *text, const char *name)
{
    using_pair(text, name);
    alias_cell *cell = CPP_global_aliases;
    // The global list has to be advanced before the cell's link is overwritten, or the rest of
    // that list would be lost.
    CPP_global_aliases = cell->next;
    cell->next = ns->alias_list;
    ns->alias_list = cell;
}

TEST_F(typing, AQualifiedNameTakesWhatTheNamespaceUsingDeclares)
{
    declare(&table, REGION_ORDINARY, "g", floating("double"));
    type_node *n = name_space(&table, "N");
    // N holds no g itself; its using-declaration leads to the function-level name at file scope,
    // and the entry is linked to the second operand of the qualified name.
    using_pair_in(n, ":: g", "g");
    tree_owner tree(analyse("N::g"));
    reported().clear();
    EXPECT_EQ(describe(type_of(tree.node)), "float");
    EXPECT_EQ(tree->b->symbol_entry, CPP_find_symbol("g", &table, nullptr));
    EXPECT_EQ(codes(), "");
    // A name the namespace neither holds nor declares stays unknown, and
    // many cells of one name are each tried once.
    for (int k = 0; k < 3000; ++k)
        using_pair_in(n, "N :: h", "h");
    // Each of the 3000 cells names N::h again, so a search that entered the cells anew at every
    // level would not end in reasonable time. One message for the missing member is all that may
    // remain.
    tree_owner missing(analyse("N::h"));
    reported().clear();
    EXPECT_EQ(describe(type_of(missing.node)), "none");
    EXPECT_EQ(codes(), "CHAMPINCO");
    // A using-directive of the namespace lends it the other one's members.
    type_node *m = name_space(&table, "M");
    declare(&table, REGION_ORDINARY, "k", char_type(), {1, m});
    type_node *o = name_space(&table, "O");
    // The directive is taken off the head of the global list and made the only one of O. Its own
    // link is cleared last, after the global list has been moved on through it.
    CPP_add_using(m);
    o->using_list = CPP_global_using;
    CPP_global_using = o->using_list->next;
    o->using_list->next = nullptr;
    tree_owner lent(analyse("O::k"));
    reported().clear();
    // O has no k, so the type comes from M through the directive.
    EXPECT_EQ(describe(type_of(lent.node)), "base -8 char");
    EXPECT_EQ(codes(), "");
}

// Namespaces Q0 .. Qn, Q0 holding x and each Qk declaring «using
// Q(k-1)::x;»: Qn::x resolves through n nested using-declarations.
void qualified_chain(symbol_table *table, int links)
{
    // Q0 is the only one that really holds x, so a lookup that succeeds must have gone down the
    // whole chain.
    type_node *first = name_space(table, "Q0");
    declare(table, REGION_ORDINARY, "x", char_type(), {1, first});
    for (int k = 1; k <= links; ++k)
        using_pair_in(name_space(table, ("Q" + std::to_string(k)).c_str()),
                      ("Q" + std::to_string(k - 1) + " :: x").c_str(), "x");
}

TEST_F(typing, AQualifiedAliasChainIsBoundedLikeAnUnqualifiedOne)
{
    // One set of 65 serves both sides of the limit: Q64::x goes through 64 nested declarations and
    // resolves, Q65::x needs one more and fails. The second message is the one for a missing
    // member, since the name is qualified.
    qualified_chain(&table, 65);
    tree_owner at_limit(analyse("Q64::x"));
    reported().clear();
    EXPECT_EQ(describe(type_of(at_limit.node)), "base -8 char");
    EXPECT_EQ(codes(), "");
    tree_owner past(analyse("Q65::x"));
    reported().clear();
    EXPECT_EQ(describe(type_of(past.node)), "none");
    EXPECT_EQ(codes(), "ERRINTERN CHAMPINCO");
    ASSERT_FALSE(reported().empty());
    EXPECT_EQ(reported()[0].argument, "namespace alias chain too long");
}

TEST_F(typing, ManyUsingDeclarationsOfOneNameAreTriedOnce)
{
    // Each failing text would otherwise be tried again inside every other.
    for (int k = 0; k < 3000; ++k)
        using_pair(":: y", "y");
    // These texts are whole expressions that contain y again, so typing one starts another search
    // for the same name. A cell already being tried has to be skipped; otherwise the 30 texts
    // would multiply at each level.
    for (int k = 0; k < 30; ++k)
        using_pair(("w" + std::to_string(k) + " + y").c_str(), "y");
    tree_owner tree(analyse("y"));
    reported().clear();
    EXPECT_EQ(describe(type_of(tree.node)), "none");
    // A single message also shows that the search did not run into the depth limit, which would
    // have added an internal error.
    EXPECT_EQ(codes(), "IDENTIINC");
}

} // namespace
