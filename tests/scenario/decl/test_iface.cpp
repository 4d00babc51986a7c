// Set-up of the analyser, line stripping, lookups by scope, the symbols of a
// file and the message structures for the driver generator.
#include "decl_fixture.h"

#include "decl_internal.h"
#include "prepro.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {

using AnalyserSetup = decl_fixture;

std::string write_file(const std::string &name, const std::string &text)
{
    const std::string path = testing::TempDir() + name;
    // The stream is a temporary that is destroyed at the end of this statement, so the text is on
    // disk before the path is returned.
    std::ofstream(path) << text;
    return path;
}

// Whether __STDC__ is defined once the analyser is set up with the
// restriction: 1 when it is, 0 when it is not.
int stdc_after_init(int32_t restriction)
{
    // This runs in a child process of a plain TEST, without the fixture, so the atoms are set up
    // here before the analyser.
    atom_init();
    decl_init_analyser(restriction, nullptr, nullptr, nullptr);
    char *out = nullptr;
    decl_prepro("__STDC__", "", 0, &out);
    std::string stripped;
    decl_strip_lines(out, stripped);
    free(out);
    // A name that is no macro comes back unchanged from preprocessing, so any other text means
    // that __STDC__ was replaced by its value.
    return stripped != "__STDC__" ? 1 : 0;
}

TEST(AnalyserRestriction, GivesThePreprocessorItsFlags)
{
    // Each set-up runs in a fresh process: the first set-up of a run is the
    // one that decides.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only restriction 0, the K&R one, leaves __STDC__ undefined; 1 and 2 both define it.
    const struct {
        int32_t restriction;
        int stdc;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}};
    // The result travels as the exit status of the child: restriction 0 must exit with 0, the two
    // others with 1.
    for (const auto &c : cases)
        EXPECT_EXIT(_exit(stdc_after_init(c.restriction)), testing::ExitedWithCode(c.stdc), "") << c.restriction;
}

