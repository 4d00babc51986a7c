// The options that change the driver's text, each compiled warning-free
// with the configuration macros the driver tests; blocks, probes and the
// names that come from outside the script.
#include "driver_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <sys/stat.h>

namespace {

// The scripts below name these types, functions and variables in their text, so a rename here has
// to be made there too. U has a function to emit it but none to poll it, which suits rich_script,
// where U is sent and never received. T has two int fields, which is why the scripts define a
// message of it with the two values {1, 2}.
const std::string sut_header = "struct T { int a; int b; };\nstruct U { int u; };\n"
                               "extern int sut_conn;\nextern int sut_value;\nextern int sut_table[10];\n"
                               "int sut_poll(int id, struct T *m);\nint sut_emit(int id, struct T *m);\n"
                               "int sut_emit_u(int id, struct U *m);\nint sut_add(int a, int b);\n"
                               "class Boom { public: int code; };\n";
// Definitions for the tests that link. The values agree with rich_script: sut_value is 7 for its
// EV=7, and sut_table has no initializer, so at file scope its ten elements are zero, as {2..5 =>
// 0} expects. sut_poll returns 0, the result the scripts' callbacks answer with NO_MESSAGE.
const std::string sut_source = "#include \"sut.h\"\nint sut_conn = 4;\nint sut_value = 7;\nint sut_table[10];\n"
                               "int sut_poll(int, struct T *) { return 0; }\nint sut_emit(int, struct T *) { return 0; }\n"
                               "int sut_emit_u(int, struct U *) { return 0; }\n"
                               "int sut_add(int a, int b) { return a + b; }\n";

// Most statements of the language, nested scenarios and the three blocks.
const std::string rich_script = "HEADER \"lib\",\"1\",\"calls\"\n#int z;\n"
                                "DECLARE_INSTANCE a, b\n"
                                "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\nMESSAGE U : mu\nTIMER tm\n"
                                "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
                                "MESSAGE_DATE\nEND CALLBACK\n"
                                "PROCSEND T : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                                "PROCSEND U : pu ON c : id\n@sut_emit_u(id, &pu);\nEND PROCSEND\n"
                                "PROC H(Boom e)\nCOMMENT handler\nEND PROC\n"
                                "PROC L(int x)\nCOMMENT in a procedure\nEND PROC\n"
                                "INITIALIZATION\nCALL sut_add(1, 2) @ 3\nEND INITIALIZATION\n"
                                "SCENARIO S1\n"
                                "SCENARIO S2\nCOMMENT a \"quoted\" word\nCALL L(1)\nVAR sut_value, EV=7\n"
                                "VAR sut_table, EV={2..5 => 0}\nEND SCENARIO\n"
                                "SCENARIO S3\nCATCH Boom WITH H\n"
                                "CASE (z) IS\nWHEN 1 =>\nCOMMENT one\nWHEN OTHERS =>\nCOMMENT other\nEND CASE\n"
                                "INTERSEND (\"msg\", \"dest\")\nFLUSH_TRACE\nTRACE_ON\nTRACE_OFF\n"
                                "ADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\n"
                                "IF (z == 1) THEN\nWAITTIL (MATCHING (m, ch), WTIME > 5)\nELSE\nRENDEZVOUS r\nEND IF\n"
                                "SEND (m, ch)\nSEND (mu, ch)\nRESET tm\nPRINT z, z\nPAUSE 1\n"
                                "WHILE (z > 3)\n@z = z - 1;\nEND WHILE\n"
                                "INSTANCE a:\nRENDEZVOUS ra\nEND INSTANCE\n"
                                "SET (\"AB\")\nUNSET (\"A\")\n"
                                "END SCENARIO\n"
                                "TERMINATION\nCALL sut_add(1, 1) @ 2\nEND TERMINATION\n"
                                "EXCEPTION\nCALL sut_add(1, 1) @ 2\nEND EXCEPTION\n"
                                "END SCENARIO\n";

// The empty set has to stay first: compiles_everywhere starts at index 1 because build_and_run has
// already compiled without a define. Other tests loop from index 0 and compile that case a second
// time. The last entry turns on the three macros together, so code that two of them guard at once
// is compiled as well.
const std::vector<std::vector<std::string>> configurations = {
    {}, {"XVL_TARNEL_DEBUG"}, {"XVL_HANDLE_EXCEPTION"}, {"XVS_DYNFLW=1"},
    {"XVL_TARNEL_DEBUG", "XVL_HANDLE_EXCEPTION", "XVS_DYNFLW=1"}};

// Used for failure messages. Each word is followed by a blank, and an empty list gives an empty
// string, so a failure in the row without options or in the configuration without defines shows
// nothing in that place.
std::string joined(const std::vector<std::string> &words)
{
    std::string out;
    for (const std::string &w : words)
        out += w + " ";
    return out;
}

// Compiles the driver of the script under every configuration (the first,
// no define, is the compile of build_and_run); `precompiled` for a test that
// compiles many drivers.
void compiles_everywhere(const std::string &script, const std::vector<std::string> &options,
                         const std::string &what, bool precompiled = false)
{
    // One directory serves the first build and the later compiles: compile_again works on what
    // build_and_run left in it and on its result r, so it must come after that call and before dir
    // goes out of scope.
    temp_dir dir;
    driver_case c;
    c.script = script;
    c.header = sut_header;
    c.options = options;
    // No source is given for the system under test, so the functions the header declares have no
    // definition here. Compiling needs the declarations alone; linking would fail.
    c.link = false;
    c.precompiled = precompiled;
    const driver_result r = build_and_run(dir, c);
    // Both statuses go on to the g++ check that follows. A failed ASSERT leaves this helper but
    // not the test that called it, so a loop over option rows continues with its next row.
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << what << "\n" << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << what << "\n" << r.gxx_errors;
    // Index 0 is skipped since it is the compile checked just above. With five configurations, k
    // runs from 1 to 4.
    for (size_t k = 1; k < configurations.size(); ++k) {
        const std::vector<std::string> &defines = configurations[k];
        // Declared inside the loop so that a failure prints the messages of its own compile and
        // not those of an earlier configuration.
        std::string errors;
        // EXPECT rather than ASSERT: one failing set of defines does not hide the result of the
        // sets after it.
        EXPECT_EQ(compile_again(dir, r, defines, errors, precompiled), 0) << what << " with " << joined(defines)
                                                                          << "\n" << errors;
    }
}

} // namespace

