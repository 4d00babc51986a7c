// Type composition of specifier words, qualifiers and declarators.
#include "model_builders.h"

#include <sstream>

namespace {

// Builds base types from specifier words and checks what CPP_compose_type makes of them, alone and
// with declarators, qualifiers and tag types. compose_words folds a text from its last word to its
// first, so each call gets one new word on the left and the composition so far on the right. The
// tests then read the payload of the resulting node, or the entries of reported() when the
// composition is refused. Composition takes its widths from the global CPP_type_sizes, so tests
// that change that table put the saved copy back.
struct compose_fixture : model_fixture {
    void TearDown() override
    {
        // Merged operands end up on the discard list of level 0, so that level is released here,
        // while the base fixture's table still stands.
        CPP_level_free_all(0, &table, 1);
        model_fixture::TearDown();
    }

    // The base type a word makes, as the declaration parser builds it.
    type_node *word(const std::string &text)
    {
        // The sign of the bit count carries the signedness: negative for signed, positive for
        // unsigned. With 8-bit characters "char" becomes -8. The last argument sets the character
        // flag.
        if (text == "char")
            return base("char", -CPP_type_sizes.char_bits, 1);
        if (text == "wchar_t")
            return base("wchar_t", -CPP_type_sizes.char_bits, 1);
        if (text == "short")
            return base("short", -CPP_type_sizes.short_bits);
        // There is no entry for "long long": its width comes from composing two "long" nodes.
        if (text == "long")
            return base("long", -CPP_type_sizes.long_bits);
        if (text == "unsigned")
            return base("unsigned", CPP_type_sizes.int_bits);
        if (text == "signed")
            return base("signed", -CPP_type_sizes.int_bits);
        if (text == "double" || text == "float")
            return floating(text.c_str());
        // "int" gets here, but so does any unlisted word. A misspelled word in a test row thus
        // becomes a signed type of int width that keeps its spelling.
        return base(text.c_str(), -CPP_type_sizes.int_bits);
    }

