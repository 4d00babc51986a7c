// Re-typing of variables, fields, elements and typedefs by block level, and
// what popping each level gives back.
#include "decl_fixture.h"

namespace {

// Builds one set of declarations that reach the same types by several routes, then re-types places
// in it and pops block levels to see the declared nodes come back. A test names a place by a text
// such as "ps->f", gives a type text such as "#H", and compares node pointers, because a pop must
// return the very node that stood there and not an equal one. Reading codes() also empties the
// list of messages, so an expectation on it covers the calls made since the last reading.
struct Retype : decl_fixture {
    type_node *declared_v = nullptr;
    type_node *s_type = nullptr;
    decl_entry *v = nullptr;

    void SetUp() override
    {
        decl_fixture::SetUp();
        declared_v = int_type();
        v = declare(table, REGION_ORDINARY, "v", declared_v);
        // s1, s2, ps and both members of O share this one node, so a new type for f shows through
        // all of them.
        s_type = aggregate(table, TYPE_CLASS, "S", {{"f", int_type()}, {"g", char_type()}});
        declare(table, REGION_ORDINARY, "s1", s_type);
        declare(table, REGION_ORDINARY, "s2", s_type);
        declare(table, REGION_ORDINARY, "ps", ptr(s_type));
        type_node *outer = aggregate(table, TYPE_CLASS, "O", {{"in", s_type}, {"pin", ptr(s_type)}});
        declare(table, REGION_ORDINARY, "o", outer);
        // The variable is an array of 2 arrays of 4 ints, so the int lies two element links below
        // it.
        declare(table, REGION_ORDINARY, "arr", arr(arr(int_type(), "4"), "2"));
        declare(table, REGION_ORDINARY, "p", ptr(int_type()));
        declare(table, REGION_ORDINARY, "t", tdef("myint", int_type()));
        declare(table, REGION_ORDINARY, "fn", func(floating("double"), {}));
    }