// Crosses the option rows with the macro configurations over one script that uses most statements.
// The generated text is compiled but not run here; RichScriptRunsAndEveryMemberLinks does the
// running for one of the option sets.
TEST(DriverOptions, EveryOptionCompilesWarningFreeInEveryConfiguration)
{
    // rich_script declares the instances a and b, which is what makes -INSTANCE=a a declared one
    // and -INSTANCE=zz an undeclared one. Changing DECLARE_INSTANCE in the script would change
    // what these two rows cover.
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"-THREAD"},
        {"-THREAD=run_it", "-SET=AB"},
        {"-ALLOCATION=STACK"},
        {"-ALLOCATION=DYNAMIC", "-TRACE=CIRCULAR", "-BUFSIZE=1"},
        {"-TRACE=CIRCULAR", "-BUFSIZE=1"},
        {"-TRACE=SCN", "-ALLOCATION=STACK"},
        {"-NOTSHARED", "-ALLOCATION=STACK"},
        {"-NOTSHARED", "-ALLOCATION=DYNAMIC"},
        {"-INSTANCE=a"},   // mode 1, a declared instance
        {"-INSTANCE=zz"},  // mode 3
        {"-SET=AB"},
    };
    // Twelve rows by five configurations make sixty compiles of the driver, hence the true for
    // precompiled. The joined options name the row in a failure message.
    for (const std::vector<std::string> &options : rows)
        compiles_everywhere(rich_script, options, joined(options), true);
    // Instance mode 2 (declared instances, none chosen) is the first row.
}

// Covers a driver whose script has no DECLARE_INSTANCE, a case the rows of the previous test
// cannot reach because their common script declares two instances.
TEST(DriverOptions, InstanceModeOneAndNoInstances)
{
    // The declaration of sut_add comes from sut_header, which compiles_everywhere supplies to each
    // script it is given, so the script must keep to names found there.
    const std::string plain = "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nCALL sut_add(1, 2) @ 3\nEND SCENARIO\n";
    compiles_everywhere(plain, {}, "no instances");
    compiles_everywhere(plain, {"-THREAD"}, "no instances, thread");
}

// The callback is written for a pointer to the base class while the awaited message is of the
// derived class, so the driver has to find out at run time whether the received object is a D.
TEST(DriverOptions, VirtualCallbacks)
{
    // The virtual destructor makes B polymorphic, and C++ demands that of the source type of a
    // dynamic_cast from base to derived. It is declared without a body, which is enough as long as
    // the driver is compiled and not linked.
    const std::string header = "class B { public: virtual ~B(); int k; };\nclass D : public B { public: int d; };\n"
                               "typedef B *PB;\ntypedef D *PD;\nextern int sut_conn;\n";
    // The two casts to void use the callback's parameters, which its body otherwise never reads;
    // the compile would otherwise be open to unused-variable warnings.
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nCOMMTYPE c IS int\nCHANNEL c : ch\n"
                               "MESSAGE D : md\n"
                               "VIRTUAL CALLBACK PB : bv ON c : id\n@(void) bv; (void) id;\nMESSAGE_DATE\nNO_MESSAGE\nEND CALLBACK\n"
                               "SCENARIO S\nADD_ID (ch, sut_conn)\nWAITTIL (MATCHING (md, ch), WTIME > 2)\n"
                               "END SCENARIO\n";
    temp_dir dir;
    driver_case c;
    c.script = script;
    c.header = header;
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    // The define and the cast belong together: a driver that holds a dynamic_cast must also
    // announce that it needs run-time type information.
    EXPECT_NE(r.driver.find("#define ZARN_RTTI_NEEDED 1"), std::string::npos);
    EXPECT_NE(r.driver.find("dynamic_cast<D *>"), std::string::npos) << r.driver;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
    // This loop starts at the empty configuration, so the driver is compiled once more without
    // defines, through compile_again this time.
    for (const std::vector<std::string> &defines : configurations) {
        std::string errors;
        EXPECT_EQ(compile_again(dir, r, defines, errors), 0) << joined(defines) << "\n" << errors;
    }
}

// The other uses of rich_script in this file stop after compiling, where a member function that is
// declared and called but never defined goes unnoticed. Linking brings that out, and the run then
// shows that the driver reaches the end of its report.
TEST(DriverOptions, RichScriptRunsAndEveryMemberLinks)
{
    // U is only sent: its reference, comparison and dump functions are
    // written all the same, so the driver links.
    temp_dir dir;
    driver_case c;
    c.script = rich_script;
    c.header = sut_header;
    c.source = sut_source;
    // Picks one of the two declared instances, a, for the run; the script has an INSTANCE a block,
    // so that choice concerns its statements too.
    c.options = {"-INSTANCE=a"};
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    // Either exit status will do, since this test is not about the verdict of the script's checks.
    // Another value, such as that of a crash, fails, and the count of `end` lines below asks for a
    // report that was closed exactly once.
    EXPECT_TRUE(r.run_status == 0 || r.run_status == 1) << r.run_status << "\n" << r.report;
    int ends = 0;
    for (const std::string &l : lines_of(r.report))
        ends += l == "end";
    EXPECT_EQ(ends, 1) << r.report;
    // Searches for the definitions, with their ORLIM:: qualifier, and not for the calls. U is the
    // type to look for because no callback of the script receives it.
    EXPECT_NE(r.driver.find("void ORLIM::xvl_U_dump_msg (U &xvl_msgrcv)"), std::string::npos);
    EXPECT_NE(r.driver.find("XVL_T_INT ORLIM::xvl_U_cmp_msg(XVL_PT_U xvl_msg_ref, U &xvl_msgrcv)"),
              std::string::npos);
}

// Looks at the generated text around each lone `else` and sorts it by the call it leads to.
// ElseFormsLineByLine checks the same places against exact lines on a small script; this one
// covers the large script, whose blocks surround nested scenarios.
TEST(DriverBlocks, ElsesOfTheBlockCalls)
{
    temp_dir dir;
    driver_case c;
    c.script = rich_script;
    c.header = sut_header;
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    const std::vector<std::string> lines = lines_of(r.driver);
    // The `else` after each block call: braced only for EXCEPTION.
    int init = 0, term = 0, excep = 0;
    // Stopping one line early keeps lines[i + 1] readable below.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // The test for npos has to come first: on a blank line substr(npos) would throw
        // std::out_of_range. What follows the indentation must be exactly `else`, so `} else {`
        // and an `else` with trailing blanks are passed over.
        if (lines[i].find_first_not_of(' ') == std::string::npos || lines[i].substr(lines[i].find_first_not_of(' ')) != "else")
            continue;
        // The search covers the lines i + 1 to i + 7. In the forms that ElseFormsLineByLine lists,
        // the wanted call stands five lines after the `else`, so the window reaches it with two
        // lines to spare.
        size_t j = i + 1;
        // Judged on the line right after the `else`. A brace further down would belong to some
        // other statement and must not count.
        const bool braced = lines[j].find('{') != std::string::npos;
        // The zero-state line the else governs.
        for (; j < lines.size() && j < i + 8; ++j) {
            // The leading 0 argument is part of the search text, so that the calls of the same
            // functions with another first argument are not taken for the zero state.
            if (lines[j].find("xvl_ainit(0,") != std::string::npos) {
                EXPECT_FALSE(braced) << "INITIALIZATION else at line " << i + 1;
                ++init;
            } else if (lines[j].find("xvl_aterm(0,") != std::string::npos) {
                EXPECT_FALSE(braced) << "TERMINATION else at line " << i + 1;
                ++term;
            } else if (lines[j].find("xvl_aexcep(0,") != std::string::npos) {
                EXPECT_TRUE(braced) << "EXCEPTION else at line " << i + 1;
                ++excep;
            } else {
                // Not one of the three calls: go on to the next line of the window. An `else`
                // whose window holds none of them is left uncounted, as it belongs to other
                // generated code.
                continue;
            }
            break;
        }
    }
    // Without these counts the test would pass on a driver in which no `else` was recognised at
    // all, for instance after a change of layout.
    EXPECT_GT(init, 0);
    EXPECT_GT(term, 0);
    EXPECT_GT(excep, 0);
}