TEST_F(AnalyserSetup, DefinitionFileDefinesAndIncludeDirectoriesAreSearched)
{
    // The process id in the name keeps test programs running at the same time out of each other's
    // directory.
    const std::string dir = testing::TempDir() + "scenario_decl_incl_" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    std::ofstream(dir + "/found.h") << "#define FROM_INCLUDE_DIR 5\n";
    // found.h lies in the subdirectory and not beside the definition file, so its include line can
    // succeed only through the directory list given at set-up.
    const std::string defs = write_file("scenario_decl_defs.def", "#include \"found.h\"\n#define FROM_DEFS 3\n");
    opt_name_list define{const_cast<char *>("FROM_OPTION=7"), nullptr};
    opt_name_list incl{const_cast<char *>(dir.c_str()), nullptr};
    // The set-up below brings its own options, so the preprocessor is cleared first; the check
    // after the second reset shows that a reset drops the macros.
    decl_prepro_reset();
    // The definition file is read at set-up, through its include line.
    decl_init_analyser(2, &incl, &define, defs.c_str());
    // One macro for each way in: the definition file, a header it includes, and the option
    // "FROM_OPTION=7", whose text is what follows the equals sign.
    EXPECT_STREQ(prepro_macro_text("FROM_DEFS"), "3");
    EXPECT_STREQ(prepro_macro_text("FROM_INCLUDE_DIR"), "5");
    EXPECT_STREQ(prepro_macro_text("FROM_OPTION"), "7");
    EXPECT_TRUE(codes().empty());

    const std::string iface = write_file("scenario_decl_iface.h", "#define FROM_INTERFACE 9\n");
    opt_name_list files{const_cast<char *>(iface.c_str()), nullptr};
    decl_read_interface_files(&files);
    EXPECT_STREQ(prepro_macro_text("FROM_INTERFACE"), "9");
    EXPECT_TRUE(codes().empty());
    decl_prepro_reset();
    // A null text means that the macro is not defined, which is different from a macro with an
    // empty text.
    EXPECT_EQ(prepro_macro_text("FROM_DEFS"), nullptr);
    std::remove(defs.c_str());
    std::remove(iface.c_str());
    ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

TEST_F(AnalyserSetup, MissingInterfaceFileEndsTheRunThroughThePreprocessor)
{
    // The child must end with status 7, the same status a level 1 message gives in the diagnostics
    // test below.
    EXPECT_EXIT(decl_read_through_include("/nonexistent/scenario_decl_missing.h", ""), testing::ExitedWithCode(7), "");
}

TEST_F(AnalyserSetup, IncludeLineIsNeverBuiltFromABreakingName)
{
    // A quote or a line end in the name would close the include line early. Each must end the run
    // with status 9, the internal error, and not with the 7 of a file that cannot be opened.
    for (const char *name : {"a\".h", "a\n.h", "a\r.h"})
        EXPECT_EXIT(decl_read_through_include(name, ""), testing::ExitedWithCode(9), "") << name;
}

TEST_F(AnalyserSetup, PreprocessingAText)
{
    ASSERT_EQ(prepro_define_new("XVL_TEST_SIZE", "12"), 1);
    char *out = nullptr;
    EXPECT_EQ(decl_prepro("int a[XVL_TEST_SIZE];", "", 0, &out), 0);
    ASSERT_NE(out, nullptr);
    std::string stripped;
    strip_line_directives(out, stripped);
    // The search stops at "12" without the closing bracket, so blanks the preprocessor may put
    // after a replaced macro do not matter.
    EXPECT_NE(stripped.find("int a[12"), std::string::npos) << stripped;
    EXPECT_EQ(stripped.find("#line"), std::string::npos) << stripped;
    // The text returned through out belongs to the caller, who releases it with free.
    free(out);
}

TEST(StripLines, DirectivesLineEndsAndBlanks)
{
    const struct {
        const char *text;
        const char *stripped;
    } cases[] = {
        {"#line 1 \"a.h\"\nint x;", "int x;"},
        {"#line 1 \"a.h\"\nint\nx;\n", "int x;"},
        {"a\n#line 2 \"b.h\"\nb", "a b"},
        {" \t int x; \t", "int x;"},
        {"#line 3 \"a.h\"", ""},
        {"", ""},
        {"#lin x", "#lin x"},
        {"# line 2", "# line 2"},
        {"char *s = \"#line 4\";", "char *s = \"#line 4\";"},
        {"char c = '#'; int d;", "char c = '#'; int d;"},
        {"char *s = \"a\\\"#line\";\nint e;", "char *s = \"a\\\"#line\"; int e;"},
        {"x #line 5 \"c.h\"\ny", "x y"},
        {"int a; # x\nb", "int a; # x b"},
        {"a'b\nc", "a'b c"},
        {"ab#line 6 \"d.h\"", "ab"},
        {"x\n\n", "x"},
    };
    for (const auto &c : cases) {
        // The old content shows that the result replaces what the string held, even when the
        // result is empty.
        std::string out = "old";
        strip_line_directives(c.text, out);
        EXPECT_EQ(out, c.stripped) << c.text;
    }
    // Here the input pointer points into the output string, so the function may not clear or
    // overwrite its output before it has read all the input.
    std::string same = "#line 1 \"a.h\"\nint x;";
    strip_line_directives(same.c_str(), same);
    EXPECT_EQ(same, "int x;");
    // A null text leaves the output alone, whereas an empty text empties it.
    std::string kept = "kept";
    decl_strip_lines(nullptr, kept);
    EXPECT_EQ(kept, "kept");
}

using Lookups = decl_fixture;

TEST_F(Lookups, SymbolInExactlyTheScope)
{
    // "x" exists both in K and at file scope, "only" just in K and "g" just at file scope, so
    // every lookup below can tell the scopes apart.
    type_node *k = aggregate(table, TYPE_CLASS, "K", {{"x", int_type()}, {"only", int_type()}});
    name_scope("K", k);
    decl_entry *global = declare(table, REGION_ORDINARY, "x", floating("double"));
    declare(table, REGION_ORDINARY, "g", int_type());

    const decl_entry *member = decl_find_symbol_in("x", "K");
    ASSERT_NE(member, nullptr);
    // The owner proves that the member was found and not the global of the same name.
    EXPECT_EQ(member->symbol->owner.scope_type, k);
    EXPECT_EQ(decl_find_symbol_in("x", ""), global);
    EXPECT_EQ(decl_find_symbol_in("x", nullptr), global);
    // decl_find_symbol_in looks in the given scope alone, while decl_find_symbol goes on to the
    // file scope and so finds "g" from within K. A null scope means the same as an empty one.
    EXPECT_EQ(decl_find_symbol_in("g", "K"), nullptr);
    EXPECT_NE(decl_find_symbol("g", "K"), nullptr);
    EXPECT_EQ(decl_find_symbol_in("only", ""), nullptr);
    EXPECT_EQ(decl_find_symbol_in("nothing", "K"), nullptr);

    EXPECT_NE(decl_find_type("K", ""), nullptr);
    EXPECT_EQ(decl_find_type("x", ""), nullptr);
    const class_qualifier in_k = decl_scope_qualifier("K");
    EXPECT_EQ(in_k.in_class, 1u);
    EXPECT_EQ(in_k.scope_type, k);
    EXPECT_EQ(decl_scope_qualifier("").in_class, 0u);
    // Blanks and tabs around the name are ignored; a text of nothing but blanks finds nothing.
    EXPECT_EQ(decl_find_variable("  x \t", nullptr), global);
    EXPECT_EQ(decl_find_variable("nothing", nullptr), nullptr);
    EXPECT_EQ(decl_find_variable("  ", nullptr), nullptr);
}

TEST_F(Lookups, ContextKeepsFileScopeAndLine)
{
    decl_set_context("b.pts", "K", 42);
    EXPECT_STREQ(decl_current_file(), "b.pts");
    EXPECT_STREQ(decl_current_scope(), "K");
    EXPECT_EQ(decl_current_line(), 42u);
    EXPECT_EQ(diag_current_line(), 42u);
    // A null scope is stored as the empty string, so decl_current_scope can be compared as text
    // afterwards.
    decl_set_scope(nullptr);
    EXPECT_STREQ(decl_current_scope(), "");
    // Declaring moves file, scope and line together, and the line of the diagnostics must follow
    // the line of the declarations.
    decl_declare("int x;", "K", "f.h", 5);
    EXPECT_STREQ(decl_current_file(), "f.h");
    EXPECT_STREQ(decl_current_scope(), "K");
    EXPECT_EQ(decl_current_line(), 5u);
    EXPECT_EQ(diag_current_line(), 5u);
}

using Diagnostics = decl_fixture;

TEST_F(Diagnostics, LevelsBecomeCompilerMessagesAtTheirPlace)
{
    const int32_t errors = msg_error_count();
    const int32_t warnings = msg_warning_count();
    // Level 2 becomes an error, 3 a warning and 4 an information message; 7 gives no message, and
    // the silent callback gives none even for level 2. That is why each counter may rise by just
    // one.
    decl_diag_callback(2, "CHAMPINCO", QStringLiteral("e"), "a.h", 3);
    EXPECT_EQ(get_current_line(), 3);
    decl_diag_callback(3, "CHAMPINCO", QStringLiteral("w"), "b.h", 4);
    decl_diag_callback(4, "CHAMPINCO", QStringLiteral("i"), "c.h", 5);
    decl_diag_callback(7, "CHAMPINCO", QStringLiteral("none"), "d.h", 6);
    decl_silent_callback(2, "CHAMPINCO", QStringLiteral("silent"), "e.h", 7);
    EXPECT_EQ(msg_error_count(), errors + 1);
    EXPECT_EQ(msg_warning_count(), warnings + 1);
    const std::string text = message_text();
    EXPECT_NE(text.find("Veldra-E-CHAMPINCO,"), std::string::npos);
    EXPECT_NE(text.find("a.h:3"), std::string::npos);
    EXPECT_NE(text.find("Veldra-W-CHAMPINCO,"), std::string::npos);
    EXPECT_NE(text.find("b.h:4"), std::string::npos);
    EXPECT_NE(text.find("Veldra-I-CHAMPINCO,"), std::string::npos);
    EXPECT_EQ(text.find("d.h"), std::string::npos);
    EXPECT_EQ(text.find("e.h"), std::string::npos);
    // The two lowest levels end the process, so each runs in a child: level 0 with status 9, level
    // 1 with status 7.
    EXPECT_EXIT(decl_diag_callback(0, "ERRINTERN", QStringLiteral("x"), "f.h", 1), testing::ExitedWithCode(9), "");
    EXPECT_EXIT(decl_diag_callback(1, "IMPOUVFIC", QStringLiteral("x"), "f.h", 1), testing::ExitedWithCode(7), "");
}

TEST_F(Diagnostics, DeclarationTextOfAnUnknownNameIsAnInternalError)
{
    // An entry without a name is in the table, so the search for "nothing" has to pass over a null
    // name before it fails.
    declare(table, REGION_ORDINARY, nullptr, int_type());
    EXPECT_EXIT(
        {
            std::string out;
            decl_declaration_text("nothing", 0, out);
        },
        testing::ExitedWithCode(9), "");
}

using FileSymbols = decl_fixture;

TEST_F(FileSymbols, NonMembersDefinedInTheFile)
{
    aggregate(table, TYPE_CLASS, "S", {{"member", int_type()}});
    declare(table, REGION_ORDINARY, "plain", int_type());
    declare(table, REGION_ORDINARY, "kept", int_type(), {0, nullptr}, STORAGE_STATIC);
    declare(table, REGION_ORDINARY, "fn", func(int_type(), {}));
    declare(table, REGION_ORDINARY, "__orlim_var", int_type());
    // This symbol is defined in y.h, so it must be missing from the answer for x.h.
    symbol_rec *elsewhere = CPP_make_symbol(A("elsewhere"), int_type(), 0, nullptr, A("y.h"));
    CPP_table_append(table, REGION_ORDINARY, elsewhere);

    std::vector<decl_entry *> symbols;
    decl_symbols_of_file("x.h", symbols);
    std::vector<std::string> names;
    for (const decl_entry *entry : symbols)
        names.push_back(entry->symbol->name ? entry->symbol->name : "(tag)");
    std::sort(names.begin(), names.end());
    // The class S appears through its tag entry, whose symbol has no name. Its member and
    // "__orlim_var" are left out.
    EXPECT_EQ(names, (strings{"(tag)", "fn", "kept", "plain"}));

    // The item put in beforehand shows that decl_collect_declarations appends. The size of 4 is
    // this one plus "plain", "kept" and "fn"; the tag entry gives no item.
    std::vector<decl_item> items{{"before", 1, 0}};
    decl_collect_declarations("x.h", items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].name, "before");
    std::map<std::string, uint32_t> storage;
    for (const decl_item &item : items)
        storage[item.name] = item.storage;
    // Storage is 1 for a plain variable, 2 for a static one and 0 for a function.
    EXPECT_EQ(storage["plain"], 1u);
    EXPECT_EQ(storage["kept"], 2u);
    EXPECT_EQ(storage["fn"], 0u);

    symbols.clear();
    decl_symbols_of_file("z.h", symbols);
    EXPECT_TRUE(symbols.empty());
}

