// DEFINE STRUCTURE, FIELD, INHERITE, DEFINE STUB and END DEFINE through the
// dispatcher: the fields and leaf counts each structure receives, and the
// messages of refused statements.
#include "catalogues.h"
#include "dispatch.h"
#include "generation.h"
#include "messages.h"
#include "options.h"
#include "ribbon.h"
#include "structures.h"
#include "ut_library.h"
#include "var_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Structures : public testing::Test {
protected:
    void SetUp() override
    {
        init_messages_bibli();
        ut_lib().statements = ut_statement_state{};
        ut_lib().block = ut_block_state{};
        ut_lib().definitions = ut_definition_state{};
        ut_lib().block.program_begun = 1;
        ut_lib().block.native_analysis_enabled = 0;
        language_index = 2;
        // Nothing is written: the handlers run without output files.
        generation_suppress(3);
        generation_suppress(5);
    }
    void TearDown() override
    {
        generation_resume(3);
        generation_resume(5);
        for (int32_t level = 0; level < 4; ++level)
            struct_names_release(level);
        diag_remove_temp_files();
        language_index = 2;
        ut_lib().statements = ut_statement_state{};
        ut_lib().block = ut_block_state{};
        ut_lib().definitions = ut_definition_state{};
    }
    // The messages of the lines, each dispatched in turn.
    std::string run(const std::vector<std::string> &lines, int32_t language = 3)
    {
        testing::internal::CaptureStderr();
        for (const std::string &line : lines)
            dispatch_statement(line.c_str(), language, 0, "", selections_, 0);
        return testing::internal::GetCapturedStderr();
    }
    static bool has(const std::string &messages, const std::string &part)
    {
        return messages.find(part) != std::string::npos;
    }
    static size_t count(const std::string &messages, const std::string &part)
    {
        size_t n = 0;
        for (size_t at = messages.find(part); at != std::string::npos; at = messages.find(part, at + 1))
            ++n;
        return n;
    }
    static std::vector<const struct_field *> fields(const char *structure)
    {
        std::vector<const struct_field *> out;
        const struct_name_entry *entry = struct_name_find(structure);
        for (const struct_field *f = entry ? entry->fields : nullptr; f; f = f->next)
            out.push_back(f);
        return out;
    }
    static std::string text(const struct_name_entry *entry, const ribbon_desc *desc)
    {
        return desc ? ribbon_text(desc, ut_lib().generation.level_ribbons[entry->block_level]) : "(none)";
    }
    ut_selections selections_;
};

TEST_F(Structures, AggregateWordOnlyForAda)
{
    std::string m = run({"DEFINE STRUCTURE R AGGREGATE", "FIELD A = int", "END DEFINE"}, 0);
    ASSERT_NE(struct_name_find("R"), nullptr);
    EXPECT_EQ(struct_name_find("R")->aggregate, 1);
    EXPECT_FALSE(has(m, "STXMETAIN")) << m;

    m = run({"DEFINE STRUCTURE RC AGGREGATE", "FIELD A = int", "END DEFINE"}, 3);
    ASSERT_NE(struct_name_find("RC"), nullptr);
    EXPECT_EQ(struct_name_find("RC")->aggregate, 0);
    EXPECT_TRUE(has(m, "Unknown keyword: AGGREGATE")) << m;

    // Another word after the name, and the French word in an English script.
    m = run({"DEFINE STRUCTURE RA OTHER", "DEFINE STRUCTURE RB AGREGAT"}, 0);
    EXPECT_TRUE(has(m, "Unknown keyword: OTHER")) << m;
    EXPECT_TRUE(has(m, "Unknown keyword: AGREGAT")) << m;
    EXPECT_EQ(struct_name_find("RB")->aggregate, 0);
    language_index = 0;
    m = run({"DEFINIR STRUCTURE RF AGREGAT", "CHAMP A = int", "FIN DEFINIR"}, 0);
    EXPECT_EQ(struct_name_find("RF")->aggregate, 1) << m;
}