// The same script is built in both probe forms, and the text of the driver is checked for what
// must differ between them. Neither form is linked here.
TEST(DriverProbe, DefaultAndCustomCompile)
{
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nCOMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n"
                               "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
                               "MESSAGE_DATE\nEND CALLBACK\n"
                               "PROCSEND T : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                               "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\n"
                               "WAITTIL (MATCHING (m, ch), WTIME > 5)\nSEND (m, ch)\nEND SCENARIO\n";
    for (const char *mode : {"-PROBE=DEFAULT", "-PROBE=CUSTOM"}) {
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = sut_header;
        c.options = {mode};
        c.link = false;
        const driver_result r = build_and_run(dir, c);
        ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
        EXPECT_EQ(r.gxx_status, 0) << mode << "\n" << r.gxx_errors;
        // The configuration macros act on the probe driver too, so each of the two forms is
        // compiled under all five sets.
        for (const std::vector<std::string> &defines : configurations) {
            std::string errors;
            EXPECT_EQ(compile_again(dir, r, defines, errors), 0) << mode << " " << joined(defines) << "\n" << errors;
        }
        // The probe header is written beside the driver as out.h; the programs of the later probe
        // tests include it under that name.
        const std::string header = read_file(dir.file("out.h"));
        // The tail is eight characters: a line end, the six of #endif and a line end. It shows
        // that the include guard closes the file. On a header shorter than that the subtraction
        // would wrap round and substr would throw.
        EXPECT_EQ(header.substr(header.size() - 8), "\n#endif\n");
        // The code names are put together from the direction, the message variable and the
        // channel, here m and ch, so they follow the names declared in the script.
        EXPECT_NE(r.driver.find("case XVL_TDC_RECV_m_ch:"), std::string::npos) << r.driver;
        EXPECT_NE(r.driver.find("case XVL_TDC_SEND_m_ch:"), std::string::npos);
        const bool custom = std::string(mode) == "-PROBE=CUSTOM";
        // Comparing presence with !custom checks both directions in one line: the text must be
        // there with DEFAULT and must be missing with CUSTOM. The third line of the group turns
        // this round, as xvl_dump_inst belongs to the CUSTOM form.
        EXPECT_EQ(r.driver.find("xvl_create_probe") != std::string::npos, !custom);
        EXPECT_EQ(r.driver.find("tab_global_ctx") != std::string::npos, !custom);
        EXPECT_EQ(r.driver.find("void xvl_dump_inst") != std::string::npos, custom);
        if (!custom) {
            // No context beyond the table; the report name sized from its parts.
            EXPECT_TRUE(has_line(r.driver, "if (i_ctx >= NB_INSTANCES)")) << r.driver;
            EXPECT_EQ(r.driver.find("char name[100]"), std::string::npos);
            EXPECT_TRUE(has_line(r.driver, "char *name = new char [xvl_strlen (path) + xvl_strlen (instance) + 5];"));
        }
    }
}

// A script that neither sends nor waits leaves the decoder nothing to select. Its switches are
// still written, with an empty body, and must still compile.
TEST(DriverProbe, NoWaittilOrSendGivesDecoderSwitchesWithoutCase)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nCALL sut_add(1, 2) @ 3\nEND SCENARIO\n";
    c.header = sut_header;
    c.options = {"-PROBE=DEFAULT"};
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    const std::vector<std::string> lines = lines_of(r.driver);
    int switches = 0;
    // Two lines past the switch are read, which is why the bound is i + 2. An opening brace on the
    // next line and a closing one right after it prove that the body is empty.
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i].find("switch(xvl_code)") == std::string::npos)
            continue;
        ++switches;
        EXPECT_NE(lines[i + 1].find('{'), std::string::npos);
        EXPECT_NE(lines[i + 2].find('}'), std::string::npos) << lines[i + 2];
    }
    EXPECT_EQ(switches, 3);  // the selector switch and the decoder's two
    // The search covers the whole driver, so the script must not contain a statement that itself
    // becomes a C++ switch, or this would fail for a reason unrelated to the decoder.
    EXPECT_EQ(r.driver.find("case "), std::string::npos);
}

// File names with a quote, a backslash and an asterisk before a slash reach three places with
// different rules: the file system and the report, which take them as they are, a string literal,
// which needs escapes, and a comment, which a name could end.
TEST(DriverNames, RootAndIncludedFileNamesFromOutside)
{
    temp_dir dir;
    // On disk the name is o, a quote, u, a backslash, t and an asterisk: the backslash and the t
    // are two characters, not a tab. The directory has to exist before the build, because the root
    // set below lies in it.
    ASSERT_EQ(mkdir(dir.file("o\"u\\t*").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("d*").c_str(), 0700), 0);
    dir.write("d*/x.inc", "PROC L()\nCOMMENT in the include\nEND PROC\n");
    driver_case c;
    c.script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nINCLUDE \"d*/x.inc\"\nSCENARIO S\nCALL sut_add(2, 3) @ 5\n"
               "END SCENARIO\n";
    c.header = "int sut_add(int a, int b);\n";
    c.source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n";
    c.root = "o\"u\\t*/x";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    // The report is found under the raw name, so the escaped form in the driver's source is turned
    // back into the same path by the C++ compiler.
    EXPECT_TRUE(file_exists(dir.file("o\"u\\t*/x.rio")));
    EXPECT_NE(r.report.find("set_riofilename \"o\"u\\t*/x.rio\""), std::string::npos) << r.report;
    EXPECT_TRUE(has_line(r.driver, "const char rio_file_name[] = \"o\\\"u\\\\t*/x.rio\";")) << r.driver;
    // The file-table comment cannot be closed by a name.
    bool comment = false;
    // The first comment end on the line must be its last two characters. If the path stood there
    // unchanged, the search would stop inside it; if the line had no comment end at all, npos
    // would not equal the expected position either.
    for (const std::string &l : lines_of(r.driver))
        if (l.find("To_spv: 2") != std::string::npos) {
            comment = true;
            EXPECT_EQ(l.find("*/"), l.size() - 2) << l;
        }
    // Makes sure that the line was found; otherwise the check inside the loop would have been
    // passed over silently.
    EXPECT_TRUE(comment);
    std::string errors;
    // The driver is compiled again with XVS_DYNFLW=1, so that the text this macro switches on is
    // also tried with the unusual names.
    EXPECT_EQ(compile_again(dir, r, {"XVS_DYNFLW=1"}, errors), 0) << errors;
}

