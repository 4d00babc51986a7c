// Type analysis of the C build through the C declaration analyser: the
// step per field, the kind table of the C model, enumeration indexes,
// array sizes and the enumeration records.
#include "analyser_setup.h"
#include "c_build.h"
#include "decl_iface.h"
#include "c_decl_internal.h"
#include "decl_ops.h"
#include "expr_parse.h"
#include "generation.h"
#include "protocol.h"
#include "sysio.h"
#include "run_program.h"
#include "trace_records.h"
#include "type_analysis_c.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace {

// Each line is declared by itself, so a type must be complete on its line and come before the
// variables that use it. struct empty is never given members, and e is extern so that it can be
// declared with that incomplete type.
const char *const declarations =
    "typedef struct { int a; char b; } pair;\n"
    "struct empty;\n"
    "union u { int i; float f; };\n"
    "enum colour { GREEN, BLUE, RED };\n"
    "int x; const int k = 1; char *text; int (*handler)(int); pair p; union u w;\n"
    "extern struct empty e;\n"
    "int T[3]; int m[2][3]; double d; unsigned short us;\n";

class TypeAnalysisC : public testing::Test {
protected:
    // The declarations are made once and shared by all the tests of the suite. A test that changes
    // shared state therefore has to put it back.
    static void SetUpTestSuite()
    {
        ut_c_build_install();
        analyser_setup();
        // One declaration line at a time, as a script's native code.
        std::istringstream in(declarations);
        for (std::string line; std::getline(in, line);) {
            char *text = nullptr;
            decl_ops().prepro(line.c_str(), "defs.h", 1, &text);
            ASSERT_NE(text, nullptr);
            decl_ops().declare(text, "", "defs.h", 1);
            mem_free(text);
        }
    }

    // What one call produced: the variable it named, the type found for that name, whether it was
    // the last call, and the options as the call left them.
    struct step {
        std::string variable;
        type_kind kind;
        std::string french;
        int32_t done;
        value_options options;
    };
    // The calls of one VAR statement on a name, with the statement's INIT.
    std::vector<step> steps(const char *name, const char *init, int32_t &structure, std::string &messages)
    {
        std::vector<step> out;
        // The statement stays unchanged as the model for every call, while counter carries the
        // position in the type from one call to the next.
        var_statement statement;
        statement.options.init_text = init;
        int32_t counter = 0;
        structure = 0;
        testing::internal::CaptureStderr();
        // The limit keeps a walk that never reports its end from looping for ever. The longest
        // walk expected here takes two calls.
        for (int32_t n = 0; n < 20; ++n) {
            std::string variable;
            int32_t is_const = 0, generate = 0;
            // Each call receives its own copy, because it replaces the initial text by the part
            // meant for one field: "{1, 'c'}" becomes "1" for p.a.
            var_statement copy = statement;
            const int32_t done = check_variable_type_c(name, variable, counter, copy, structure, generate, is_const);
            // The name just produced is analysed again to find its type. If that fails, the type
            // passed on is null, which type_text_split_c reports as a plain int.
            expr_node *tree = decl_analyse_expr_c(variable.c_str());
            type_kind kind = INCONNU;
            std::string french, c_text;
            int32_t size = 0;
            type_text_split_c(tree ? decl_c_expr_type(tree, decl_diag_callback) : nullptr, kind, french, c_text,
                              size);
            decl_free_expr(&tree);
            out.push_back({variable, kind, french, done, copy.options});
            if (done)
                break;
        }
        // Capturing must end before the return, and it gives the caller the warnings of the whole
        // walk.
        messages = testing::internal::GetCapturedStderr();
        return out;
    }
};

} // namespace

TEST_F(TypeAnalysisC, OneCallPerLeafField)
{
    int32_t structure = 0;
    std::string messages;
    std::vector<step> s = steps("x", "", structure, messages);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].variable, "x");
    EXPECT_EQ(s[0].kind, ENTIER);
    EXPECT_EQ(s[0].french, "entier");
    EXPECT_EQ(s[0].done, 1);
    // A scalar is the first and the last field at once, so both marks are set in its only call.
    EXPECT_EQ(s[0].options.field_first, 1);
    EXPECT_EQ(s[0].options.field_last, 1);
    EXPECT_EQ(structure, 0);

    // The values of the braces are handed out in field order, and only the last field reports the
    // end of the walk.
    s = steps("p", "{1, 'c'}", structure, messages);
    ASSERT_EQ(s.size(), 2u) << messages;
    EXPECT_EQ(s[0].variable, "p.a");
    EXPECT_EQ(s[0].options.init_text, "1");
    EXPECT_EQ(s[0].done, 0);
    EXPECT_EQ(s[1].variable, "p.b");
    EXPECT_EQ(s[1].options.init_text, "'c'");
    EXPECT_EQ(s[1].kind, CARACTERE);
    EXPECT_EQ(s[1].done, 1);
    EXPECT_EQ(structure, 1);

    // A structure without members: one call, whose kind is unknown, and no
    // VARNOTEST.
    s = steps("e", "", structure, messages);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].kind, INCONNU);
    EXPECT_EQ(s[0].done, 1);
    EXPECT_EQ(messages.find("VARNOTEST"), std::string::npos) << messages;

    // A union: its first member unless a value designates another.
    s = steps("w", "", structure, messages);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].variable, "w.i");
    // The name before "=>" selects the member, so f replaces the default i, and the kind becomes
    // REEL.
    s = steps("w", "{f => 1.5}", structure, messages);
    ASSERT_EQ(s.size(), 1u) << messages;
    EXPECT_EQ(s[0].variable, "w.f");
    EXPECT_EQ(s[0].kind, REEL);

    // An array: its index range and one call.
    s = steps("T", "", structure, messages);
    ASSERT_EQ(s.size(), 1u);
    // The array is kept as one range, not one call per element. The size 3 gives the indexes 0..2,
    // and the kind is that of the elements.
    EXPECT_EQ(s[0].variable, "T[0..2]");
    EXPECT_EQ(s[0].kind, ENTIER);
}