TEST_F(Structures, FieldsAndLeafCounts)
{
    const std::string m = run({"DEFINE STRUCTURE R2", "FIELD X = int", "FIELD Y = float", "FIELD Z = char",
                               "END DEFINE", "DEFINE STRUCTURE R", "FIELD A = int", "FIELD T[1..10] = int",
                               "FIELD M[1..2][1..3] = double", "FIELD B = R2", "INHERITE R2", "INHERITE R2",
                               "END DEFINE"});
    EXPECT_EQ(m, "");
    const struct_name_entry *r2 = struct_name_find("R2");
    const struct_name_entry *r = struct_name_find("R");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r2->total_size, 3);
    // 1 + 1 + 1 + 3 + 3 + 3: an array field counts one leaf, as written.
    EXPECT_EQ(r->total_size, 12);
    const std::vector<const struct_field *> f = fields("R");
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(text(r, f[0]->name), "A");
    EXPECT_EQ(text(r, f[0]->type_name), "int");
    EXPECT_EQ(f[0]->predefined, 1);
    EXPECT_EQ(f[0]->dimensions, 0);
    EXPECT_EQ(f[0]->structure, nullptr);
    EXPECT_EQ(text(r, f[1]->name), "T[1..10]");
    EXPECT_EQ(f[1]->dimensions, 1);
    EXPECT_EQ(f[2]->dimensions, 2);
    EXPECT_EQ(f[3]->predefined, 0);
    EXPECT_EQ(f[3]->structure, r2);
    EXPECT_EQ(text(r, f[3]->type_name), "R2");
    for (size_t i : {4u, 5u}) {
        EXPECT_EQ(f[i]->name, nullptr);
        EXPECT_EQ(f[i]->structure, r2);
        EXPECT_EQ(text(r, f[i]->type_name), "R2");
    }
}

TEST_F(Structures, RefusedFieldsLeaveTheStructureAlone)
{
    struct refused {
        const char *line;
        const char *message;
    };
    const refused rows[] = {
        {"FIELD A = int", "The field A already exists"},
        {"FIELD A", "Type not found A"},
        {"FIELD C =", "Type not found C ="},
        {"FIELD D = nosuch", "Unknown type nosuch"},
        {"INHERITE NOSUCH", "Unknown type NOSUCH"},
    };
    run({"DEFINE STRUCTURE R", "FIELD A = int"});
    for (const refused &row : rows) {
        const std::string m = run({row.line});
        EXPECT_TRUE(has(m, row.message)) << row.line << "\n" << m;
        EXPECT_EQ(fields("R").size(), 1u) << row.line;
        EXPECT_EQ(struct_name_find("R")->total_size, 1) << row.line;
        EXPECT_EQ(ut_lib().block.in_define_structure, 1) << row.line;
    }
    // Inherited fields have no name: a FIELD of the same name is accepted.
    run({"DEFINE STRUCTURE Q", "FIELD A = int", "END DEFINE", "DEFINE STRUCTURE P", "INHERITE Q"});
    EXPECT_EQ(run({"FIELD A = int"}), "");
    EXPECT_EQ(fields("P").size(), 2u);
}

TEST_F(Structures, DefinitionsOpenedAndClosed)
{
    std::string m = run({"DEFINE STRUCTURE R", "END DEFINE"});
    EXPECT_TRUE(has(m, "-W-BLSTRVIDE") && has(m, "Empty STRUCTURE block R")) << m;
    m = run({"END DEFINE"});
    EXPECT_TRUE(has(m, "-E-MOTCLEABS") && has(m, "Missing keyword DEFINE")) << m;
    m = run({"FIELD A = int", "INHERITE R"});
    EXPECT_EQ(count(m, "-W-MOTCLEABS"), 2u) << m;
    EXPECT_TRUE(has(m, "Missing keyword DEFINE STRUCTURE")) << m;
    // A refused field does not count as a field of the structure.
    m = run({"DEFINE STRUCTURE E", "FIELD X = nosuch", "END DEFINE"});
    EXPECT_TRUE(has(m, "Empty STRUCTURE block E")) << m;
    // A second definition closes the first one.
    m = run({"DEFINE STRUCTURE S1", "FIELD A = int", "DEFINE STRUCTURE S2"});
    EXPECT_TRUE(has(m, "Missing keyword END DEFINE")) << m;
    EXPECT_EQ(ut_lib().definitions.current_structure, struct_name_find("S2"));
    m = run({"DEFINE STUB ST"});
    EXPECT_TRUE(has(m, "Missing keyword END DEFINE") && has(m, "Empty STRUCTURE block S2")) << m;
    EXPECT_EQ(ut_lib().block.in_define_structure, 0);
    EXPECT_EQ(ut_lib().block.in_define_stub, 1);
    EXPECT_EQ(ut_lib().definitions.current_structure, nullptr);
    // The same name again: the fields go to the structure already there.
    m = run({"END DEFINE", "DEFINE STRUCTURE S1", "FIELD B = int", "END DEFINE"});
    EXPECT_TRUE(has(m, "The structure S1 already exists")) << m;
    EXPECT_EQ(fields("S1").size(), 2u);
}

