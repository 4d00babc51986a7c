// Long expression texts the parser keeps: past the length at which a joined
// text grows outside the atom table, the kept text is the interned atom of
// the whole text and no growing text is left behind.
#include "decl_actions.h"
#include "decl_analysis.h"
#include "model_builders.h"

#include <string>

namespace {

// Parses declarations with very long values and checks that the stored text is complete and
// interned, for a function's default argument and for a template parameter's default. Each round
// builds a source text, runs it through CPP_analyse_text into the fixture's table, and looks both
// values up again by name. TearDown frees the level 1 data and clears current_symbol_table before
// the base fixture is torn down.
struct kept_texts : model_fixture {
    void TearDown() override
    {
        CPP_level_free_all(1, &table, 0);
        current_symbol_table = nullptr;
        model_fixture::TearDown();
    }
};

// «1+1+...+1» of `length` characters (odd).
std::string sum_text(size_t length)
{
    std::string text = "1";
    // Each step adds two characters, so only odd lengths are met exactly: 255 is "1" and 127 times
    // "+1".
    while (text.size() + 2 <= length)
        text += "+1";
    return text;
}

} // namespace

TEST_F(kept_texts, LongDefaultArgumentsAndTemplateValuesComeBackAsAtoms)
{
    for (const size_t length : {size_t(255), size_t(257), size_t(4001)}) {
        SCOPED_TRACE(length);
        const std::string value = sum_text(length);
        ASSERT_EQ(value.size(), length);
        // All rounds share one table, so the names carry the length (f255, B255) to keep them from
        // meeting as redeclarations.
        const std::string f_name = "f" + std::to_string(length);
        const std::string b_name = "B" + std::to_string(length);
        const std::string text = "int " + f_name + "(int a, int b = " + value + ");\ntemplate <int N = " + value +
                                 "> struct " + b_name + " { int b[N]; };\n";
        CPP_analyse_text(text.c_str(), &table, "", "t.h", 1, record_message, 0, 0);
        EXPECT_TRUE(reported().empty()) << reported()[0].code;
        EXPECT_EQ(act_growing_text_count(), 0u);

        const decl_entry *f = CPP_find_symbol(f_name.c_str(), &table, nullptr);
        ASSERT_TRUE(f && f->symbol);
        const func_payload *function = CPP_func_of(f->symbol->type);
        ASSERT_TRUE(function && function->signature && function->signature->last_param);
        const symbol_rec *b = function->signature->last_param->symbol;
        ASSERT_TRUE(b && b->init);
        // Interning equal text gives the same atom, so equal pointers prove both that the text is
        // whole and that it is interned.
        EXPECT_EQ(b->init->text, atom_intern(value.c_str()));

        const decl_entry *tag = CPP_find_tag(b_name.c_str(), &table, TYPE_TEMPLATE, nullptr);
        ASSERT_TRUE(tag && tag->symbol);
        const template_payload *payload = CPP_template_of(tag->symbol->type);
        ASSERT_TRUE(payload && payload->first_param && payload->first_param->symbol);
        const init_value_tree *n = payload->first_param->symbol->init;
        ASSERT_TRUE(n);
        EXPECT_EQ(n->text, atom_intern(value.c_str()));
    }
}