using MessageStruct = decl_fixture;

TEST_F(MessageStruct, TwoLevelSelectStructureOfNestedUnions)
{
    // typedef union U { struct { int a; union V { int x; char y; } v; } s; int b; } MSG;
    type_node *v = aggregate(table, TYPE_UNION, "V", {{"x", int_type()}, {"y", char_type()}});
    type_node *s = aggregate(table, TYPE_CLASS, nullptr, {{"a", int_type()}, {"v", v}});
    type_node *u = aggregate(table, TYPE_UNION, "U", {{"s", s}, {"b", int_type()}});
    declare(table, REGION_ORDINARY, "MSG", tdef("MSG", u));
    // Each union becomes a struct that starts with "int select;", and a struct is written only
    // because a union lies inside it. The plain members a, b, x and y leave no trace. The outer
    // name is XVL_ with the typedef's name MSG, not with the tag U.
    const std::string expected = "struct {\nint select;\n\n"
                                 "struct {\n"
                                 "struct {\nint select;\n\n}v;\n"
                                 "\n}s;\n"
                                 "\n}XVL_MSG;\n";
    std::string out;
    EXPECT_EQ(decl_analyse_message_decl("MSG", "m.pts", 9, out), 1);
    EXPECT_EQ(out, expected);
    EXPECT_STREQ(decl_current_file(), "m.pts");
    EXPECT_EQ(decl_current_line(), 9u);
}

