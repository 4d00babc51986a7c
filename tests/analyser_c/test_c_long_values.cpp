// The C declaration analyser on values longer than any buffer and on C99's
// truth type: an enumerator's initializer is folded whole whatever its
// length, or refused with a message when it nests too deeply; `_Bool` is
// an unsigned integral type of a char's size.
#include "c_analyser.h"
#include "c_expr.h"
#include "c_print.h"
#include "c_table_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> &messages = c_table_messages;
constexpr auto record = c_table_record;

class CLongValues : public c_table_test {
protected:
    // The enumerator's value once its enumeration is evaluated; computed
    // tells whether it was.
    int64_t value_of(const char *name, bool &computed)
    {
        c_type_node *type = nullptr;
        c_enumerator *e = C_find_enumerator(name, &table, &type);
        computed = false;
        if (!e)
            return 0;
        C_select_table(&table);
        C_eval_enumerators(type, nullptr, "t.c", 1);
        e = C_find_enumerator(name, &table, &type);
        computed = e->computed != 0;
        int32_t v = 0;
        pint_to_int(v, e->value);
        return v;
    }
};

// "1+10+10+..." of n terms.
std::string sum_text(int terms)
{
    std::string text = "1";
    for (int i = 1; i < terms; ++i)
        text += "+10";
    return text;
}

} // namespace

// 1,400 terms make a text of about 4,200 bytes; the value is 1 + 10 * 1,399,
// and the next enumerator follows it.
TEST_F(CLongValues, EnumeratorInitializerFoldedWhole)
{
    for (const int terms : {1365, 1366, 1400, 5000}) {
        C_table_free(&table);
        C_table_init(&table);
        messages.clear();
        analyse("enum { A = " + sum_text(terms) + ", B };\n");
        bool computed = false;
        EXPECT_EQ(value_of("A", computed), 1 + 10 * (terms - 1)) << terms;
        EXPECT_TRUE(computed) << terms;
        EXPECT_EQ(value_of("B", computed), 2 + 10 * (terms - 1)) << terms;
        EXPECT_TRUE(messages.empty()) << terms << " " << messages.front();
    }
}

// A sum of enumerators is folded through the names, one level a term: at
// the depth limit of 2,000 levels the value, one past it a message and no
// value (never a value cut short).
TEST_F(CLongValues, EnumeratorSumAtTheDepthLimit)
{
    struct row {
        int terms;
        bool folded;
    };
    for (const row r : {row{1999, true}, row{2003, false}}) {
        C_table_free(&table);
        C_table_init(&table);
        messages.clear();
        std::string sum = "X";
        for (int i = 1; i < r.terms; ++i)
            sum += "+X";
        analyse("enum { X = 1 };\nenum { A = " + sum + " };\n");
        bool computed = false;
        const int64_t a = value_of("A", computed);
        EXPECT_EQ(computed, r.folded) << r.terms;
        if (r.folded) {
            EXPECT_EQ(a, r.terms);
            EXPECT_TRUE(messages.empty()) << r.terms << " " << messages.front();
        } else {
            ASSERT_FALSE(messages.empty()) << r.terms;
            EXPECT_EQ(messages.front().rfind("EXPERRONE ", 0), 0u) << messages.front();
        }
    }
}

// _Bool is an unsigned integral type of a char's size, as gcc's C99 has it;
// `bool` stays an identifier unless <stdbool.h> makes it _Bool.
TEST_F(CLongValues, BoolIsUnsignedIntegral)
{
    analyse("extern _Bool vb; const _Bool cb = 1; _Bool *pb; typedef int bool; bool ib;\n");
    EXPECT_TRUE(messages.empty()) << messages.front();
    for (const char *name : {"vb", "cb", "pb"}) {
        c_decl_entry *cell = C_find_symbol(name, &table, "");
        ASSERT_NE(cell, nullptr) << name;
        const c_type_node *t = C_strip(cell->symbol->type);
        if (t && t->kind == C_POINTER)
            t = C_strip(C_pointer_of(t)->pointee);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_EQ(t->kind, uint32_t(C_INTEGRAL)) << name;
        const base_payload *b = C_base_of(t);
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->name, "_Bool");
        EXPECT_EQ(b->bits, 8) << name;
        EXPECT_EQ(b->char_flag, 0);
    }
}

// A binary operator the folding does not know is a fault of the analyser
// (ERRINTERN), never folded as another operator.
TEST_F(CLongValues, UnknownOperatorIsAnInternalError)
{
    analyse("enum { X = 3 };\n");
    C_select_table(&table);
    expr_node *tree = C_exp_analyse("X-X", "t.c", 1, record);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->kind, int32_t(EXPR_BINARY));
    expr_node *folded = C_fold_expr(tree, nullptr, "t.c", 1);
    ASSERT_NE(folded, nullptr);
    int32_t value = -1;
    pint_to_int(value, folded->value);
    EXPECT_EQ(value, 0);
    C_CPP_expr_free(&folded);
    EXPECT_TRUE(messages.empty()) << messages.front();
    tree->op = 99;
    folded = C_fold_expr(tree, nullptr, "t.c", 1);
    EXPECT_EQ(folded, nullptr);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().rfind("ERRINTERN ", 0), 0u) << messages.front();
    C_CPP_expr_free(&folded);
    C_CPP_expr_free(&tree);
}