    // Walks the member cells of S at each call, so it gives the type the member has now and not
    // the declared one. A name that S lacks gives nullptr, which callers that read word1 can't
    // accept.
    type_node *member_type(const char *name)
    {
        for (member_cell *cell = CPP_class_of(s_type)->first_member; cell; cell = cell->next)
            if (std::string(cell->symbol->name) == name)
                return cell->symbol->type;
        return nullptr;
    }
};

// The result tells which operator comes first: 0 for none, 1 for "." and 2 for "->". What follows
// it is handed back unsplit, so "a.b->c" gives 1 with "a" and "b->c". A lone "-" is no operator,
// and either side may be empty.
TEST(SplitMemberAccess, FirstOperatorDecides)
{
    const struct {
        const char *text;
        int32_t result;
        const char *head;
        const char *rest;
    } cases[] = {
        {"a", 0, "a", ""},        {"", 0, "", ""},           {"a.b", 1, "a", "b"},
        {"a->b", 2, "a", "b"},    {"a.b->c", 1, "a", "b->c"}, {"a->b.c", 2, "a", "b.c"},
        {".b", 1, "", "b"},       {"a->", 2, "a", ""},       {"a-b", 0, "a-b", ""},
    };
    for (const auto &c : cases) {
        // The filler "x" shows that both outputs are written even when the expected part is empty.
        std::string head = "x", rest = "x";
        EXPECT_EQ(split_member_access(c.text, &head, &rest), c.result) << c.text;
        EXPECT_EQ(head, c.head) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
    std::string head = "kept", rest = "kept";
    // With a null text or a null output the result is 0 and the remaining strings keep what they
    // held.
    EXPECT_EQ(split_member_access(nullptr, &head, &rest), 0);
    EXPECT_EQ(split_member_access("a.b", nullptr, &rest), 0);
    EXPECT_EQ(split_member_access("a.b", &head, nullptr), 0);
    EXPECT_EQ(head, "kept");
    EXPECT_EQ(rest, "kept");
}

// A suffix without a type word makes a new node that shares the declared payload: H becomes format
// 0 in word1 and 16 becomes -16 in word2. The declared node must keep its own words (word1 is
// still 6), since the pop puts that same node back.
TEST_F(Retype, SuffixAloneKeepsTheTypeAndChangesTheFormat)
{
    decl_check_variable(0, "", "v", "#H16", "r.pts", 12);
    type_node *now = v->symbol->type;
    ASSERT_NE(now, declared_v);
    EXPECT_EQ(now->kind, TYPE_BASE);
    EXPECT_EQ(now->payload, declared_v->payload);
    EXPECT_EQ(now->word1, 0);
    EXPECT_EQ(now->word2, -16);
    EXPECT_EQ(now->word3, -1);
    EXPECT_EQ(declared_v->word1, 6);
    EXPECT_EQ(decl_block_record_count(0), 1);
    EXPECT_TRUE(codes().empty());
    decl_pop_block_declarations(0);
    EXPECT_EQ(v->symbol->type, declared_v);
    EXPECT_EQ(decl_block_record_count(0), 0);
}

TEST_F(Retype, FormatAndSizeOfTheSuffix)
{
    // The letters give formats H 0, D 1, B 2 and U 3. A word without a suffix brings its own
    // values (6 and -32 for "integer"), and a suffix replaces just what it states: "integer#H"
    // takes format 0 but keeps -32, while "unsigned#U16" takes both 3 and 16.
    const struct {
        const char *type_text;
        value_format format;
        int32_t size;
        bool own_type; // the variable keeps its type (a word that names no C type)
    } cases[] = {{"#B", 2, 0, true},        {"#U8", 3, 8, true},        {"#D16", 1, -16, true},
                 {" #H", 0, 0, true},       {"integer", 6, -32, true},  {"integer#H", 0, -32, true},
                 {"unsigned#U16", 3, 16, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type_text);
        decl_check_variable_ref(1, "", "v", c.type_text);
        EXPECT_EQ(v->symbol->type->word1, c.format);
        EXPECT_EQ(v->symbol->type->word2, c.size);
        // "unsigned" is a C type as well: the variable takes it.
        EXPECT_EQ(v->symbol->type->payload == declared_v->payload, c.own_type);
        EXPECT_EQ(v->symbol->type->kind, TYPE_BASE);
        // Popping inside the loop makes each case start from the declared type; without it the
        // second case would report a repeated format.
        decl_pop_block_declarations(1);
        EXPECT_EQ(v->symbol->type, declared_v);
    }
    EXPECT_TRUE(codes().empty());
}

// The place that is re-typed is the member of S and not the variable used to reach it. The five
// paths therefore share one record, and each call after the first reports FORMREDEF.
TEST_F(Retype, FieldOfAStructChangesForEveryVariableOfTheType)
{
    type_node *declared_f = member_type("f");
    decl_check_variable_ref(0, "", "s1.f", "#H");
    EXPECT_NE(member_type("f"), declared_f);
    EXPECT_EQ(member_type("f")->word1, 0);
    EXPECT_EQ(member_type("g")->word1, 6);
    EXPECT_TRUE(codes().empty());
    // The same place through another variable, a pointer and a nested member.
    decl_check_variable_ref(0, "", "s2.f", "#B");
    EXPECT_EQ(codes(), strings{"FORMREDEF"});
    decl_check_variable_ref(0, "", "ps->f", "#D");
    decl_check_variable_ref(0, "", "o.in.f", "#U");
    decl_check_variable_ref(0, "", "o.pin->f", "#H");
    EXPECT_EQ(codes(), (strings{"FORMREDEF", "FORMREDEF", "FORMREDEF"}));
    // The formats came in the order H, B, D, U, H, and the last one stands in spite of the
    // messages.
    EXPECT_EQ(member_type("f")->word1, 0);
    EXPECT_EQ(decl_block_record_count(0), 1);
    decl_pop_block_declarations(0);
    EXPECT_EQ(member_type("f"), declared_f);
}

TEST_F(Retype, SecondFormatInALevelWinsAndPopRestoresTheDeclaredType)
{
    decl_check_variable_ref(2, "", "v", "#H");
    decl_check_variable_ref(2, "", "v", "#B");
    EXPECT_EQ(codes(), strings{"FORMREDEF"});
    EXPECT_EQ(v->symbol->type->word1, 2);
    // The second call reuses the first one's record, which still holds the type from before the
    // level. That is why the pop skips the #H type and gives the declared one.
    EXPECT_EQ(decl_block_record_count(2), 1);
    decl_pop_block_declarations(2);
    EXPECT_EQ(v->symbol->type, declared_v);
}

// A format given again at a higher level is no repetition, so no message comes. The types stack up
// instead: declared, #H at level 0, #B at level 1, and they come off in reverse.
TEST_F(Retype, EachLevelGivesBackTheLevelBelow)
{
    decl_check_variable_ref(0, "", "v", "#H");
    type_node *level0 = v->symbol->type;
    decl_check_variable_ref(1, "", "v", "#B");
    type_node *level1 = v->symbol->type;
    EXPECT_NE(level1, level0);
    decl_pop_block_declarations(1);
    EXPECT_EQ(v->symbol->type, level0);
    decl_pop_block_declarations(0);
    EXPECT_EQ(v->symbol->type, declared_v);
    EXPECT_TRUE(codes().empty());
}

TEST_F(Retype, PopRestoresFromTheNearestLowerLevelHoldingTheplace)
{
    decl_check_variable_ref(0, "", "v", "#H");
    type_node *level0 = v->symbol->type;
    // Level 1 has no record for v, so popping level 2 must look further down and take level 0's
    // type; stopping at level 1 or going straight to the declared type would lose #H.
    decl_check_variable_ref(2, "", "v", "#B");
    decl_pop_block_declarations(2);
    EXPECT_EQ(v->symbol->type, level0);
    EXPECT_EQ(v->symbol->type->word1, 0);
    decl_pop_block_declarations(0);
    EXPECT_EQ(v->symbol->type, declared_v);

    // Levels 0, 1 and 3: popping 3 gives level 1's type.
    decl_check_variable_ref(0, "", "v", "#H");
    decl_check_variable_ref(1, "", "v", "#B");
    type_node *level1 = v->symbol->type;
    decl_check_variable_ref(3, "", "v", "#D");
    // Levels 1 and 0 both hold v here, and the search from 3 downwards has to stop at the first
    // one it meets.
    decl_pop_block_declarations(3);
    EXPECT_EQ(v->symbol->type, level1);
}

// A level's record must follow the latest type set there. If level 0 remembered its first type,
// popping level 1 would give format 0 (#H) and not the 2 of #B.
TEST_F(Retype, PopOfAHigherLevelGivesBackTheLowerLevelsSecondType)
{
    decl_check_variable_ref(0, "", "v", "#H");
    decl_check_variable_ref(0, "", "v", "#B");
    EXPECT_EQ(codes(), strings{"FORMREDEF"});
    type_node *second = v->symbol->type;
    EXPECT_EQ(second->word1, 2);
    decl_check_variable_ref(1, "", "v", "#D");
    EXPECT_NE(v->symbol->type, second);
    decl_pop_block_declarations(1);
    EXPECT_EQ(v->symbol->type, second);
    EXPECT_EQ(v->symbol->type->word1, 2);
    decl_pop_block_declarations(0);
    EXPECT_EQ(v->symbol->type, declared_v);
}

TEST_F(Retype, ElementsOfArraysAndPointers)
{
    const decl_entry *a = decl_find_symbol("arr", "");
    type_node *outer = a->symbol->type;
    type_node *inner = CPP_array_of(outer)->element;
    type_node *element = CPP_array_of(inner)->element;
    // One "[]" goes down to the innermost element, through both dimensions. The array nodes stay
    // in place and the element link of the inner array is what changes.
    decl_check_variable_ref(0, "", "arr[]", "#H");
    EXPECT_EQ(a->symbol->type, outer);
    EXPECT_EQ(CPP_array_of(outer)->element, inner);
    EXPECT_NE(CPP_array_of(inner)->element, element);
    EXPECT_EQ(CPP_array_of(inner)->element->word1, 0);
    // Two marks with blanks between them name the same place as "arr[]", hence the repeated-format
    // message.
    decl_check_variable_ref(0, "", " arr [ ] [ ] ", "#B");
    EXPECT_EQ(codes(), strings{"FORMREDEF"});

    const decl_entry *p = decl_find_symbol("p", "");
    type_node *pointer = p->symbol->type;
    type_node *pointee = CPP_ptr_of(pointer)->pointee;
    decl_check_variable_ref(0, "", "p[]", "#B");
    EXPECT_EQ(p->symbol->type, pointer);
    EXPECT_EQ(CPP_ptr_of(pointer)->pointee->word1, 2);
    // One pop undoes both the array element and the pointee, as they were changed at the same
    // level.
    decl_pop_block_declarations(0);
    EXPECT_EQ(CPP_array_of(inner)->element, element);
    EXPECT_EQ(CPP_ptr_of(pointer)->pointee, pointee);
    EXPECT_TRUE(codes().empty());
}

TEST_F(Retype, ElementMarkOnAScalarIsABadName)
{
    decl_check_variable_ref(0, "", "v[]", "#H");
    EXPECT_EQ(codes(), strings{"NOMVARINC"});
    // The re-typing goes on with the scalar itself.
    EXPECT_EQ(v->symbol->type->word1, 0);
    // Level 1 is used so that this change isn't a second format at level 0, which would add
    // FORMREDEF to the expected message.
    decl_check_variable_ref(1, "", "v]", "#B");
    EXPECT_EQ(codes(), strings{"NOMVARINC"});
    EXPECT_EQ(v->symbol->type->word1, 2);
}

// For a typedef the place is the aliased type, and for a function it is the result type. The
// typedef node itself stays, so whatever refers to it sees the new format.
TEST_F(Retype, TypedefsAndFunctionResults)
{
    const decl_entry *t = decl_find_symbol("t", "");
    type_node *alias = t->symbol->type;
    type_node *aliased = CPP_typedef_of(alias)->aliased;
    decl_check_variable_ref(0, "", "t", "#H");
    EXPECT_EQ(t->symbol->type, alias);
    EXPECT_EQ(CPP_typedef_of(alias)->aliased->word1, 0);

    const decl_entry *fn = decl_find_symbol("fn", "");
    type_node *result = CPP_func_of(fn->symbol->type)->result;
    decl_check_variable_ref(0, "", "fn", "#E");
    EXPECT_EQ(CPP_func_of(fn->symbol->type)->result->word1, 5);
    decl_pop_block_declarations(0);
    EXPECT_EQ(CPP_typedef_of(alias)->aliased, aliased);
    EXPECT_EQ(CPP_func_of(fn->symbol->type)->result, result);
}

TEST_F(Retype, WrongNamesAndTypesChangeNothing)
{
    // An operator on a plain variable, on a pointer to a non-class or on an unknown name gives
    // NOMVARINC, while a missing field further along, as in "s1.f.g", gives CHAMPINCO. A good
    // suffix does not rescue an unknown type word.
    const struct {
        const char *variable;
        const char *type_text;
        const char *code;
    } cases[] = {
        {"nothing", "#H", "IDENTINCO"},  {"s1.nofield", "#H", "CHAMPINCO"}, {"s1.f.g", "#H", "CHAMPINCO"},
        {"v.f", "#H", "NOMVARINC"},      {"p->f", "#H", "NOMVARINC"},       {"NoType.f", "#H", "NOMVARINC"},
        {"v", "nosuchtype", "TYPEINCON"}, {"v", "nosuchtype#H", "TYPEINCON"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " " + c.type_text);
        decl_check_variable_ref(0, "", c.variable, c.type_text);
        EXPECT_EQ(codes(), strings{c.code});
        // No record may remain after a refusal, or a later pop would act on a place that was not
        // changed.
        EXPECT_EQ(decl_block_record_count(0), 0);
    }
    EXPECT_EQ(v->symbol->type, declared_v);
    // A variable text that preprocesses to nothing is ignored.
    decl_check_variable_ref(0, "", "", "#H");
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(decl_block_record_count(0), 0);
}

TEST_F(Retype, MessagesCarryTheStatementsFileAndLine)
{
    decl_check_variable(0, "", "nothing", "#H", "place.pts", 31);
    EXPECT_NE(message_text().find("place.pts:31"), std::string::npos);
}

// The valid levels are 0 to 3. Each exit runs in a child process of the test, so the loop goes on
// after it. Asking for a record count outside the range is harmless and gives 0.
TEST_F(Retype, LevelsOutsideTheFourListsAreAnInternalError)
{
    for (int32_t level : {-1, 4, 1000}) {
        EXPECT_EXIT(decl_check_variable_ref(level, "", "v", "#H"), testing::ExitedWithCode(9), "") << level;
        EXPECT_EXIT(decl_pop_block_declarations(level), testing::ExitedWithCode(9), "") << level;
    }
    EXPECT_EQ(decl_block_record_count(4), 0);
    EXPECT_EQ(decl_block_record_count(-1), 0);
}

// Checks that records stay intact as their number grows. Each variable is compared with the node
// it was declared with, so a record mixed up with its neighbour would show.
TEST_F(Retype, ManyPlacesInOneLevel)
{
    std::vector<decl_entry *> entries;
    std::vector<type_node *> types;
    for (int i = 0; i < 3000; ++i) {
        types.push_back(int_type());
        entries.push_back(declare(table, REGION_ORDINARY, ("w" + std::to_string(i)).c_str(), types.back()));
    }
    for (int i = 0; i < 3000; ++i)
        decl_check_variable_ref(1, "", ("w" + std::to_string(i)).c_str(), "#H");
    EXPECT_EQ(decl_block_record_count(1), 3000);
    decl_pop_block_declarations(1);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(entries[size_t(i)]->symbol->type, types[size_t(i)]) << i;
    EXPECT_TRUE(codes().empty());
}

} // namespace