// Two builds share one driver_case. The first fixes the instance by option, the second drops that
// option in favour of a thread and takes the names from the root.
TEST(DriverNames, FixedInstanceNameAndThreadRoutine)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nDECLARE_INSTANCE a, b\nSCENARIO S\nINSTANCE a:\n"
               "CALL sut_add(2, 3) @ 5\nEND INSTANCE\nEND SCENARIO\n";
    c.header = "int sut_add(int a, int b);\n";
    c.options = {"-INSTANCE=a"};
    c.link = false;
    // Not const, since the second build assigns its result to the same variable.
    driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_TRUE(has_line(r.driver, "const char fixed_instance[] = \"a\";")) << r.driver;
    // A fixed array of 255 characters must not hold the instance name; the literal checked above
    // sizes itself.
    EXPECT_EQ(r.driver.find("[255] ="), std::string::npos);

    // -THREAD without a value: the routine is named from the root.
    temp_dir thread_dir;
    // Assigning the options replaces the earlier list, so -INSTANCE=a is gone. The new root goes
    // with a directory of its own, which keeps the files of the first build out of this one.
    c.options = {"-THREAD"};
    c.root = "my-drv.cpp";
    r = build_and_run(thread_dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    // From my-drv.cpp the extension is dropped, the dash becomes an underscore because an
    // identifier cannot hold a dash, and _start is added: my_drv_start. The class name then adds
    // _class to it.
    EXPECT_TRUE(has_line(r.driver, "#define ORLIM my_drv_start_class")) << r.driver;
    EXPECT_TRUE(has_line(r.driver, "XVL_T_THREAD_RETURN  my_drv_start(XVL_PT_ARG arg)"));
    // With no instance chosen, the table lists both declared ones, in the order of
    // DECLARE_INSTANCE.
    EXPECT_TRUE(has_line(r.driver, "const char * my_drv_start_Table[] = {\"a\",\"b\"};"));
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
}

// Looks at buffers in the thread form whose needed size depends on text, and asks that the
// generated declarations follow that size.
TEST(DriverNames, FilterLettersOfAThreadAndTheReceivedTypeBuffer)
{
    temp_dir dir;
    driver_case c;
    c.script = rich_script;
    c.header = sut_header;
    // Both options are needed: -THREAD brings the filters that arrive with the routine's argument,
    // and -SET the letters to be added to them. The allocation in the driver has to hold the two
    // together.
    c.options = {"-THREAD=run_it", "-SET=AB"};
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    // Sized from the argument's filters and the letters, not 30 bytes.
    EXPECT_TRUE(has_line(r.driver, "XVL_T_CAR *xvl_l_lstflt = new XVL_T_CAR [xvl_strlen (arg->xvl_filters) + 3];"))
        << r.driver;
    // The appended text explains the + 3 of the allocation: two letters for AB and one place for
    // the terminating zero. Other letters in -SET would call for another number here.
    EXPECT_TRUE(has_line(r.driver, "XVS_STRCAT (xvl_l_lstflt, \"AB\" );"));
    // The array form of delete has to match the new[] above; plain delete on an array is undefined
    // behaviour.
    EXPECT_TRUE(has_line(r.driver, "delete[] xvl_l_lstflt;"));
    EXPECT_EQ(r.driver.find("[30]"), std::string::npos);
    // The received-type buffer holds its first text, the longest one written into it.
    EXPECT_TRUE(has_line(r.driver, "char xvl_str_type_rcv[25];")) << r.driver;
}

// The option's value becomes the name of a C++ function in the driver, so a value that is no
// identifier must be refused before a file is written rather than surface later as an error of
// g++.
TEST(DriverNames, ThreadNameMustBeAnIdentifier)
{
    struct row {
        const char *option;
        int status;
    };
    // The accepted rows show that a digit is allowed after the first place and an underscore in
    // the first. The refused rows have a digit in front, a dash and a semicolon.
    const row rows[] = {{"-THREAD=run_1", 0}, {"-THREAD=_r", 0}, {"-THREAD=1run", 5}, {"-THREAD=a-b", 5},
                        {"-THREAD=a;b", 5}};
    for (const row &w : rows) {
        temp_dir dir;
        driver_case c;
        c.script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nCALL sut_add(2, 3) @ 5\nEND SCENARIO\n";
        c.header = "int sut_add(int a, int b);\n";
        c.options = {w.option};
        c.link = false;
        const driver_result r = build_and_run(dir, c);
        EXPECT_EQ(r.compile_status, w.status) << w.option << "\n" << r.listing;
        if (w.status != 0) {
            // The code is looked for by its name in the listing; together with the missing out.cc
            // it shows that the run stopped on this check.
            EXPECT_NE(r.listing.find("BADTHRNAM"), std::string::npos) << r.listing;
            EXPECT_FALSE(file_exists(dir.file("out.cc")));
        }
    }
}

// The size is given in KB but reaches the driver as a count of bytes, so the limit applies to the
// product with 1024.
TEST(DriverNames, TraceBufferSizeWithinThirtyTwoBits)
{
    const std::string script =
        "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nCALL sut_add(2, 3) @ 5\nEND SCENARIO\n";
    // 2097151 KB is the last size below 2^31 bytes; one more is refused.
    for (const auto &[size, status] : std::vector<std::pair<std::string, int>>{{"2097151", 0}, {"2097152", 7}}) {
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = "int sut_add(int a, int b);\n";
        // The trace buffer exists with -TRACE=CIRCULAR. The dynamic allocation is what the
        // delete[] line checked below goes with.
        c.options = {"-TRACE=CIRCULAR", "-BUFSIZE=" + size, "-ALLOCATION=DYNAMIC"};
        c.link = false;
        // The largest accepted size means a buffer of almost 2 GB; the test is about the number
        // written into the text, so nothing is executed.
        c.run = false;
        dir.write("s.pts", script);
        const driver_result r = build_and_run(dir, c);
        EXPECT_EQ(r.compile_status, status) << size << "\n" << r.listing;
        if (status == 0) {
            // 2097151 * 1024 = 2147482624, which is 1024 below 2^31. The refused 2097152 gives
            // 2147483648, one more than the largest signed 32-bit value.
            EXPECT_TRUE(has_line(r.driver, "xvl_orlim->xvl_runtime.xvl_ctxbuffersize=2147482624;")) << r.driver;
            EXPECT_TRUE(has_line(r.driver, "delete[] xvl_orlim->xvl_runtime.xvl_ctxbuffertrace;"));
        } else {
            EXPECT_NE(r.listing.find("BADBSZVAL"), std::string::npos) << r.listing;
        }
    }
}

// The callback names the count n but its body never mentions it. The driver declares n for the
// callback itself, so it must do that in a way which draws no unused-variable warning.
TEST(DriverOptions, MultiplexingCallbackThatNeverReadsItsCountCompilesWarningFree)
{
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nCOMMTYPE c IS int WITH MULTIPLEXING\n"
                               "CHANNEL c : ch\nMESSAGE T : m\n"
                               "CALLBACK T : mv ON c : id [n]\n@(void) mv; (void) id;\nMESSAGE_DATE\n"
                               "NO_MESSAGE\nEND CALLBACK\n"
                               "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\n"
                               "WAITTIL (MATCHING (m, ch), WTIME > 5)\nEND SCENARIO\n";
    compiles_everywhere(script, {}, "multiplexing without reading the count");
}

