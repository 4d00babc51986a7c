// Generation flags, IF and SIMUL, the target run time, the structure-name
// registry and the pending code.
#include "analyser_setup.h"
#include "generation.h"
#include "sysio.h"
#include "decl_iface.h"
#include "messages.h"
#include "run_program.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

// Holds the names the last define_macros call defined, so that the next call knows what to
// undefine. The static lives as long as the process, just like the preprocessor's macro table, so
// the two stay in step across tests.
std::set<std::string> &defined_macros()
{
    static std::set<std::string> names;
    return names;
}

// Makes exactly these names the macros the preprocessor knows.
void define_macros(std::initializer_list<const char *> names)
{
    // The preprocessor keeps its state between tests, so it is set up once per process, on the
    // first call.
    static bool started = false;
    if (!started) {
        decl_init_preprocessor(2, nullptr, nullptr);
        started = true;
    }
    std::string text;
    // The #undef lines have to come before the new #define lines in the same text. With B defined
    // before and {"A", "B"} asked for, the text is "#undef B", "#define A 1", "#define B 1"; the
    // other order would leave B undefined.
    for (const std::string &n : defined_macros())
        text += "#undef " + n + "\n";
    defined_macros().clear();
    for (const char *n : names) {
        defined_macros().insert(n);
        text += "#define " + std::string(n) + " 1\n";
    }
    char *out = nullptr;
    // Only the effect on the macro table is wanted. The text that comes out is released unread.
    decl_prepro_text(text.c_str(), 0, "", 0, &out);
    mem_free(out);
}

// Runs the statements and returns what they wrote on the standard error.
template <class F> std::string messages_of(F statements)
{
    // GoogleTest allows one capture of the standard error at a time, so the statements passed in
    // must not start one themselves.
    testing::internal::CaptureStderr();
    statements();
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(GenerationFlags, EachFlagAndTheCorrespondenceSwitch)
{
    // Flags 0 to 4 each switch generation off on their own and leave tdc_enabled() alone; only
    // flag 4 also makes if_suppressed() true. Each turn resumes its flag, so the check at the top
    // of the next turn also shows that the resume worked.
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(generation_enabled());
        generation_suppress(i);
        EXPECT_FALSE(generation_enabled()) << i;
        EXPECT_TRUE(tdc_enabled());
        EXPECT_EQ(if_suppressed(), i == 4);
        generation_resume(i);
    }
    // Flag 5 is the reverse case: it turns tdc_enabled() off and leaves generation on.
    generation_suppress(5);
    EXPECT_TRUE(generation_enabled());
    EXPECT_FALSE(tdc_enabled());
    generation_resume(5);
    EXPECT_TRUE(tdc_enabled());
}

TEST(Conditions, AnyTrueAlternative)
{
    define_macros({"B"});
    // A is not defined but B is, and one defined name in the comma list is enough. The blank after
    // the comma is not part of the name.
    gene_si("A, B");
    EXPECT_TRUE(generation_enabled());
    gene_finsi();
    gene_si(" A ,C");
    EXPECT_FALSE(generation_enabled());
    gene_sinon();
    EXPECT_TRUE(generation_enabled());
    gene_finsi();
    EXPECT_TRUE(generation_enabled());
    // Undefines B, so the same name that made the first condition true now makes it false.
    define_macros({});
    gene_si("B");
    EXPECT_FALSE(generation_enabled());
    gene_finsi();
}