TEST_F(MessageStruct, ShapesOfTypes)
{
    type_node *w = aggregate(table, TYPE_UNION, "W", {{"i", int_type()}});
    // Bounds come out from the outermost array inwards, so 2 arrays of 3 unions give "[2][3]"; an
    // array without a bound gives "[0]".
    type_node *holder = aggregate(table, TYPE_CLASS, "H", {{"n", int_type()}, {"arr", arr(arr(w, "3"), "2")},
                                                         {"open", arr(w)}});
    type_node *plain = aggregate(table, TYPE_CLASS, "P", {{"n", int_type()}, {"p", ptr(w)}});
    std::string out = "old";
    EXPECT_EQ(decl_message_struct_text(holder, "", out, 0), 1);
    EXPECT_EQ(out, "struct {\n"
                   "struct {\nint select;\n\n}arr[2][3];\n"
                   "struct {\nint select;\n\n}open[0];\n"
                   "\n}XVL_H;\n");
    // A pointer to a union does not count as holding one. The result is then 0 and the text is
    // emptied, so the old content of out does not survive.
    EXPECT_EQ(decl_message_struct_text(plain, "", out, 0), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(decl_message_struct_text(w, "", out, 0), 1);
    EXPECT_EQ(out, "struct {\nint select;\n\n}XVL_W;\n");
    // A name passed in is used as it is; the XVL_ prefix and the tag serve only when the name is
    // empty.
    EXPECT_EQ(decl_message_struct_text(w, "named", out, 2), 1);
    EXPECT_EQ(out, "struct {\nint select;\n\n}named;\n");
    EXPECT_EQ(decl_message_struct_text(int_type(), "", out, 0), 0);
    EXPECT_EQ(decl_message_struct_text(nullptr, "", out, 0), 0);
    EXPECT_EQ(decl_message_struct_text(ptr(w), "", out, 0), 0);
    EXPECT_EQ(decl_analyse_message_decl("nothing", "", 0, out), 0);
    EXPECT_EQ(out, "");
    declare(table, REGION_ORDINARY, "PLAIN", tdef("PLAIN", plain));
    EXPECT_EQ(decl_analyse_message_decl("PLAIN", "", 0, out), 0);
}

} // namespace