// With multiplexing the identifiers of a channel are handed to the callback together. The test
// compiles the script in all configurations first and then builds it once more to look at the
// text.
TEST(DriverOptions, MultiplexingCallbackIsCalledOncePerChannel)
{
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nCOMMTYPE c IS int WITH MULTIPLEXING\n"
                               "CHANNEL c : ch\nMESSAGE T : m\n"
                               "CALLBACK T : mv ON c : id [n]\n@(void) mv; (void) id; (void) n;\nMESSAGE_DATE\n"
                               "NO_MESSAGE\nEND CALLBACK\n"
                               "SCENARIO S\nADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV={1, 2}\n"
                               "WAITTIL (MATCHING (m, ch), WTIME > 5)\nEND SCENARIO\n";
    compiles_everywhere(script, {}, "multiplexing");
    temp_dir dir;
    driver_case c;
    c.script = script;
    c.header = sut_header;
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    // A single call with the argument 0 serves the whole channel; the check below, that no loop
    // header starts this way, is the other half of the rule.
    EXPECT_TRUE(has_line(r.driver, "xvl_cbret=xvl_T_ON_c(0);")) << r.driver;
    // No connection loop around the call.
    EXPECT_FALSE(has_line(r.driver, "for (xvl_i=0;"));
    // n is a reference to the channel's own counter, and id is built from the address of the same
    // channel, so both describe the channel selected by xvl_RegId.
    EXPECT_TRUE(has_line(r.driver, "XVL_T_INT &n = xvl_channel_c[xvl_RegId].xvl_numberofId;"));
    EXPECT_TRUE(has_line(r.driver, "xvl_tabid_c id(&xvl_channel_c[xvl_RegId]);"));
}

namespace {

// Every "#define XVL_TDC_<name> <number>" of a probe header: name and number.
std::vector<std::pair<std::string, std::string>> probe_defines(const std::string &header)
{
    // A vector of pairs, not a map: a name defined twice stays in it twice, in file order, and the
    // test below relies on that to find repeated definitions.
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string &l : lines_of(header)) {
        // rfind with position 0 compares at the start of the line alone, so a define that is
        // indented or quoted elsewhere in a line is not taken.
        if (l.rfind("#define XVL_TDC_", 0) != 0)
            continue;
        // The prefix is 16 characters long, so the name starts at 16 and ends before the next
        // blank: `#define XVL_TDC_RDV_r 12` gives RDV_r and 12. Without a blank the count passed
        // to substr is very large, which substr cuts at the end of the line, and the number is
        // left empty.
        const size_t blank = l.find(' ', 16);
        out.emplace_back(l.substr(16, blank - 16), blank == std::string::npos ? "" : l.substr(blank + 1));
    }
    return out;
}

// Gives the number of the first define with this name, or an empty string if there is none. The
// number stays text, as it is pasted into expected lines; a caller that converts it with std::stoi
// gets an exception for a missing name.
std::string probe_number(const std::string &header, const std::string &name)
{
    for (const auto &[n, v] : probe_defines(header))
        if (n == name)
            return v;
    return "";
}

} // namespace

// Joins the three outputs of one probe build by their numbers: the defines of out.h, the records
// of out.tdc and the cases of the driver. In the DEFAULT form a small program then traces two
// events, and the report must carry the same numbers.
TEST(DriverProbe, NestedScenariosAndRepeatedEventsDefineEachNameOnce)
{
    // The first scenario sends and waits twice on one message variable and
    // channel and meets one rendezvous twice; the second holds two nested
    // scenarios. The system under test traces one send and one reception.
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nCOMMTYPE c IS int\nCHANNEL c : ch\n"
                               "MESSAGE T : T_m\n"
                               "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
                               "MESSAGE_DATE\nEND CALLBACK\n"
                               "PROCSEND T : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                               "SCENARIO S1\nADD_ID (ch, sut_conn)\nDEF_MESSAGE T_m, EV={1, 2}\n"
                               "SEND (T_m, ch)\nSEND (T_m, ch)\nDEF_MESSAGE T_m, EV={1, 2}\n"
                               "WAITTIL (MATCHING (T_m, ch), WTIME > 5)\nWAITTIL (MATCHING (T_m, ch), WTIME > 5)\n"
                               "RENDEZVOUS r\nRENDEZVOUS r\nEND SCENARIO\n"
                               "SCENARIO S2\nSCENARIO S3\nCALL sut_add(1, 2) @ 3\nEND SCENARIO\n"
                               "SCENARIO S4\nCALL sut_add(1, 2) @ 3\nEND SCENARIO\nEND SCENARIO\n";
    // The program has its own main, which calls the tracing macros of out.h directly. The last two
    // arguments, T and m, with ch before them, lead to the codes SEND_T_m_ch and RECV_T_m_ch.
    // Instance name and directory make the report out.rio in the test's own directory.
    const std::string sut = sut_source +
                            "#include \"out.h\"\n"
                            "int main()\n{\n    XVL_PT_CTX ctx;\n    struct T msg = {1, 2};\n    char path[] = \"\";\n"
                            "    xvl_start_trace(ctx, path, out, 0);\n    xvl_send_trace(ctx, ch, &msg, T, m);\n"
                            "    xvl_recv_trace(ctx, ch, &msg, T, m);\n    xvl_end_trace(ctx);\n    return 0;\n}\n";
    for (const char *mode : {"-PROBE=DEFAULT", "-PROBE=CUSTOM"}) {
        // The CUSTOM form is compiled but not linked, so the program above is given to the DEFAULT
        // form alone and the checks of the report are left out for CUSTOM.
        const bool custom = std::string(mode) == "-PROBE=CUSTOM";
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = sut_header;
        c.options = {mode};
        if (custom)
            c.link = false;
        else
            c.source = sut;
        const driver_result r = build_and_run(dir, c);
        ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << mode << "\n" << r.gxx_errors;
        for (const std::vector<std::string> &defines : configurations) {
            std::string errors;
            EXPECT_EQ(compile_again(dir, r, defines, errors), 0) << mode << " " << joined(defines) << "\n" << errors;
        }
        const std::string header = read_file(dir.file("out.h"));
        // Counts each name while the loop checks it: the second define of a name raises its count
        // to 2 and fails there.
        std::map<std::string, int> seen;
        for (const auto &[name, value] : probe_defines(header))
            EXPECT_EQ(++seen[name], 1) << name << " defined again\n" << header;
        // A name that was never defined is created here with the count 0, so this catches missing
        // defines, while the loop above catches repeated ones.
        for (const char *name : {"Sscn", "Escn", "Spts", "Epts", "SEND_T_m_ch", "RECV_T_m_ch", "DEFM_T_m", "RDV_r"})
            EXPECT_EQ(seen[name], 1) << name << "\n" << header;
        // Sscn and Escn are the begin and end records of the first scenario,
        // the one whose events the decoder replays.
        const std::string tdc = read_file(dir.file("out.tdc"));
        // The line end in front and the blank behind the number pin down the whole record number;
        // without them, record 1 would also be found in S11.
        EXPECT_NE(tdc.find("\nS" + probe_number(header, "Sscn") + " \"S1\", \"S1\","), std::string::npos) << tdc;
        EXPECT_NE(tdc.find("\nS" + probe_number(header, "Escn") + " \"S1\", ?,"), std::string::npos) << tdc;
        // One case per traced code in each switch of the decoder.
        int recv_cases = 0, send_cases = 0;
        // Adding the result of the comparison counts a line once, however often the text occurs in
        // it. The script has two SENDs and two WAITTILs on the same names, and a case written for
        // each statement would be a duplicate label in C++.
        for (const std::string &l : lines_of(r.driver)) {
            recv_cases += l.find("case XVL_TDC_RECV_T_m_ch:") != std::string::npos;
            send_cases += l.find("case XVL_TDC_SEND_T_m_ch:") != std::string::npos;
        }
        EXPECT_EQ(recv_cases, 2);  // the event switch and the dump switch
        EXPECT_EQ(send_cases, 1);
        EXPECT_TRUE(has_line(r.driver, "XVL_T_INT eevt=0,defmsg=0;"));
        if (custom)
            continue;
        // The traced send and reception replayed into the report.
        EXPECT_EQ(r.run_status, 0) << r.report;
        const std::string send = probe_number(header, "SEND_T_m_ch");
        const std::string recv = probe_number(header, "RECV_T_m_ch");
        // Comparing with a list of one element checks the text and the number of lines at once:
        // the program traced one send, although the script contains two.
        EXPECT_EQ(report_lines(r.report, "send "), std::vector<std::string>{"send " + send + " \"\""}) << r.report;
        // The closing line carries the code that follows that of the send: were the send 12, the
        // line would read `endsend 0 13`.
        EXPECT_EQ(report_lines(r.report, "endsend "),
                  std::vector<std::string>{"endsend 0 " + std::to_string(std::stoi(send) + 1)});
        EXPECT_EQ(report_lines(r.report, "waittil "), std::vector<std::string>{"waittil " + recv});
        EXPECT_EQ(report_lines(r.report, "evt "),
                  std::vector<std::string>{"evt " + probe_number(header, "EVT_T") + " " +
                                           probe_number(header, "CH_ch") + " 0 \" \""});
        EXPECT_EQ(report_lines(r.report, "def_msg "), std::vector<std::string>{"def_msg " + probe_number(header, "DEFM_T_m")});
        // Two such lines are expected in the report, and the next check asks that one of them
        // carry the end record and the begin record of the first scenario, in that order.
        EXPECT_EQ(report_lines(r.report, "startchronomarkloop ").size(), 2u);
        EXPECT_NE(r.report.find("startchronomarkloop " + probe_number(header, "Escn") + " " +
                                probe_number(header, "Sscn") + " 1 1"),
                  std::string::npos)
            << r.report;
    }
}