TEST_F(Structures, NamesUpperCasedForTheLanguagesThatFoldThem)
{
    // The whole text is upper-cased, the type too: a predefined type word in
    // capitals is still predefined (kept as written), a structure's name is
    // found under its upper-cased name.
    const std::string m =
        run({"DEFINE STRUCTURE inner", "INHERITE pt", "FIELD y = int", "DEFINE STRUCTURE pt", "INHERITE inner",
             "FIELD x = inner", "FIELD z = Double", "END DEFINE"},
            0);
    EXPECT_TRUE(has(m, "Unknown type PT")) << m;
    EXPECT_FALSE(has(m, "Unknown type INT")) << m;
    EXPECT_FALSE(has(m, "Unknown type DOUBLE")) << m;
    ASSERT_EQ(fields("INNER").size(), 1u);
    EXPECT_EQ(fields("INNER")[0]->predefined, 1);
    EXPECT_EQ(text(struct_name_find("INNER"), fields("INNER")[0]->type_name), "INT");
    ASSERT_NE(struct_name_find("PT"), nullptr);
    ASSERT_EQ(fields("PT").size(), 3u);
    EXPECT_EQ(text(struct_name_find("PT"), fields("PT")[1]->name), "X");
    EXPECT_EQ(text(struct_name_find("PT"), fields("PT")[1]->type_name), "INNER");
    EXPECT_EQ(fields("PT")[2]->predefined, 1);
    EXPECT_EQ(struct_name_find("PT")->total_size, 3);
    // A word that is no predefined type in any case stays unknown.
    EXPECT_TRUE(has(run({"DEFINE STRUCTURE q", "FIELD w = integral", "END DEFINE"}, 1), "Unknown type INTEGRAL"));
    EXPECT_EQ(run({"DEFINE STRUCTURE pt", "FIELD x = int", "END DEFINE"}, 6), "");
    EXPECT_NE(struct_name_find("pt"), nullptr);
}

TEST_F(Structures, StubNamesAndTails)
{
    struct stub_row {
        const char *line;
        const char *name;
        const char *tail;
    };
    const stub_row rows[] = {
        {"DEFINE STUB S", "S", ""},
        {"DEFINE STUB my-stub 5", "my_stub", "5"},
        {"DEFINE STUB S  N * 2", "S", "N * 2"},
        {"DEFINE STUB a.b-c", "a_b_c", ""},
    };
    for (const stub_row &row : rows) {
        const std::string m = run({row.line});
        EXPECT_EQ(m, "") << row.line;
        EXPECT_EQ(ut_lib().definitions.stub_name, row.name) << row.line;
        EXPECT_EQ(ut_lib().definitions.stub_tail, row.tail) << row.line;
        EXPECT_EQ(ut_lib().block.in_define_stub, 1);
        // Generation is suppressed here: END DEFINE writes nothing.
        EXPECT_EQ(run({"END DEFINE"}), "") << row.line;
        EXPECT_EQ(ut_lib().block.in_define_stub, 0);
    }
    std::string m = run({"DEFINE STUB"});
    EXPECT_TRUE(has(m, "-W-STXMETAIN") && has(m, "Unknown keyword: DEFINE STUB")) << m;
    EXPECT_EQ(ut_lib().block.in_define_stub, 0);
    ut_lib().block.in_service = 1;
    // the C++ build writes a stub where it stands: not inside a service
    m = run({"DEFINE STUB S 3"});
    EXPECT_TRUE(has(m, "-E-MUETSERVI")) << m;
    EXPECT_TRUE(ut_lib().definitions.stub_refused);
    // Languages whose declarations are not analysed have no stubs.
    ut_lib().block.in_service = 0;
    m = run({"END DEFINE", "DEFINE STUB P"}, 1);
    EXPECT_TRUE(has(m, "MOTCLEANA")) << m;
}

TEST_F(Structures, OpenInitialisationClosedFirst)
{
    ut_lib().block.in_initialisation = 1;
    ut_lib().block.native_analysis_enabled = 0;
    std::string m = run({"DEFINE STRUCTURE R"});
    EXPECT_TRUE(has(m, "Missing keyword END INITIALIZATION")) << m;
    EXPECT_EQ(ut_lib().block.in_initialisation, 0);
    EXPECT_EQ(ut_lib().block.native_analysis_enabled, 1);
    ut_lib().block.in_termination = 1;
    m = run({"DEFINE STUB S"});
    EXPECT_TRUE(has(m, "Missing keyword END TERMINATION")) << m;
    EXPECT_EQ(ut_lib().block.in_termination, 0);
}

} // namespace