namespace {

// Reads the headers as interface files the way the compiler does and
// answers the number of messages they raised.
int messages_of_headers(const std::string &listing)
{
    atom_init();
    init_messages_compiler();
    init_messages_bibli();
    init_messages_modbas();
    init_messages_ana_c_cpp();
    open_listing(listing.c_str(), 0);
    static const char *const dirs[] = {"/usr/include/x86_64-linux-gnu", "/usr/include",
                                       "/usr/lib/gcc/x86_64-linux-gnu/12/include"};
    // What the compiler these headers were written for predefines: the
    // target, the wchar_t limits (glibc tests them), wchar_t being a keyword
    // of the analyser (its typedef is skipped) and the built-in va_list.
    static const char *const defines[] = {"__x86_64__=1",
                                          "__linux__=1",
                                          "__CHAR_BIT__=8",
                                          "__WCHAR_MAX__=0x7fffffff",
                                          "__WCHAR_MIN__=(-0x7fffffff-1)",
                                          "_WCHAR_T_",
                                          "__builtin_va_list=void *"};
    constexpr int define_count = int(std::size(defines));
    // The cells live in this function's frame and are linked in array order, the last one ending
    // with null, so the directories are given in the order of dirs.
    opt_name_list dir_cells[3], define_cells[define_count];
    for (int i = 0; i < 3; ++i)
        dir_cells[i] = {const_cast<char *>(dirs[i]), i < 2 ? &dir_cells[i + 1] : nullptr};
    for (int i = 0; i < define_count; ++i)
        define_cells[i] = {const_cast<char *>(defines[i]), i + 1 < define_count ? &define_cells[i + 1] : nullptr};
    decl_init_analyser(2, dir_cells, define_cells, nullptr);
    static const char *const headers[] = {"stdio.h", "stdlib.h", "string.h", "stdint.h", "signal.h"};
    for (const char *header : headers)
        decl_read_through_include(header, "");
    decl_prepro_reset();
    // The sum is folded to 0 or 1 because the caller passes it on as an exit status, which keeps
    // only the low 8 bits: 256 messages would otherwise look like none.
    const int raised = msg_error_count() + msg_warning_count() > 0 ? 1 : 0;
    close_listing();
    return raised;
}

TEST(RealHeaders, SystemHeadersReadAsInterfaceFilesRaiseNoMessage)
{
    // The directory list names this one compiler layout, so the test is skipped on systems that do
    // not have it.
    if (access("/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", R_OK) != 0)
        GTEST_SKIP() << "no compiler include directory";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The name must come out the same in both processes: in the threadsafe style the child runs
    // the test again from its start, writes the listing, and the parent reads it here. A process
    // id in the name would break that.
    const std::string listing = testing::TempDir() + "scenario_decl_headers.lis";
    EXPECT_EXIT(_exit(messages_of_headers(listing)), testing::ExitedWithCode(0), "");
    std::ifstream in(listing);
    std::stringstream text;
    text << in.rdbuf();
    // The exit status covers errors and warnings only; an empty listing rules out any other line
    // as well.
    EXPECT_EQ(text.str(), "");
    std::remove(listing.c_str());
}

} // namespace