// The small script has no nested scenario, so the block calls appear with the loop variable J1 and
// the expected lines can be written out in full. It is linked and run as well, to show which
// blocks took part.
TEST(DriverBlocks, ElseFormsLineByLine)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nINITIALIZATION\nCALL sut_add(1, 2) @ 3\nEND INITIALIZATION\n"
               "SCENARIO S1\nCALL sut_add(1, 2) @ 3\nEND SCENARIO\n"
               "TERMINATION\nCALL sut_add(1, 1) @ 2\nEND TERMINATION\n"
               "EXCEPTION\nCALL sut_add(1, 1) @ 2\nEND EXCEPTION\n";
    c.header = "int sut_add(int a, int b);\n";
    c.source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    std::vector<std::string> lines;
    // The indentation is removed and a line of blanks becomes an empty string, because the forms
    // below are compared for equality and contain an empty line.
    for (const std::string &l : lines_of(r.driver)) {
        const size_t start = l.find_first_not_of(' ');
        lines.push_back(start == std::string::npos ? "" : l.substr(start));
    }
    // The lines from each block call's `else` to the end of what it governs:
    // INITIALIZATION and TERMINATION one statement, unbraced (the trace line
    // under XVS_DYNFLW, else the zero-state line), EXCEPTION a braced block.
    const std::vector<std::vector<std::string>> forms = {
        {"else", "#if XVS_DYNFLW", "xvl_runtime.xvl_special_block_tsf ( 4, 1, 1, 0);", "#endif /* XVS_DYNFLW */", "",
         "xvl_runtime.xvl_ainit(0,15,1,J1);"},
        {"else", "#if XVS_DYNFLW", "xvl_runtime.xvl_special_block_tsf ( 6, 1, 2, 0);", "#endif /* XVS_DYNFLW */", "",
         "xvl_runtime.xvl_aterm(0,22,1,J1);"},
        {"else", "{", "#if XVS_DYNFLW", "xvl_runtime.xvl_special_block_tsf ( 8, 1, 3, 0);", "#endif /* XVS_DYNFLW */",
         "xvl_runtime.xvl_aexcep(0,29,1,J1);", "}"},
    };
    for (const std::vector<std::string> &form : forms) {
        bool found = false;
        // The sum on the left keeps std::equal inside the driver's lines; a subtraction from
        // lines.size() could wrap round on a short driver. The search ends at the first place
        // where the whole form fits.
        for (size_t i = 0; !found && i + form.size() <= lines.size(); ++i)
            found = std::equal(form.begin(), form.end(), lines.begin() + long(i));
        // Element 5 is the zero-state call in all three forms, so it tells which of them is
        // missing.
        EXPECT_TRUE(found) << form[5] << "\n" << r.driver;
    }
    // The blocks ran around the scenario, the exception block not.
    EXPECT_EQ(report_lines(r.report, "ainit 0").size(), 1u) << r.report;
    EXPECT_EQ(report_lines(r.report, "aterm 0").size(), 1u) << r.report;
    // Nothing in the scenario throws, so the exception block must leave no begin line behind.
    EXPECT_EQ(report_lines(r.report, "bexcep").size(), 0u) << r.report;
}

// A root name with a line end in it is legal for the file system but would break a line comment
// and a string literal if it were copied as it is.
TEST(DriverNames, LineEndInTheRootName)
{
    temp_dir dir;
    driver_case c;
    c.script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nCALL sut_add(2, 3) @ 5\nEND SCENARIO\n";
    c.header = "int sut_add(int a, int b);\n";
    c.source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n";
    c.root = "x\ny";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.report;
    // The head comment keeps the name on its line; the literal escapes it.
    const std::vector<std::string> lines = lines_of(r.driver);
    // ASSERT, because the fixed indexes 3 and 4 are read next and would lie outside a shorter
    // driver.
    ASSERT_GT(lines.size(), 5u);
    // The line end shows as a blank. Copied unchanged, it would end the comment and leave y.cc
    // standing as code.
    EXPECT_EQ(lines[3], "// file name: x y.cc");
    // The date following directly at index 4 proves that the name took up one line and no more.
    EXPECT_EQ(lines[4].rfind("// date: ", 0), 0u) << lines[4];
    // An octal escape takes at most three digits, so writing all three keeps the character behind
    // it from ever being read as part of it.
    EXPECT_TRUE(has_line(r.driver, "const char rio_file_name[] = \"x\\012y.rio\";")) << r.driver;
    EXPECT_TRUE(file_exists(dir.file("x\ny.rio")));
    EXPECT_NE(r.report.find("PASS expected=5 got=5"), std::string::npos) << r.report;
}