// The fields the variable statements see: an inherited structure's fields in
// its place, each inheritance in turn; a structure inheriting itself is not
// entered again, so its view is finite.
TEST_F(Structures, VariableStatementsSeeInheritedFieldsInPlace)
{
    EXPECT_EQ(run({"DEFINE STRUCTURE R2", "FIELD X = int", "FIELD Y = float", "END DEFINE", "DEFINE STRUCTURE R",
                   "FIELD A = int", "FIELD T[1..10] = int", "INHERITE R2", "FIELD B = R2", "INHERITE R2",
                   "END DEFINE"}),
              "");
    structure_view view;
    structure_view_of(struct_name_find("R"), view);
    std::vector<std::string> seen;
    for (const structure_field_view &f : view.fields)
        seen.push_back(f.name + ":" + f.type_name + ":" + std::to_string(f.dimensions));
    EXPECT_EQ(seen, (std::vector<std::string>{"A:int:0", "T[1..10]:int:1", "X:int:0", "Y:float:0", "B:R2:0",
                                              "X:int:0", "Y:float:0"}));
    // 1 + 1 + 2 + 2 + 2, as the definitions counted them.
    EXPECT_EQ(structure_leaf_count(struct_name_find("R")), struct_name_find("R")->total_size);

    const std::string m = run({"DEFINE STRUCTURE P", "FIELD A = int", "INHERITE P", "FIELD C = int", "END DEFINE"});
    const struct_name_entry *p = struct_name_find("P");
    ASSERT_NE(p, nullptr) << m;
    structure_view_of(p, view);
    std::vector<std::string> names;
    for (const structure_field_view &f : view.fields)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"})) << m;
    // The inheritance left out is marked, so that its users report it.
    EXPECT_EQ(view.recursive, 1);
    structure_view_of(struct_name_find("R"), view);
    EXPECT_EQ(view.recursive, 0);
}

// The field walk of the languages that are not analysed, round by round:
// the field of each round, its type and flags, and the pieces of the
// aggregate text around its value (an aggregate structure holding an array
// field and a plain structure).
TEST_F(Structures, FieldWalkRoundByRound)
{
    EXPECT_EQ(run({"DEFINE STRUCTURE R2", "FIELD X = int", "FIELD Y = float", "END DEFINE", "DEFINE STRUCTURE E",
                   "DEFINE STRUCTURE R AGGREGATE", "FIELD A = int", "FIELD T[1..3] = int", "FIELD Z = E",
                   "FIELD B = R2", "FIELD C = int", "END DEFINE"},
                  0)
                  .find("Empty STRUCTURE block E") != std::string::npos,
              true);
    struct round {
        const char *name, *type, *prefix, *suffix;
        int32_t first, last, done;
    };
    const round rounds[] = {
        {"V.A", "INT", "(A=>", "", 1, 0, 0},
        {"V.T[1..3]", "INT", "T=>(OTHERS=>", ")", 0, 0, 0},
        {"V.B.X", "INT", "B=>(X=>", "", 0, 0, 0},
        {"V.B.Y", "FLOAT", "Y=>", ")", 0, 0, 0},
        {"V.C", "INT", "C=>", ")", 0, 1, 1},
    };
    int32_t counter = 0;
    for (const round &expected : rounds) {
        std::string type = "R", name, prefix, suffix;
        int32_t structure = 0, aggregate = 0, first = 0, last = 0;
        const int32_t done = var_structure_field_next("V", type, name, counter, structure, aggregate, first, last,
                                                      prefix, suffix, 0);
        EXPECT_EQ(name, expected.name);
        EXPECT_EQ(type, expected.type) << expected.name;
        EXPECT_EQ(prefix, expected.prefix) << expected.name;
        EXPECT_EQ(suffix, expected.suffix) << expected.name;
        EXPECT_EQ(structure, 1);
        EXPECT_EQ(aggregate, 1) << expected.name;
        EXPECT_EQ(first, expected.first) << expected.name;
        EXPECT_EQ(last, expected.last) << expected.name;
        EXPECT_EQ(done, expected.done) << expected.name;
    }
    // The last field names the whole aggregate.
    EXPECT_EQ(current_value_text(), "V");
    // A plain structure entered from a plain one opens its own aggregate
    // text only when it is an aggregate itself.
    run({"DEFINE STRUCTURE Q", "FIELD P = R2", "FIELD S = int", "END DEFINE"}, 1);
    std::vector<std::string> names;
    int32_t counter_q = 0, done = 0;
    while (!done && names.size() < 10) {
        std::string type = "Q", name, prefix, suffix;
        int32_t structure = 0, aggregate = 0, first = 0, last = 0;
        done = var_structure_field_next("W", type, name, counter_q, structure, aggregate, first, last, prefix,
                                        suffix, 1);
        names.push_back(name + ":" + type + ":" + prefix + ":" + std::to_string(aggregate));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"W.P.X:INT:(X=>:0", "W.P.Y:FLOAT:Y=>:0", "W.S:INT:S=>:0"}));
}