TEST_F(TypeAnalysisC, KindTableOfTheCModel)
{
    struct row {
        const char *name;
        type_kind kind;
        const char *french;
        const char *c_text;
    };
    // T is a pointer here because the bare array name is analysed. In OneCallPerLeafField the
    // indexed form T[0..2] gives ENTIER. Structures and unions have no kind of their own and leave
    // the French name empty.
    const row rows[] = {
        {"x", ENTIER, "entier", "int"},          {"us", ENTIER, "unsigned", "unsigned short"},
        {"d", REEL, "double", "double"},         {"text", CHAINE, "chaine", "char *"},
        {"handler", FUNCPOINTEUR, "pointeur", "int (*)(int)"},
        {"p", INCONNU, "", "pair"},              {"w", INCONNU, "", "union u"},
        {"T", POINTEUR, "pointeur", "int[3]"},
    };
    for (const row &r : rows) {
        expr_node *tree = decl_analyse_expr_c(r.name);
        // The starting kind differs from INCONNU, so the rows for p and w show that the function
        // really sets it.
        type_kind kind = ENTIER;
        std::string french, c_text;
        int32_t size = 0;
        type_text_split_c(decl_c_expr_type(tree, decl_diag_callback), kind, french, c_text, size);
        decl_free_expr(&tree);
        EXPECT_EQ(kind, r.kind) << r.name;
        EXPECT_EQ(french, r.french) << r.name;
        EXPECT_EQ(c_text, r.c_text) << r.name;
    }
    type_kind kind = INCONNU;
    std::string french, c_text;
    int32_t size = 0;
    // A null type falls back to int. The starting kind INCONNU proves that the fallback was
    // written.
    type_text_split_c(nullptr, kind, french, c_text, size);
    EXPECT_EQ(kind, ENTIER);
    EXPECT_EQ(french, "entier");
    EXPECT_EQ(c_text, "int");
    // Without correspondence records a character pointer is a plain one.
    generation_suppress(5);
    expr_node *tree = decl_analyse_expr_c("text");
    type_text_split_c(decl_c_expr_type(tree, decl_diag_callback), kind, french, c_text, size);
    decl_free_expr(&tree);
    generation_resume(5);
    EXPECT_EQ(kind, PTR_CHAINE);
    EXPECT_EQ(french, "ptr_chaine");
}

TEST_F(TypeAnalysisC, EnumerationIndexesAndArraySizes)
{
    std::string reference = "T[RED]";
    qualified_name_part *head = nullptr;
    int32_t replaced = 0;
    // The reference is rewritten in place. RED is the third enumerator and has the value 2, so
    // T[RED] becomes T[2], and replaced reports the change.
    reference_index_eval_c(reference, head, replaced);
    EXPECT_EQ(reference, "T[2]");
    EXPECT_EQ(replaced, 1);
    reference = "T[1]";
    reference_index_eval_c(reference, head, replaced);
    EXPECT_EQ(reference, "T[1]");
    // An index that is already a number leaves the text as it was, and replaced goes back to 0.
    EXPECT_EQ(replaced, 0);
    // Both ends of a range are converted: GREEN is 0 and BLUE is 1.
    reference = "T[GREEN..BLUE]";
    reference_index_eval_c(reference, head, replaced);
    EXPECT_EQ(reference, "T[0..1]");
    std::string size;
    // Each dimension becomes a range that ends one below its size, so m[2][3] gives 0..1 and 0..2.
    // A scalar comes back as its bare name.
    array_size_text_c("m", size);
    EXPECT_EQ(size, "m[0..1][0..2]");
    array_size_text_c("x", size);
    EXPECT_EQ(size, "x");
}

TEST_F(TypeAnalysisC, EnumerationRecordsOnce)
{
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    temp_dir dir;
    // The suite has no directory of its own, so this test changes to one by hand. It has to return
    // before dir is destroyed at the end of the scope.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ASSERT_EQ(tdc_open("t.tdc", "test", "today"), 1);
    expr_node *tree = decl_analyse_expr_c("RED");
    c_type_node *type = const_cast<c_type_node *>(decl_c_expr_type(tree, decl_diag_callback));
    decl_free_expr(&tree);
    // The enumerator's type is its enumeration, behind no typedef.
    const int32_t first = enum_records_write_c(type);
    // The second call must find the enumeration already recorded and return the same number. The
    // exact list below also shows that nothing was written twice.
    EXPECT_EQ(enum_records_write_c(type), first);
    tdc_close(0);
    ASSERT_EQ(chdir(here), 0);
    std::vector<std::string> records;
    std::istringstream in(read_file(dir.file("t.tdc")));
    // Other kinds of records are skipped; only those starting with Y belong to enumerations.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == 'Y')
            records.push_back(line);
    // The first record carries the number returned and the name of the enumeration. One record per
    // enumerator follows with its value, and "Y0 0" closes the list.
    EXPECT_EQ(records, (std::vector<std::string>{"Y" + std::to_string(first) + " colour", "Y0 GREEN", "Y1 BLUE",
                                                 "Y2 RED", "Y0 0"}));
}