// Covers each statement at the top of the scenario and inside an IF, with the kinds of argument
// that need different code: a string, an integer, a character buffer with its size, and the
// address of an integer.
TEST(DriverStatements, InterSendAndInterRecvAtTopAndNested)
{
    const std::string header = "extern int sut_n;\nextern char sut_buf[64];\n";
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\n"
                               "INTERSEND (z, \"dest\")\nINTERSEND (\"text\", \"dest\")\n"
                               "IF (z == 0) THEN\nINTERSEND (z, \"dest\")\nINTERRECV (sut_buf, 64)\nEND IF\n"
                               "INTERRECV (&sut_n)\nEND SCENARIO\n";
    temp_dir dir;
    driver_case c;
    c.script = script;
    c.header = header;
    c.source = "#include \"sut.h\"\nint sut_n;\nchar sut_buf[64];\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    for (const std::vector<std::string> &defines : configurations) {
        std::string errors;
        EXPECT_EQ(compile_again(dir, r, defines, errors), 0) << joined(defines) << "\n" << errors;
    }
    // An integer has to be turned into text before it can be sent, which needs this local buffer;
    // the two lines below show the literal passed directly and the integer passed through the
    // buffer.
    EXPECT_TRUE(has_line(r.driver, "char xvl_local_int2string[XVS_TAGTBUF_SIZE];"));
    EXPECT_TRUE(has_line(r.driver, "if (xvl_runtime.xvl_intersend (\"text\", \"dest\"))"));
    EXPECT_TRUE(has_line(r.driver, "if (xvl_runtime.xvl_intersend (xvl_local_int2string, \"dest\"))"));
    EXPECT_TRUE(has_line(r.driver, "if (sut_buf[0]=='\\0')")) << r.driver;
    // For an address without a size, the received text is converted and stored through the
    // pointer.
    EXPECT_TRUE(has_line(r.driver, "*(&sut_n) = atoi (xvl_loc_info);"));
    // Both sends report, then the run time's reception fails: the debug
    // stop ends the scenario with 1 after the first `end_irecv`.
    EXPECT_EQ(r.run_status, 1) << r.report;
    // Two sends at the top and the one inside the IF make three, which also shows that the branch
    // was taken.
    EXPECT_EQ(report_lines(r.report, "isend ").size(), 3u) << r.report;
    const std::vector<std::string> ends = report_lines(r.report, "end_irecv ");
    // The INTERRECV inside the IF comes first and stops the scenario, so the one on sut_n writes
    // no line. ASSERT protects the access to ends[0].
    ASSERT_EQ(ends.size(), 1u) << r.report;
    EXPECT_NE(ends[0].find(" 2 "), std::string::npos) << ends[0];
}

// Starts two traces against a context table with a single place and interleaves their calls, so
// that a mix-up between the contexts would show in the first report.
TEST(DriverProbe, TraceBeyondTheContextTableIsIgnored)
{
    // One context: the second trace the system under test starts gets none,
    // and its send and its end record nothing instead of crashing.
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nCOMMTYPE c IS int\nCHANNEL c : ch\n"
                               "MESSAGE T : T_m\n"
                               "PROCSEND T : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                               "SCENARIO S1\nADD_ID (ch, sut_conn)\nSEND (T_m, ch)\nEND SCENARIO\n";
    temp_dir dir;
    driver_case c;
    c.script = script;
    c.header = sut_header;
    c.options = {"-PROBE=DEFAULT"};
    // Makes the table one entry long, so that the second start already finds it full.
    c.defines = {"NB_INSTANCES=1"};
    // The program returns `two != 0`, so its exit status 0 tells that the second start left a null
    // context. The later calls on that null context are the ones that must do nothing.
    c.source = sut_source +
               "#include \"out.h\"\n"
               "int main()\n{\n    XVL_PT_CTX one, two;\n    struct T msg = {1, 2};\n    char path[] = \"\";\n"
               "    xvl_start_trace(one, path, first, 0);\n    xvl_start_trace(two, path, second, 0);\n"
               "    xvl_send_trace(one, ch, &msg, T, m);\n    xvl_send_trace(two, ch, &msg, T, m);\n"
               "    xvl_end_trace(two);\n    xvl_end_trace(one);\n    return two != 0;\n}\n";
    const driver_result r = build_and_run(dir, c);
    ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0);
    EXPECT_FALSE(file_exists(dir.file("second.rio")));
    // The instance name given to xvl_start_trace names the report file, so the text is read from
    // first.rio here instead of being taken from r.report.
    const std::string first = read_file(dir.file("first.rio"));
    expect_sound_report(dir, dir.file("first.rio"), "out", r.run_status);
    // Two sends were traced, one per context. A single line means that the one on the null context
    // did not end up in the first report.
    EXPECT_EQ(report_lines(first, "send ").size(), 1u) << first;
    int ends = 0;
    for (const std::string &l : lines_of(first))
        ends += l == "end";
    EXPECT_EQ(ends, 1) << first;
}