// An alternative that is no identifier never reaches the preprocessor: it
// is false with a warning, and the others are still asked.
TEST(Conditions, AlternativesThatAreNoMacroNames)
{
    define_macros({"B"});
    // Each row gives the condition text, whether generation is on after it, and whether SIALTNOID
    // must be reported. "B, A\n#define A" gives no warning because B is already true before the
    // malformed alternative is reached. An empty alternative, as in ", B", is passed over
    // silently, and "_B1" is a proper identifier that is merely undefined.
    const struct {
        const char *text;
        bool enabled;
        bool warned;
    } cases[] = {
        {"B\n#define A", false, true},
        {"A\n#define A, B", true, true},
        {"B, A\n#define A", true, false},
        {"1", false, true},
        {"A B", false, true},
        {"defined(B)", false, true},
        {"9B, B", true, true},
        {", B", true, false},
        {"_B1", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        const std::string err = messages_of([&] { gene_si(c.text); });
        EXPECT_EQ(generation_enabled(), c.enabled) << c.text;
        EXPECT_EQ(err.find("SIALTNOID") != std::string::npos, c.warned) << c.text << err;
        // Closes the level inside the loop; a level left open by a false row would keep generation
        // off for the rows after it.
        gene_finsi();
    }
    // Several rows carry a "#define A" after a line feed. A is still undefined here, so none of
    // those lines was carried out as a directive.
    EXPECT_EQ(macro_is_defined("A"), 0);
}

TEST(Macros, DefinedAndDefaultDefinitions)
{
    define_macros({"B"});
    EXPECT_EQ(macro_is_defined(""), 0);
    EXPECT_EQ(macro_is_defined("B"), 1);
    EXPECT_EQ(macro_is_defined("UT_DEFAULTED"), 0);
    // This name does not go through define_macros, so it is not in defined_macros() and a later
    // define_macros call does not remove it. It therefore has to be a name no other test relies
    // on.
    macro_define_default("UT_DEFAULTED", "7");
    EXPECT_EQ(macro_is_defined("UT_DEFAULTED"), 1);
    // A defined macro keeps its value.
    macro_define_default("UT_DEFAULTED", "8");
    char *out = nullptr;
    // Reads the macro's value by expanding its name. The line directives are stripped from the
    // result, which leaves the bare value: "7" from the first default, not "8" from the second.
    decl_prepro_text("UT_DEFAULTED\n", 0, "", 0, &out);
    std::string image;
    strip_line_directives(out, image);
    mem_free(out);
    EXPECT_EQ(image, "7");
}

TEST(Conditions, NestedInFalseBranch)
{
    define_macros({"B"});
    gene_si("A");                  // false
    EXPECT_FALSE(generation_enabled());
    // B is defined, but the level around it is false, and an inner level cannot switch generation
    // back on, neither in its first branch nor in its ELSE.
    gene_si("B");                  // true, inside a false branch
    EXPECT_FALSE(generation_enabled());
    gene_sinon();
    EXPECT_FALSE(generation_enabled());
    gene_finsi();
    EXPECT_FALSE(generation_enabled());
    // The inner level is closed by now, so this ELSE belongs to the condition on A. A is
    // undefined, which makes the ELSE branch the one that generates.
    gene_sinon();                  // the outer ELSE
    EXPECT_TRUE(generation_enabled());
    gene_finsi();
    EXPECT_TRUE(generation_enabled());
}

TEST(Conditions, UnmatchedElseAndEndif)
{
    define_macros({"A", "B"});
    // No level is open, so both statements are refused with a message, and generation stays as it
    // was.
    EXPECT_NE(messages_of([] { gene_sinon(); }).find("TROPSINON"), std::string::npos);
    EXPECT_NE(messages_of([] { gene_finsi(); }).find("TROPFINSI"), std::string::npos);
    EXPECT_TRUE(generation_enabled());
    // One ELSE per level.
    gene_si("A");
    EXPECT_EQ(messages_of([] { gene_sinon(); }), "");
    EXPECT_FALSE(generation_enabled());
    // The second ELSE of a single level is refused and does not turn the branch: generation stays
    // off, as the first ELSE left it.
    EXPECT_NE(messages_of([] { gene_sinon(); }).find("TROPSINON"), std::string::npos);
    EXPECT_FALSE(generation_enabled());
    gene_finsi();
    EXPECT_TRUE(generation_enabled());
    // Two open levels: the ELSE statements are counted against the levels.
    // Two in a row both apply to the inner level, each turning its branch;
    // a third is one too many. The inner level's ENDIF takes both away, and
    // the outer level's own ELSE is then accepted.
    gene_si("A");
    gene_si("B");
    gene_sinon();
    EXPECT_FALSE(generation_enabled());
    EXPECT_EQ(messages_of([] { gene_sinon(); }), "");
    EXPECT_TRUE(generation_enabled());
    // Two levels are open and two ELSE statements have been counted, so the limit is reached. The
    // next one is reported, and the branch stays on as the second ELSE left it.
    EXPECT_EQ(ut_lib().generation.else_count, 2);
    EXPECT_NE(messages_of([] { gene_sinon(); }).find("TROPSINON"), std::string::npos);
    EXPECT_TRUE(generation_enabled());
    gene_finsi();
    EXPECT_TRUE(generation_enabled());
    EXPECT_EQ(ut_lib().generation.else_count, 0);
    // The count is back at 0 with one level open, so this ELSE is within the limit. A is true,
    // hence its ELSE branch is off.
    EXPECT_EQ(messages_of([] { gene_sinon(); }), "");
    EXPECT_FALSE(generation_enabled());
    gene_finsi();
    EXPECT_TRUE(generation_enabled());
    EXPECT_EQ(ut_lib().generation.else_count, 0);
}

TEST(Conditions, SimulBothWays)
{
    // With 1 the first branch is off and the ELSE branch on; with 0, further down, it is the other
    // way round. The ELSE is given the same value as the SIMUL it belongs to.
    gene_simul(1);
    EXPECT_FALSE(generation_enabled());
    gene_sinon_simul(1);
    EXPECT_TRUE(generation_enabled());
    gene_fsimul();
    EXPECT_TRUE(generation_enabled());
    EXPECT_EQ(ut_lib().block.in_simul, 0);

    gene_simul(0);
    EXPECT_TRUE(generation_enabled());
    // A SIMUL inside an open SIMUL is reported as MOTDOUBLE, and so is a second ELSE below. The
    // block stays open in both cases, and a single gene_fsimul closes it.
    EXPECT_NE(messages_of([] { gene_simul(0); }).find("MOTDOUBLE"), std::string::npos);
    gene_sinon_simul(0);
    EXPECT_FALSE(generation_enabled());
    EXPECT_NE(messages_of([] { gene_sinon_simul(0); }).find("MOTDOUBLE"), std::string::npos);
    gene_fsimul();
    EXPECT_TRUE(generation_enabled());

    // With no SIMUL open, its ELSE and its end are both reported as MOTCLEABS, and generation
    // stays on.
    EXPECT_NE(messages_of([] { gene_sinon_simul(0); }).find("MOTCLEABS"), std::string::npos);
    EXPECT_NE(messages_of([] { gene_fsimul(); }).find("MOTCLEABS"), std::string::npos);
    EXPECT_TRUE(generation_enabled());
}

TEST(Selection, UpperCasedAndMarked)
{
    name_node *list = nullptr;
    names_insert_sorted("ALPHA", &list);
    names_insert_sorted("BETA", &list);
    // The lower-case argument finds the upper-case entry. The find also sets the used mark on that
    // entry, which is list->next because BETA sorts after ALPHA.
    EXPECT_EQ(selection_contains("beta", list), 1);
    EXPECT_EQ(list->next->used, 1);
    EXPECT_EQ(selection_contains("gamma", list), 0);
    // An empty or null name is accepted as an argument and is simply not found.
    EXPECT_EQ(selection_contains("", list), 0);
    EXPECT_EQ(selection_contains(nullptr, list), 0);
    names_free(&list);
}

TEST(StructureNames, RegistryInTextOrder)
{
    struct_name_entry *first = struct_name_register("POINT", 1);
    struct_name_register("AREA", 2);
    struct_name_register("ZONE", 1);
    struct_name_entry *again = nullptr;
    // A name may be registered once, whatever the level: the second POINT asks for level 2, is
    // reported, and gets the entry already made at level 1.
    EXPECT_NE(messages_of([&] { again = struct_name_register("POINT", 2); }).find("DUPSTRNAM"), std::string::npos);
    EXPECT_EQ(again, first);
    std::vector<std::string> names;
    for (struct_name_entry *e = ut_lib().generation.struct_names; e; e = e->next)
        names.push_back(struct_name_text(e));
    EXPECT_EQ(names, (std::vector<std::string>{"AREA", "POINT", "ZONE"}));
    EXPECT_EQ(struct_name_find("ZONE")->block_level, 1);
    EXPECT_EQ(struct_name_find("MISSING"), nullptr);

    // The last argument is the size added to the structure's total, 8 + 4 = 12. Fields are kept in
    // the order they are appended, so the one with 6 dimensions comes second.
    struct_field_append(struct_field{nullptr, nullptr, 1, 2, nullptr, nullptr}, first, 8);
    struct_field_append(struct_field{nullptr, nullptr, 0, 6, nullptr, nullptr}, first, 4);
    EXPECT_EQ(first->total_size, 12);
    ASSERT_NE(first->fields, nullptr);
    EXPECT_EQ(first->fields->next->dimensions, 6);

    // Releases the names of level 1, POINT and ZONE, and empties that level's ribbon. AREA, at
    // level 2, stays. The pointers first and again refer to a level 1 entry and are not used after
    // this.
    struct_names_release(1);
    EXPECT_EQ(struct_name_find("POINT"), nullptr);
    EXPECT_NE(struct_name_find("AREA"), nullptr);
    EXPECT_EQ(ut_lib().generation.level_ribbons[1]->total_length, 0);
    EXPECT_NE(messages_of([] { struct_name_register("", 0); }).find("STRUCTNOM"), std::string::npos);
}

TEST(PendingCode, KeepsScriptLines)
{
    set_current_line(10);
    pending_code_append("--x");
    set_current_line(14);
    pending_code_append("int y;");
    ASSERT_NE(pending_code_text(), nullptr);
    EXPECT_EQ(std::string(pending_code_text()), " --x\n\n\n\nint y;");
    EXPECT_EQ(pending_code_first_line(), 10);
    set_current_line(12);   // an earlier line adds no line feed
    pending_code_append(" z");
    EXPECT_EQ(std::string(pending_code_text()), " --x\n\n\n\nint y; z");
    // Text appended while generation is suppressed is dropped, not kept for later.
    generation_suppress(2);
    pending_code_append("lost");
    generation_resume(2);
    EXPECT_EQ(std::string(pending_code_text()), " --x\n\n\n\nint y; z");
    pending_code_free();
    EXPECT_EQ(pending_code_text(), nullptr);
}

namespace {

void clear_runtime_environment()
{
    // The environment belongs to the whole process, so values set by one test would otherwise
    // steer the next one's choice of run time.
    for (const char *v : {"XVUTGT", "XVLTGT", "ORLIMCINC", "ORLIMCSGBD", "ORLIMCPPINC"})
        unsetenv(v);
}

std::string with_runtime_header(const temp_dir &dir, const char *header)
{
    mkdir(dir.file("lib").c_str(), 0700);
    dir.write(std::string("lib/") + header, "/* run time */\n");
    return dir.path();
}

} // namespace

TEST(TargetRuntime, HeaderFromTheDirectory)
{
    clear_runtime_environment();
    temp_dir dir;
    const std::string root = with_runtime_header(dir, "TP.h");
    // Both variables are set and XVLTGT names a directory that does not exist. The empty message
    // and the path found show that XVUTGT is taken first.
    setenv("XVUTGT", root.c_str(), 1);
    setenv("XVLTGT", "/nonexistent", 1);
    EXPECT_EQ(messages_of([] { select_target_runtime(); }), "");
    EXPECT_EQ(ut_lib().generation.runtime_include, "\"" + root + "/lib/TP.h\"");
    EXPECT_FALSE(ut_lib().generation.stamp.empty());
    // With short names the directory is left out of the include name. The setting outlives the
    // test, so it is put back to 0 below.
    ut_set_short_names(1);
    select_target_runtime();
    EXPECT_EQ(ut_lib().generation.runtime_include, "\"TP.h\"");
    ut_set_short_names(0);

    // XVLTGT when XVUTGT is not set; pallit.h when TP.h is missing.
    temp_dir other;
    const std::string second = with_runtime_header(other, "pallit.h");
    unsetenv("XVUTGT");
    setenv("XVLTGT", second.c_str(), 1);
    select_target_runtime();
    EXPECT_EQ(ut_lib().generation.runtime_include, "\"" + second + "/lib/pallit.h\"");
    // The segment configuration sits in the directory itself, not under lib, and its path carries
    // no quotes.
    EXPECT_EQ(ut_lib().generation.segment_config_path, second + "/orlim.segment.cnf");

    // Each of these variables replaces one include name and is put between double quotes.
    // ORLIMCPPINC wins although the directory in XVLTGT still holds pallit.h.
    setenv("ORLIMCPPINC", "mine.h", 1);
    setenv("ORLIMCINC", "c.h", 1);
    setenv("ORLIMCSGBD", "db.h", 1);
    select_target_runtime();
    EXPECT_EQ(ut_lib().generation.runtime_include, "\"mine.h\"");
    EXPECT_EQ(ut_lib().generation.c_include, "\"c.h\"");
    EXPECT_EQ(ut_lib().generation.runtime_names[RT_C_DATABASE], "\"db.h\"");
}

TEST(TargetRuntime, NoHeaderAndUnfitPaths)
{
    clear_runtime_environment();
    // With no directory given, the message comes out and the defaults stand in: the bare "TP.h",
    // and /usr/orlim for the paths.
    std::string err = messages_of([] { select_target_runtime(); });
    EXPECT_NE(err.find("BADRUNTIM"), std::string::npos);
    EXPECT_EQ(ut_lib().generation.runtime_include, "\"TP.h\"");
    EXPECT_EQ(ut_lib().generation.segment_config_path, "/usr/orlim/orlim.segment.cnf");

    // A directory holding a double quote or a line end cannot be named in an
    // include line, even when the header is there.
    for (const char *bad : {"q\"x", "line\nend"}) {
        temp_dir dir;
        const std::string root = dir.file(bad);
        mkdir(root.c_str(), 0700);
        mkdir((root + "/lib").c_str(), 0700);
        // The header really is written, so a refusal can only come from the character in the path.
        // The whole directory is then given up: the Pascal name also falls back to /usr/orlim.
        dir.write(std::string(bad) + "/lib/TP.h", "\n");
        setenv("XVUTGT", root.c_str(), 1);
        err = messages_of([] { select_target_runtime(); });
        EXPECT_NE(err.find("BADRUNTIM"), std::string::npos) << bad;
        EXPECT_EQ(ut_lib().generation.runtime_include, "\"TP.h\"");
        EXPECT_EQ(ut_lib().generation.runtime_names[RT_PASCAL], "/usr/orlim/orlimpasinc");
    }
    unsetenv("XVUTGT");
    // The same rule holds for the override: a name with a double quote in it is not used, and
    // "TP.h" stands in.
    setenv("ORLIMCPPINC", "a\"b", 1);
    err = messages_of([] { select_target_runtime(); });
    EXPECT_NE(err.find("BADRUNTIM"), std::string::npos);
    EXPECT_EQ(ut_lib().generation.runtime_include, "\"TP.h\"");
}

TEST(TargetRuntime, IncludeNamesByVariant)
{
    clear_runtime_environment();
    setenv("XVUTGT", "/opt/rt", 1);
    // Rows follow the RT_ numbering and columns the naming variant. A new RT_ value needs its row
    // at the matching place, and the bound 11 in the loop below has to grow with it.
    const char *const table[11][5] = {
        {"orlimplm186inc", "xvplm186.inc", "xvplm186.inc", "orlim$plm186$inc", "xvplm186.inc"},
        {"orlimplm386inc", "xvplm386.inc", "xvplm386.inc", "orlim$plm386$inc", "xvplm386.inc"},
        {"orlimpasinc", "xvpas.inc", "xvpas.inc", "orlim$pas$inc", "xvpas.inc"},
        {"orlimmo2inc", "xvmo2.inc", "xvmo2.inc", "orlim$mo2$inc", "xvmo2.inc"},
        {"orlimcsgbd", "xvc.sgbd", "xvc.sgbd", "orlim$c$sgbd", "xvc.sgbd"},
        {"orlimasm186.mac", "xv186.mac", "xv186.mac", "orlim$asm186$mac", "xv186.mac"},
        {"orlimasm186hp.mac", "xv186hp.mac", "xv186hp.mac", "orlim$asm186hp$mac", "xv186hp.mac"},
        {"orlimasm386.mac", "xv386.mac", "xv386.mac", "orlim$asm386$mac", "xv386.mac"},
        {"orlimasmtms370.mac", "xvtms370.mac", "xvtms370.mac", "orlim$asmtms370$mac", "xvtms370.mac"},
        {"orlimasm68hc11.mac", "xv68hc11.mac", "xv68hc11.mac", "orlim$asm68hc11$mac", "xv68hc11.mac"},
        {"orlimasm6805.mac", "xv6805.mac", "xv6805.mac", "orlim$asm6805$mac", "xv6805.mac"},
    };
    // Adds the quoting each language's name is stored with: single quotes for Modula-2, double
    // quotes for C with database, none for the others.
    auto expected = [](int32_t t, std::string name) {
        if (t == RT_MODULA2)
            return "'" + name + "'";
        if (t == RT_C_DATABASE)
            return "\"" + name + "\"";
        return name;
    };
    for (int32_t variant = 0; variant < 5; ++variant) {
        ut_set_naming_variant(variant);
        // Whether /opt/rt holds a header depends on the machine and does not matter here, so
        // messages are caught and thrown away.
        testing::internal::CaptureStderr();
        select_target_runtime();
        testing::internal::GetCapturedStderr();
        for (int32_t t = 0; t < 11; ++t) {
            std::string name = table[t][variant];
            // Only variant 0 puts the directory in front, and only the C-with-database name goes
            // through lib: "/opt/rt/lib/orlimcsgbd" against "/opt/rt/orlimpasinc".
            if (variant == 0)
                name = (t == RT_C_DATABASE ? "/opt/rt/lib/" : "/opt/rt/") + name;
            EXPECT_EQ(ut_lib().generation.runtime_names[t], expected(t, name)) << variant << " " << t;
        }
    }
    // Variant 0 with short names: the names alone; without a directory
    // "/usr/orlim" stands in, also for the C-with-database name.
    ut_set_naming_variant(0);
    ut_set_short_names(1);
    testing::internal::CaptureStderr();
    select_target_runtime();
    EXPECT_EQ(ut_lib().generation.runtime_names[RT_ASM6805], "orlimasm6805.mac");
    ut_set_short_names(0);
    unsetenv("XVUTGT");
    select_target_runtime();
    testing::internal::GetCapturedStderr();
    // The fallback directory is used without lib, unlike a directory taken from XVUTGT.
    EXPECT_EQ(ut_lib().generation.runtime_names[RT_C_DATABASE], "\"/usr/orlim/orlimcsgbd\"");
    EXPECT_EQ(ut_lib().generation.runtime_names[RT_MODULA2], "'/usr/orlim/orlimmo2inc'");
}