    // Composes the words of a specifier from right to left, each word with
    // the composition of the words after it.
    type_node *compose_words(const char *text)
    {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        // Null means that no word has been taken yet, so an empty text returns null, just as a
        // refused composition does.
        type_node *result = nullptr;
        for (auto it = words.rbegin(); it != words.rend(); ++it) {
            type_node *left = word(*it);
            // The last word is taken as it is; the others compose onto it. "long unsigned long"
            // starts as "long", becomes "unsigned long" and ends as "unsigned long long".
            result = result ? CPP_compose_type(left, result, "t.h", 7) : left;
            // Stopping here matters: with a null result the next word would count as the first one
            // and start a new type, hiding the conflict.
            if (!result)
                return nullptr;
        }
        return result;
    }
};

struct word_case {
    const char *words;
    const char *name;
    // Signed widths are negative, as in word(): -16 for "short int", 16 for "unsigned short".
    int32_t bits;
    int32_t char_flag;
};

TEST_F(compose_fixture, SpecifierWordsInAnyOrder)
{
    // The expected name has a fixed order whatever the input order: sign word, then size words,
    // then the base word. "int unsigned long long" gives "unsigned long long int". A third or
    // later "long" stays in the name but adds no width, so five of them are still 64 bits.
    const word_case cases[] = {
        {"unsigned char", "unsigned char", 8, 1},
        {"char unsigned", "unsigned char", 8, 1},
        {"signed char", "signed char", -8, 1},
        {"char signed", "signed char", -8, 1},
        {"unsigned short", "unsigned short", 16, 0},
        {"short unsigned", "unsigned short", 16, 0},
        {"short int", "short int", -16, 0},
        {"int short", "short int", -16, 0},
        {"long int", "long int", -32, 0},
        {"int long", "long int", -32, 0},
        {"unsigned long", "unsigned long", 32, 0},
        {"long unsigned", "unsigned long", 32, 0},
        {"long long", "long long", -64, 0},
        {"long long int", "long long int", -64, 0},
        {"long int long", "long long int", -64, 0},
        {"int long long", "long long int", -64, 0},
        {"unsigned long long", "unsigned long long", 64, 0},
        {"long long unsigned", "unsigned long long", 64, 0},
        {"long unsigned long", "unsigned long long", 64, 0},
        {"unsigned long long int", "unsigned long long int", 64, 0},
        {"int unsigned long long", "unsigned long long int", 64, 0},
        {"short unsigned int", "unsigned short int", 16, 0},
        {"unsigned int", "unsigned int", 32, 0},
        {"int unsigned", "unsigned int", 32, 0},
        {"signed signed", "signed signed", -32, 0},
        {"unsigned wchar_t", "unsigned wchar_t", 8, 1},
        // more words of one role than the merge keeps in place
        {"long long long long long int", "long long long long long int", -64, 0},
        {"int long long unsigned long long long", "unsigned long long long long long int", 64, 0},
    };
    for (const word_case &c : cases) {
        // Cleared for each row, so that the check for an empty list speaks of this row alone.
        reported().clear();
        type_node *type = compose_words(c.words);
        ASSERT_NE(type, nullptr) << c.words;
        const base_payload *payload = CPP_base_of(type);
        ASSERT_NE(payload, nullptr) << c.words;
        EXPECT_STREQ(payload->name, c.name) << c.words;
        // This compares pointers, not characters: a merged name must be the very atom that A()
        // returns for the same text.
        EXPECT_EQ(payload->name, A(c.name)) << c.words; // interned
        EXPECT_EQ(payload->bits, c.bits) << c.words;
        EXPECT_EQ(payload->char_flag, c.char_flag) << c.words;
        EXPECT_TRUE(reported().empty()) << c.words;
    }
}

TEST_F(compose_fixture, BothOrdersMakeTheSameType)
{
    const char *pairs[][2] = {{"unsigned long", "long unsigned"},
                              {"short unsigned", "unsigned short"},
                              {"int long", "long int"},
                              {"char unsigned", "unsigned char"}};
    for (const auto &p : pairs) {
        type_node *a = compose_words(p[0]);
        type_node *b = compose_words(p[1]);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Zero means equal. The two nodes were composed separately, so the match rests on their
        // contents and not on a shared node.
        EXPECT_EQ(CPP_compare_types(a, b), 0) << p[0];
    }
}

TEST_F(compose_fixture, SizesFollowTheSizeTable)
{
    // The size table is global, so a copy is kept to undo the changes for later tests.
    type_size_table saved = CPP_type_sizes;
    CPP_type_sizes.long_bits = 64;
    CPP_type_sizes.long_long_bits = 128;
    CPP_type_sizes.short_bits = 8;
    type_node *l = compose_words("long int");
    type_node *ll = compose_words("unsigned long long");
    type_node *s = compose_words("short int");
    // The composed nodes already hold their widths, so the table can be restored before the
    // checks.
    CPP_type_sizes = saved;
    EXPECT_EQ(CPP_base_of(l)->bits, -64);
    EXPECT_EQ(CPP_base_of(ll)->bits, 128);
    EXPECT_EQ(CPP_base_of(s)->bits, -8);
}

TEST_F(compose_fixture, WordsMetAgainFollowTheCurrentSizes)
{
    // the same pair of words under two size tables, then a conflict twice
    const type_size_table saved = CPP_type_sizes;
    // The second width differs from the first, so a result remembered from the 64-bit round would
    // fail in the 32-bit round.
    const int32_t widths[] = {64, 32};
    for (int32_t width : widths) {
        CPP_type_sizes.long_bits = width;
        type_node *l = compose_words("unsigned long");
        ASSERT_NE(CPP_base_of(l), nullptr);
        EXPECT_EQ(CPP_base_of(l)->bits, width);
        EXPECT_STREQ(CPP_base_of(l)->name, "unsigned long");
    }
    CPP_type_sizes = saved;
    // The second round shows that a refused pair is reported again when it is met again.
    for (int round = 0; round < 2; ++round) {
        reported().clear();
        EXPECT_EQ(compose_words("long short"), nullptr);
        ASSERT_EQ(reported().size(), 1u) << round;
        EXPECT_EQ(reported()[0].argument, "long short");
    }
}

struct conflict_case {
    const char *words;
    // The argument expected in the report: both words in their written order, or empty where a
    // floating type takes part.
    const char *argument;
};

TEST_F(compose_fixture, ConflictingWordsAreReported)
{
    // A repeated "unsigned" is a conflict, although the table of accepted words lets "signed
    // signed" through.
    const conflict_case cases[] = {
        {"short long", "short long"},
        {"long short", "long short"},
        {"unsigned signed", "unsigned signed"},
        {"signed unsigned", "signed unsigned"},
        {"unsigned unsigned", "unsigned unsigned"},
        {"int int", "int int"},
        {"int char", "int char"},
        {"short double", ""},
        {"int double", ""},
    };
    for (const conflict_case &c : cases) {
        reported().clear();
        EXPECT_EQ(compose_words(c.words), nullptr) << c.words;
        // Asserted rather than expected, since the next lines read the first entry.
        ASSERT_EQ(reported().size(), 1u) << c.words;
        EXPECT_EQ(reported()[0].code, "CONSTRUCT");
        EXPECT_EQ(reported()[0].level, 3);
        EXPECT_EQ(reported()[0].argument, c.argument) << c.words;
    }
}

TEST_F(compose_fixture, LongDouble)
{
    // "long" is the one word these tests see accepted beside "double"; "short double" and "int
    // double" are conflicts.
    for (const char *words : {"long double", "double long"}) {
        type_node *type = compose_words(words);
        ASSERT_NE(type, nullptr) << words;
        ASSERT_EQ(type->kind, uint32_t(TYPE_FLOAT));
        EXPECT_STREQ(CPP_float_of(type)->name, "long double");
    }
}

TEST_F(compose_fixture, SpecifiersGoDownThroughDeclarators)
{
    // int *p[3]: the declarator array of pointers, then the specifier.
    type_node *element_ptr = ptr(nullptr);
    type_node *array = arr(element_ptr, "3");
    // The declarator is the right operand and stays the result. The specifier goes down from the
    // array to the pointer and fills its empty pointee.
    type_node *result = CPP_compose_type(int_type(), array, "t.h", 1);
    ASSERT_EQ(result, array);
    EXPECT_EQ(CPP_array_of(array)->element, element_ptr);
    EXPECT_EQ(CPP_ptr_of(element_ptr)->pointee->kind, uint32_t(TYPE_BASE));

    // int (*f)(char): function result through the pointer.
    type_node *function = func(nullptr, {{"c", char_type()}});
    type_node *fptr = ptr(function);
    // Here the empty place lies two steps down: from the pointer to the function, then to its
    // result.
    result = CPP_compose_type(int_type(), fptr, "t.h", 1);
    ASSERT_EQ(result, fptr);
    EXPECT_EQ(CPP_func_of(function)->result->kind, uint32_t(TYPE_BASE));

    // int &r.
    type_node *reference = ref(nullptr);
    EXPECT_EQ(CPP_compose_type(int_type(), reference, "t.h", 1), reference);
    EXPECT_NE(CPP_ref_of(reference)->referenced, nullptr);

    // const int: the qualifier wraps the type and is marked as written after.
    type_node *c = qual("const", nullptr);
    type_node *i = int_type();
    // The qualifier had no type of its own, so it takes the left operand in and becomes the
    // result.
    EXPECT_EQ(CPP_compose_type(i, c, "t.h", 1), c);
    EXPECT_EQ(CPP_qual_of(c)->type, i);
    EXPECT_EQ(CPP_qual_of(c)->after, 1u);
    EXPECT_EQ(CPP_is_const(c), 1);
    EXPECT_TRUE(reported().empty());
}

TEST_F(compose_fixture, BareQualifiersChainWithoutLoss)
{
    type_node *c = qual("const", nullptr);
    type_node *v = qual("volatile", nullptr);
    type_node *m = qual("restrict", nullptr);
    // Neither qualifier has a type to wrap, so the right one is linked behind the left one through
    // next_spec.
    EXPECT_EQ(CPP_compose_type(c, v, "t.h", 1), c);
    EXPECT_EQ(c->next_spec, v);
    // The chain already holds v, so m must go to its end; storing it directly in c->next_spec
    // would drop v.
    EXPECT_EQ(CPP_compose_type(c, m, "t.h", 1), c);
    EXPECT_EQ(c->next_spec, v);
    EXPECT_EQ(v->next_spec, m);
}

TEST_F(compose_fixture, TagTypesAndSpecialKinds)
{
    type_node *s = aggregate(&table, TYPE_CLASS, "S", {});
    type_node *t = aggregate(&table, TYPE_CLASS, "T", {});
    // A tag type composed with itself is accepted; two different classes are a conflict with an
    // empty argument.
    EXPECT_EQ(CPP_compose_type(s, s, "t.h", 1), s);
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(CPP_compose_type(s, t, "t.h", 1), nullptr);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].code, "CONSTRUCT");
    EXPECT_EQ(reported()[0].argument, "");
    reported().clear();
    type_node *kind2 = CPP_make_type(2, nullptr, 0, nullptr);
    type_node *instance = CPP_make_type(TYPE_INSTANCE, nullptr, 0, nullptr);
    // These two kinds give null without a report, while the ellipsis below gives null with an
    // internal error at level 0.
    EXPECT_EQ(CPP_compose_type(int_type(), kind2, "t.h", 1), nullptr);
    EXPECT_EQ(CPP_compose_type(int_type(), instance, "t.h", 1), nullptr);
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(CPP_compose_type(int_type(), ellipsis(), "t.h", 1), nullptr);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].code, "ERRINTERN");
    EXPECT_EQ(reported()[0].level, 0);
    EXPECT_EQ(reported()[0].argument, "CPP_compose_type");
    type_node *only = int_type();
    // A null operand on either side yields the other operand itself, not a copy.
    EXPECT_EQ(CPP_compose_type(only, nullptr, "t.h", 1), only);
    EXPECT_EQ(CPP_compose_type(nullptr, only, "t.h", 1), only);
}

TEST_F(compose_fixture, MergedOperandsGoToTheDiscardListOnce)
{
    type_node *u = word("unsigned");
    type_node *c = word("char");
    type_node *merged = CPP_compose_type(u, c, "t.h", 1);
    ASSERT_NE(merged, nullptr);
    // The lookup gives back the node if it is on the list of level 0 and null if not. Both
    // operands must be there, but not the merged node, which the caller goes on using.
    EXPECT_EQ(CPP_level_contains(u, 0), u);
    EXPECT_EQ(CPP_level_contains(c, 0), c);
    EXPECT_EQ(CPP_level_contains(merged, 0), nullptr);
    // The specifier chains move to the merged node.
    type_node *l = word("long");
    type_node *i = word("int");
    type_node *cv = qual("const", nullptr);
    i->next_spec = cv;
    type_node *li = CPP_compose_type(l, i, "t.h", 1);
    EXPECT_EQ(li->next_spec, cv);
    // The chain must leave the discarded operand, or two nodes would lead to the same qualifier.
    EXPECT_EQ(i->next_spec, nullptr);
}

} // namespace