// A union does not record which member is in use, so the program tells the probe through
// xvl_select_trace, and the choice must hold for the reception traced after it.
TEST(DriverProbe, UnionSelectorsAndAWaitWithoutDefinition)
{
    // The member of the union that the dump writes is the one the system
    // under test selected last; the WAITTIL's variable has no DEF_MESSAGE,
    // so the decoder reports definition 0.
    const std::string header = "union V { int i; float f; };\nstruct T { int a; union V v; };\nextern int sut_conn;\n"
                               "int sut_poll(int id, struct T *m);\nint sut_emit(int id, struct T *m);\n";
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nCOMMTYPE c IS int\nCHANNEL c : ch\n"
                               "MESSAGE T : T_m\n"
                               "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
                               "MESSAGE_DATE\nEND CALLBACK\n"
                               "PROCSEND T : pv ON c : id\n@sut_emit(id, &pv);\nEND PROCSEND\n"
                               "SCENARIO S\nADD_ID (ch, sut_conn)\nSEND (T_m, ch)\n"
                               "WAITTIL (MATCHING (T_m, ch), WTIME > 5)\nEND SCENARIO\n";
    // The order in main matters: it stores f and selects 1, traces, then stores i and selects 0,
    // and traces again. The two members share their storage, so a dump of the wrong one would show
    // different numbers from 2.5 and 9.
    const std::string source = "#include \"sut.h\"\n#include \"out.h\"\nint sut_conn = 4;\n"
                               "int sut_poll(int, struct T *) { return 0; }\nint sut_emit(int, struct T *) { return 0; }\n"
                               "int main()\n{\n    XVL_PT_CTX ctx;\n    struct T msg;\n    msg.a = 1;\n"
                               "    msg.v.f = 2.5f;\n    char path[] = \"\";\n    xvl_start_trace(ctx, path, out, 0);\n"
                               "    xvl_select_trace(ctx, XVL_T_v_select, 1);\n    xvl_recv_trace(ctx, ch, &msg, T, m);\n"
                               "    msg.v.i = 9;\n    xvl_select_trace(ctx, XVL_T_v_select, 0);\n"
                               "    xvl_recv_trace(ctx, ch, &msg, T, m);\n    xvl_end_trace(ctx);\n    return 0;\n}\n";
    for (const char *mode : {"-PROBE=DEFAULT", "-PROBE=CUSTOM"}) {
        const bool custom = std::string(mode) == "-PROBE=CUSTOM";
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = header;
        c.options = {mode};
        if (custom)
            c.link = false;
        else
            c.source = source;
        const driver_result r = build_and_run(dir, c);
        ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << mode << "\n" << r.gxx_errors;
        for (const std::vector<std::string> &defines : configurations) {
            std::string errors;
            EXPECT_EQ(compile_again(dir, r, defines, errors), 0) << mode << " " << joined(defines) << "\n" << errors;
        }
        // No DEF_MESSAGE in the script means that no definition code exists, and the driver must
        // not mention one, as it would be an undeclared name.
        EXPECT_EQ(r.driver.find("XVL_TDC_DEFM_"), std::string::npos) << r.driver;
        // The selection arrives as a code with a value; the case stores the value in the reference
        // to the union, and the dump reads its choice from there.
        EXPECT_TRUE(has_line(r.driver, "case (XVL_T_v_select):"));
        EXPECT_TRUE(has_line(r.driver, "xvl_ctx->xvl_orlim.XVL_T.v.select=xvl_value;"));
        if (custom)
            continue;
        EXPECT_EQ(r.run_status, 0) << r.report;
        const std::vector<std::string> floats = report_lines(r.report, "dmp_float_c ");
        const std::vector<std::string> ints = report_lines(r.report, "dmp_int_c ");
        ASSERT_EQ(floats.size(), 1u) << r.report;
        // 2.5 is exact in binary, so its printed form does not depend on rounding.
        EXPECT_NE(floats[0].find(" 2.5 "), std::string::npos) << floats[0];
        // The field a twice, the member i once (after the second selection).
        ASSERT_EQ(ints.size(), 3u) << r.report;
        // The integer lines come in the order a, a, i: the first reception writes a and the float,
        // the second writes a and then i, which puts the 9 at index 2.
        EXPECT_NE(ints[2].find(" 9 "), std::string::npos) << ints[2];
        // One line for each of the two receptions.
        EXPECT_EQ(report_lines(r.report, "def_msg "), (std::vector<std::string>{"def_msg 0", "def_msg 0"}));
    }
}

// A reception whose message type no definition or send traces: the type
// has no records of its own, so the decoder traces the reception by its
// code and the driver compiles in both probe forms.
TEST(DriverProbe, AWaitOnATypeWithoutRecords)
{
    // There is no function to emit T, and the script has no PROCSEND and no DEF_MESSAGE, so its
    // WAITTIL is the one statement that uses the message.
    const std::string header = "struct T { int a; };\nextern int sut_conn;\nint sut_poll(int id, struct T *m);\n";
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nCOMMTYPE c IS int\nCHANNEL c : ch\n"
                               "MESSAGE T : T_m\n"
                               "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\nNO_MESSAGE\nEND IF\n"
                               "MESSAGE_DATE\nEND CALLBACK\n"
                               "SCENARIO S\nADD_ID (ch, sut_conn)\n"
                               "WAITTIL (MATCHING (T_m, ch), WTIME > 5)\nEND SCENARIO\n";
    for (const char *mode : {"-PROBE=DEFAULT", "-PROBE=CUSTOM"}) {
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = header;
        c.options = {mode};
        c.link = false;
        const driver_result r = build_and_run(dir, c);
        ASSERT_TRUE(r.compile_status == 0 || r.compile_status == 3) << r.listing;
        EXPECT_EQ(r.gxx_status, 0) << mode << "\n" << r.gxx_errors;
        // The case for the reception must be there although the type's own event code, checked
        // next, must not be named: it would have no define, and the driver would not compile.
        EXPECT_NE(r.driver.find("case XVL_TDC_RECV_T_m_ch:"), std::string::npos) << mode << "\n" << r.driver;
        EXPECT_EQ(r.driver.find("XVL_TDC_EVT_T"), std::string::npos) << mode;
    }
}

// Each variable exists twice under -NOTSHARED, once at file scope with the script's initial value
// and once as a member, and the member has to receive that value before the scenario runs.
TEST(DriverOptions, NotSharedStaticsAreMembersStartingWithTheirDeclaredValues)
{
    // The static variables of the script become members of the driver
    // object (the SHARE one stays at file scope); each starts with the
    // script's value, also on a pattern-filled stack.
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#static int counter = 4;\n#static int table[3] = {1, 2, 3};\n"
                               "#static int shared_one;\nSHARE shared_one\nSCENARIO S\n"
                               "@counter = counter + table[2]; shared_one = counter;\nVAR counter, EV=7\n"
                               "CALL sut_add(1, 2) @ 3\nEND SCENARIO\n";
    // The driver object lies on the stack in one case and is allocated in the other, so its
    // members start from different memory; the copied values must be the same in both.
    for (const char *allocation : {"-ALLOCATION=STACK", "-ALLOCATION=DYNAMIC"}) {
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = "int sut_add(int a, int b);\n";
        c.source = "#include \"sut.h\"\nint sut_add(int a, int b) { return a + b; }\n";
        c.options = {"-NOTSHARED", allocation};
        // This flag fills automatic variables that have no initializer with a pattern. A member
        // that was not set then holds a visibly wrong value instead of a zero found there by
        // chance.
        c.flags = {"-ftrivial-auto-var-init=pattern"};
        const driver_result r = build_and_run(dir, c);
        ASSERT_EQ(r.compile_status, 0) << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << allocation << "\n" << r.gxx_errors;
        for (const std::vector<std::string> &defines : configurations) {
            std::string errors;
            EXPECT_EQ(compile_again(dir, r, defines, errors), 0) << allocation << " " << joined(defines) << "\n"
                                                                 << errors;
        }
        EXPECT_TRUE(has_line(r.driver, "int counter;")) << r.driver;
        EXPECT_TRUE(has_line(r.driver, "int table[3];"));
        // The SHARE variable must not turn up as a member, since a second copy would hide the one
        // at file scope from the scenario's assignment.
        EXPECT_FALSE(has_line(r.driver, "int shared_one;"));
        // The two operands differ by scope alone: this->counter is the member and ::counter the
        // file-scope variable that carries the script's value.
        EXPECT_TRUE(has_line(r.driver, "xvl_memcpy(&(this->counter),&(::counter),sizeof (this->counter));"));
        EXPECT_EQ(r.run_status, 0) << allocation << "\n" << r.report;
        const std::vector<std::string> checks = report_lines(r.report, "var_int_c ");
        ASSERT_EQ(checks.size(), 1u) << r.report;
        // counter starts at 4 and table[2] is 3, so the scenario's statement gives 7. The sum
        // comes out right only if both the plain variable and the array were copied.
        EXPECT_NE(checks[0].find("PASS expected=7 got=7"), std::string::npos) << checks[0];
    }
}