namespace {

using MessageStructOrder = decl_fixture;

TEST_F(MessageStructOrder, FieldsInTheOrderOfTheAnalysersFieldPath)
{
    // Fields visited must be those CPP_field_path gives, one by one.
    type_node *w = aggregate(table, TYPE_UNION, "W", {{"i", int_type()}});
    type_node *k = aggregate(table, TYPE_CLASS, "K",
                             {{"a", w}, {"hidden", w, ACCESS_PRIVATE}, {"f", func(void_type(), {})}, {"b", w}});
    // The member c is hung on the list of inherited members by hand, so that the order between own
    // and inherited fields is covered too.
    symbol_rec *inherited = CPP_make_symbol(A("c"), w, 1, k, A("x.h"));
    CPP_class_of(k)->first_inherited = CPP_make_member_cell(inherited, ACCESS_PUBLIC, 0, nullptr, nullptr);
    std::string expected;
    // Field numbers start at 1, and the first null cell marks the end. The expected text is built
    // from this walk, not written out, so it follows CPP_field_path in order and in the choice of
    // fields.
    for (int32_t n = 1;; ++n) {
        std::string path;
        const member_cell *cell = CPP_field_path(k, n, nullptr, path, 0);
        if (!cell)
            break;
        if (cell->symbol && cell->symbol->type == w)
            expected += std::string("struct {\nint select;\n\n}") + cell->symbol->name + ";\n";
    }
    // With no union field found, the comparison below would prove nothing about the order.
    ASSERT_FALSE(expected.empty());
    std::string out;
    EXPECT_EQ(decl_message_struct_text(k, "", out, 0), 1);
    EXPECT_EQ(out, "struct {\n" + expected + "\n}XVL_K;\n");
}

TEST_F(MessageStructOrder, WideStructIsWalkedOnce)
{
    type_node *w = aggregate(table, TYPE_UNION, "W", {{"i", int_type()}});
    type_node *s = aggregate(table, TYPE_CLASS, "Wide", {});
    class_payload *payload = CPP_class_of(s);
    member_cell *last = nullptr;
    // Only the last of the 50000 members is a union. Looking up each field from the start of the
    // list would take about 1.25 billion steps (1 + 2 + ... + 50000), so a walk that is not linear
    // shows in the running time.
    for (int i = 0; i < 50000; ++i) {
        symbol_rec *member = CPP_make_symbol(A(("m" + std::to_string(i)).c_str()), i == 49999 ? w : int_type(), 1, s,
                                             A("x.h"));
        member_cell *cell = CPP_make_member_cell(member, ACCESS_PUBLIC, 0, nullptr, last);
        // Keeping the last cell makes each append a constant step, so that building the list is
        // itself linear.
        if (last)
            last->next = cell;
        else
            payload->first_member = cell;
        last = cell;
    }
    std::string out;
    EXPECT_EQ(decl_message_struct_text(s, "", out, 0), 1);
    EXPECT_EQ(out, "struct {\nstruct {\nint select;\n\n}m49999;\n\n}XVL_Wide;\n");
}

} // namespace
