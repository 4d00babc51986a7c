// quorlint end to end on small C files: console lines, standard error,
// exit status and the XML result file (its dates masked).
#include "run_program.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rules of entities, members, declaration specifiers, declarators,
// declarations and initializers, unplugged.
std::string quiet_rules()
{
    std::string out;
    for (const char *id : {"QVR_60_30", "QVR_60_31", "QVR_50_20", "QVR_90_10", "QVR_160_70", "QVR_80_500",
                           "QVR_20_60", "QVR_180_40", "QVR_80_140", "QVR_90_30", "QVR_60_40", "QVR_60_41",
                           "QVR_60_42", "QVR_60_43", "QVR_60_44", "QVR_180_70", "QVR_140_41", "QVR_160_11",
                           // declarators, declarations and initializers
                           "QVR_160_50", "QVR_80_21", "QVR_160_10", "QVR_160_30", "QVR_170_50", "QVR_80_13",
                           "QVR_90_100", "QVR_80_30", "QVR_80_31", "QVR_160_40", "QVR_80_83", "QVR_50_30",
                           "QVR_80_120", "QVR_80_60", "QVR_80_51", "QVR_90_21"})
        out += std::string("<rule NAME=\"") + id + "\" SEVERITY=\"4\"/>";
    return out;
}

// An XVLTGT tree with an empty definition file and an analysis
// configuration written for the tests, and a folder for the sources.
struct checker_run {
    temp_dir dir;
    std::string def_text;
    std::string opp_text = "# analysis configuration of the tests\n--gcc\n";

    program_result run(const std::string &source_name, const std::string &source,
                       std::vector<std::string> extra = {})
    {
        dir.write("tgt/ana/def.h", def_text);
        dir.write("tgt/ana/opp.opp", opp_text);
        dir.write("src/" + source_name, source);
        program_run r;
        r.program = stage_program("quorlint");
        r.cwd = dir.file("src");
        r.args = {source_name, "out.res", "def.h", "opp.opp"};
        // the rules on declarations and entities that any source draws are
        // not what these runs test: a rule file of a test's own adds them
        bool own_rules = false;
        for (const std::string &a : extra)
            own_rules = own_rules || a.starts_with("-RULE=");
        if (!own_rules) {
            dir.write("quiet.xml", "<?xml version=\"1.0\"?>\n<group LABEL=\"tests\">" + quiet_rules() + "</group>\n");
            extra.push_back("-RULE=" + dir.file("quiet.xml"));
        }
        r.args.insert(r.args.end(), extra.begin(), extra.end());
        r.env["XVLTGT"] = dir.file("tgt");
        r.env["RAREZIZED"] = stage_dir();
        return run_program(r);
    }
    std::string result_file() const { return dir.file("src/out.xob"); }
    bool has_result_file() const { return file_exists(result_file()); }

    // The result file with its dates and the test folder masked.
    std::string masked_result() const
    {
        std::string text = read_file(result_file());
        const std::string key = " date=\"";
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            size_t digits = at + key.size(), end = digits;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                ++end;
            if (end > digits && end < text.size() && text[end] == '"')
                text.replace(digits, end - digits, "DATE");
        }
        std::string root = dir.path();
        for (size_t at; (at = text.find(root)) != std::string::npos;)
            text.replace(at, root.size(), "$DIR");
        return text;
    }
};

// Parses a whole document with Qt's XML reader; the error text, or empty.
std::string xml_error(const std::string &text, int *traps = nullptr)
{
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    int count = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("trap"))
            ++count;
    }
    if (traps)
        *traps = count;
    return reader.hasError() ? reader.errorString().toStdString() : std::string();
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return out;
}

const char header_masked[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?> \n"
    "<XOBJ  filename=\"out.res\" date=\"DATE\"  command=\"quorlint a.c out.res $DIR/tgt/ana/def.h "
    "$DIR/tgt/ana/opp.opp  -rule=$DIR/quiet.xml\"  liblevel=\"C90\">\n"
    "<sourcefile filename = \"$DIR/tgt/ana/def.h\" fullname = \"$DIR/tgt/ana/def.h\" date=\"DATE\" cle=\"0\"  "
    " sysinclude=\"1\"  filenum=\"100001\"  >\n"
    "</sourcefile>\n";

TEST(QuorlintRun, UndeclaredIdentifierIsOneFrontEndErrorViolation)
{
    checker_run c;
    program_result r = c.run("a.c", "int f(void); int f(void)\n{\n  return undeclared_x;\n}\n");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.err);
    EXPECT_EQ("a.c:3:          column 10   QVR_10_10:ANSI C error: use of undeclared identifier "
              "'undeclared_x' [20]\n",
              r.out);
    std::string xob = c.masked_result();
    EXPECT_EQ("", xml_error(xob));
    EXPECT_EQ(std::string(header_masked) +
                  "<sourcefile filename = \"a.c\" fullname = \"$DIR/src/a.c\" date=\"DATE\" cle=\"34\"  "
                  " filenum=\"1\"  >\n"
                  // the declaration before the definition has an element of its own
                  "<function name=\"f\" storageclass =\"unspecified\" >\n"
                  "<position filenum=\"1\"  line=\"1\"  row=\"5\" />\n"
                  "</function>\n"
                  "<function name=\"f\" fulldef=\"\" storageclass =\"unspecified\" type =\"-10\" indirection=\"\" >\n"
                  "<position filenum=\"1\"  line=\"1\"  row=\"14\" />\n"
                  "<trap name = \"QVR_10_10\" param = \"use of undeclared identifier &apos;undeclared_x&apos; "
                  "[20]\"  >\n"
                  "<position filenum=\"1\"  line=\"3\"  row=\"10\" />\n"
                  "</trap>\n"
                  "<position filenum=\"1\"  line=\"4\"  row=\"1\" />\n"
                  "</function>\n"
                  "</sourcefile>\n"
                  "</XOBJ>\n",
              xob);
}

TEST(QuorlintRun, SilentCapPrintsTheCapLineAndTheResultFileKeepsEveryViolation)
{
    checker_run c;
    std::string src = "int f(void); int f(void)\n{\n";
    for (int i = 0; i < 5; ++i)
        src += "  u" + std::to_string(i) + " = 1;\n";
    src += "  return 0;\n}\n";
    program_result r = c.run("a.c", src, {"-SILENT=2"});
    EXPECT_EQ(0, r.status);
    std::vector<std::string> out = lines_of(r.out);
    ASSERT_EQ(3u, out.size()) << r.out;
    EXPECT_EQ(0u, out[0].find("a.c:3:          column 3    QVR_10_10:"));
    EXPECT_EQ(0u, out[1].find("a.c:4:"));
    EXPECT_EQ("Rulewarden: More rule violations found. See report for details.", out[2]);
    int traps = 0;
    EXPECT_EQ("", xml_error(c.masked_result(), &traps));
    EXPECT_EQ(5, traps);
    // a cap of 0 prints only the cap line
    r = c.run("a.c", src, {"-SILENT=0"});
    EXPECT_EQ("Rulewarden: More rule violations found. See report for details.\n", r.out);
}

TEST(QuorlintRun, SeverityDecidesTheTagAndInfoViolationsOnlyReachTheResultFile)
{
    checker_run c;
    c.dir.write("rules.xml", "<?xml version=\"1.0\"?>\n<group LABEL=\"tests\">"
                             "<rule NAME=\"QVR_10_11\" SEVERITY=\"1\" LABEL=\"FE_WARNING\" ERRMSG=\"said: %name%\"/>"
                             "<rule NAME=\"QVR_140_20\" SEVERITY=\"0\"/>" + quiet_rules() + "</group>\n");
    // an unused comparison is the mapped "expression has no effect" (made
    // Info here); an incompatible pointer initialization is an unmapped
    // warning of the front end
    program_result r = c.run("a.c", "int g;\nvoid f(void); void f(void)\n{\n  g == 1;\n  int *p = &g;\n  long *q = p;\n  (void)q;\n}\n",
                             {"-RULE=" + c.dir.file("rules.xml")});
    EXPECT_EQ(0, r.status) << r.err;
    std::vector<std::string> out = lines_of(r.out);
    ASSERT_EQ(1u, out.size()) << r.out;
    EXPECT_EQ(0u, out[0].find("a.c:6:Warning:  column 9    FE_WARNING:said: incompatible pointer types "
                              "initializing 'long *' with an expression of type 'int *' ["))
        << out[0];
    std::string xob = c.masked_result();
    EXPECT_NE(std::string::npos, xob.find("<trap name = \"QVR_140_20\"  >\n<position filenum=\"1\"  line=\"4\"  row=\"5\" />"));
    EXPECT_NE(std::string::npos, xob.find(" -rule=$DIR/rules.xml"));
}

// The statement checks' own rules (branches, returns, discarded results).
bool statement_rule_line(const std::string &l)
{
    return l.find("QVR_140_90:") != std::string::npos || l.find("QVR_140_71:") != std::string::npos ||
           l.find("QVR_160_100:") != std::string::npos;
}

TEST(QuorlintRun, FrontEndWarningsOfTheMapBecomeTheirRules)
{
    checker_run c;
    // (line, rule) for: nested comment, shift too large, unsigned compared
    // with zero, unreachable statement, missing return
    program_result r = c.run("a.c", "/* a /* b */ int s(int); int u(unsigned); int w(void); int m(int);\nint s(int a) { return a << 40; }\n"
                                    "int u(unsigned v) { return v >= 0; }\n"
                                    "int w(void) { return 1; w(); }\nint m(int a) { if (a) return 1; }\n");
    EXPECT_EQ(0, r.status);
    const char *expected[] = {"a.c:1:", "QVR_20_30:", "a.c:2:", "QVR_120_80:", "a.c:3:", "QVR_130_70:",
                              "a.c:4:", "QVR_140_10:", "a.c:5:", "QVR_160_80:"};
    // the essential-type, operand and Boolean-test rules of the same lines
    // are not the map's
    std::vector<std::string> out;
    for (const std::string &l : lines_of(r.out))
        if (l.find("QVR_100_") == std::string::npos && l.find("QVR_120_70:") == std::string::npos &&
            l.find("QVR_130_20:") == std::string::npos && !statement_rule_line(l))
            out.push_back(l);
    ASSERT_EQ(5u, out.size()) << r.out;
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(0u, out[i].find(expected[2 * i])) << out[i];
        EXPECT_NE(std::string::npos, out[i].find(expected[2 * i + 1])) << out[i];
    }
}

TEST(QuorlintRun, AttachedNotesAreViolationsAtTheErrorsPosition)
{
    checker_run c;
    program_result r = c.run("a.c", "int f(int);\nint f(long);\nint x = missing_a;\n");
    // the conflicting declaration is mapped (one violation, its note is not
    // issued); the undeclared identifier is routed
    std::string xob = c.masked_result();
    EXPECT_NE(std::string::npos, xob.find("<trap name = \"QVR_80_40\"  >\n<position filenum=\"1\"  line=\"2\"  row=\"5\" />"));
    EXPECT_EQ(1u, lines_of(r.out).size() - 1u) << r.out;
}

TEST(QuorlintRun, MissingIncludeIsFatalWithAClosedResultFile)
{
    checker_run c;
    c.dir.write("src/inner.h", "int inner;\n#include \"nofile.h\"\n");
    program_result r = c.run("a.c", "int before;\n#include \"inner.h\"\nint after;\n");
    EXPECT_EQ(4, r.status);
    // code before each #include
    EXPECT_EQ(2u, lines_of(r.out).size()) << r.out;
    EXPECT_EQ(0u, r.out.find("a.c:2:Warning:  column 2    QVR_190_10:")) << r.out;
    EXPECT_NE(std::string::npos, r.err.find("inner.h:2:10: fatal error: 'nofile.h' file not found\n")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("Compilation terminated.\n"));
    std::string xob = c.masked_result();
    EXPECT_EQ("", xml_error(xob));
    // the inner source file, then the primary one, then the root are closed
    EXPECT_NE(std::string::npos, xob.find("filenum=\"2\"  >\n<define name = \"inner\"")) << xob;
    EXPECT_NE(std::string::npos, xob.find("<position filenum=\"2\"  line=\"1\"  row=\"5\" />\n</define>\n"
                                          "<trap name = \"QVR_190_10\"  >\n<position filenum=\"2\"  line=\"2\"  row=\"2\" />\n"
                                          "</trap>\n</sourcefile>\n</sourcefile>\n</XOBJ>\n"))
        << xob;
}

TEST(QuorlintRun, ErrorsInsideTheDefinitionFileAreNotReported)
{
    checker_run c;
    c.def_text = "int in_def = undefined_in_def;\n";
    program_result r = c.run("a.c", "int ok;\n");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("", r.err);
    int traps = -1;
    EXPECT_EQ("", xml_error(c.masked_result(), &traps));
    EXPECT_EQ(0, traps);
}

TEST(QuorlintRun, FatalErrorInsideTheDefinitionFileStillEndsTheRun)
{
    checker_run c;
    c.def_text = "#include \"not_there.h\"\n";
    program_result r = c.run("a.c", "int ok;\n");
    EXPECT_EQ(4, r.status);
    EXPECT_NE(std::string::npos, r.err.find("'not_there.h' file not found")) << r.err;
    EXPECT_EQ("", xml_error(c.masked_result()));
}

TEST(QuorlintRun, UnknownFrontEndOptionEndsWithStatusFour)
{
    checker_run c;
    c.opp_text = "--c\n--no_such_front_end_option\n";
    program_result r = c.run("a.c", "int ok;\n");
    EXPECT_EQ(4, r.status);
    EXPECT_NE(std::string::npos, r.err.find("invalid option: --no_such_front_end_option")) << r.err;
    EXPECT_FALSE(c.has_result_file());
}

TEST(QuorlintRun, SuiteOptionsOfTheAnalysisConfigurationAreAccepted)
{
    checker_run c;
    c.opp_text = "--no_postcondition_before_return\n# a comment line\n--simulate_virtual_methods\n"
                 "--exceptions --rtti\n--max_std_library_check=C99\n";
    program_result r = c.run("a.c", "int ok;\n");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_NE(std::string::npos, c.masked_result().find("liblevel=\"C99\""));
}

TEST(QuorlintRun, MarkupCharactersInFileNamesAreEscaped)
{
    checker_run c;
    program_result r = c.run("we&ird<\"name.c", "int f(void) { return nope; }\n");
    EXPECT_EQ(0, r.status);
    std::string xob = c.masked_result();
    EXPECT_EQ("", xml_error(xob)) << xob;
    EXPECT_NE(std::string::npos, xob.find("filename = \"we&amp;ird&lt;&quot;name.c\""));
}

TEST(QuorlintRun, SystemHeadersReportOnlyWithCheckSysInclude)
{
    checker_run c;
    c.dir.write("sys/s.h", "int s_bad = in_system_header;\n");
    std::string sys = c.dir.file("sys");
    program_result r = c.run("a.c", "#include <s.h>\nint ok;\n", {"-STD_INCL=" + sys});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.out);
    std::string xob = c.masked_result();
    EXPECT_NE(std::string::npos, xob.find("sysinclude=\"1\"  filenum=\"100002\""));
    EXPECT_EQ(std::string::npos, xob.find("<trap"));
    // warnings of the front end in a system header count the same way
    c.dir.write("sys/s.h", "int s_bad = in_system_header;\nvoid s_f(int a) { a == 1; }\n");
    r = c.run("a.c", "#include <s.h>\nint ok;\n", {"-STD_INCL=" + sys, "-CHECKSYSINCLUDE"});
    EXPECT_NE(std::string::npos, r.out.find("s.h:1:")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("s.h:2:          column 21   QVR_140_20:")) << r.out;
    EXPECT_NE(std::string::npos, c.masked_result().find("<trap"));
}

TEST(QuorlintRun, IncludedFilesNestInsideTheirIncluder)
{
    checker_run c;
    c.dir.write("src/h1.h", "#ifndef H1\n#define H1\nint h1 = bad_in_h1;\n#endif\n");
    program_result r = c.run("a.c", "#include \"h1.h\"\nint x = bad_in_a;\n");
    EXPECT_EQ(0, r.status);
    std::string xob = c.masked_result();
    size_t inner = xob.find("<sourcefile filename = \"h1.h\"");
    size_t first_trap = xob.find("<trap", inner);
    size_t inner_close = xob.find("</sourcefile>", inner);
    size_t second_trap = xob.find("<trap", inner_close);
    ASSERT_NE(std::string::npos, inner);
    EXPECT_LT(first_trap, inner_close);
    EXPECT_NE(std::string::npos, second_trap);
    EXPECT_NE(std::string::npos, xob.find("filenum=\"2\"  line=\"3\""));
    std::vector<std::string> out = lines_of(r.out);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(0u, out[0].find("h1.h:3:"));
    EXPECT_EQ(0u, out[1].find("a.c:2:"));
}

TEST(QuorlintRun, ErrorLimitStopsTheRun)
{
    checker_run c;
    std::string src = "void f(void); void f(void)\n{\n";
    for (int i = 0; i < 120; ++i)
        src += "  x" + std::to_string(i) + " = 0;\n";
    src += "}\n";
    program_result r = c.run("a.c", src, {"-SILENT=0"});
    EXPECT_EQ(4, r.status);
    EXPECT_NE(std::string::npos, r.err.find("Error limit reached.\n")) << r.err;
    int traps = 0;
    EXPECT_EQ("", xml_error(c.masked_result(), &traps));
    EXPECT_EQ(100, traps);
}

TEST(QuorlintRun, LoweringMessageTwentyKeepsItAWarningWithANote)
{
    checker_run c;
    c.opp_text = "--diag_suppress=20\n";
    program_result r = c.run("a.c", "int f(void); int f(void) { return nope; }\n");
    EXPECT_EQ(0, r.status);
    EXPECT_NE(std::string::npos, r.err.find("The message #20 is not completely suppressed")) << r.err;
    EXPECT_EQ("a.c:1:          column 35   QVR_10_11:ANSI C warning: use of undeclared identifier 'nope' [20]\n",
              r.out);
}

TEST(QuorlintRun, LineDirectivesChangeTheReportedLine)
{
    checker_run c;
    program_result r = c.run("a.c", "#line 200 \"renamed.c\"\nint x = nope;\n");
    EXPECT_EQ(0u, r.out.find("renamed.c:200:")) << r.out;
}

TEST(QuorlintRun, AtSignStepsOverAnIdentifierOrUpToTheSemicolon)
{
    checker_run c;
    // an address after the declarator (dropped up to its ';'), a section
    // name (dropped alone: the initializer after it stays)
    const std::string src = "int x @ 0x100;\nint y @ SECTION;\nint z @/* c */ SEC2 = 1;\n"
                            "const char *s = \"a@b\";\nint use(void) { return x + y + z; }\n";
    program_result r = c.run("a.c", src);
    EXPECT_NE(std::string::npos, r.out.find("QVR_10_10:")) << r.out;
    c.opp_text = "--gcc\n--at_sign\n";
    r = c.run("a.c", src);
    EXPECT_EQ(0, r.status) << r.out << r.err;
    EXPECT_EQ(std::string::npos, r.out.find("QVR_10_10:")) << r.out;
}

TEST(QuorlintRun, AnonymousUnionOptionAcceptsRecordsWithoutDeclarator)
{
    checker_run c;
    const std::string src = "union { int a; };\nint;\n";
    program_result r = c.run("a.c", src);
    EXPECT_NE(std::string::npos, r.out.find("a.c:1:")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("a.c:2:")) << r.out;
    c.opp_text = "--gcc\n--veldra_allow_anonymous_union_declaration\n";
    r = c.run("a.c", src);
    EXPECT_EQ(std::string::npos, r.out.find("a.c:1:")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("a.c:2:")) << r.out;
}

TEST(QuorlintRun, CppOptionChecksCxx)
{
    checker_run c;
    c.opp_text = "--gcc\n--sys_include /opt/none\n";
    program_result r = c.run("a.cpp", "class K { public: int f() { return missing_member; } };\n"
                                      "int g(); int g() { try { throw 1; } catch (int) {} return 0; }\n",
                             {"-CPP"});
    EXPECT_EQ(0, r.status) << r.err;
    std::vector<std::string> out = lines_of(r.out);
    ASSERT_EQ(1u, out.size()) << r.out;
    EXPECT_EQ(0u, out[0].find("a.cpp:1:          column 36   QVR_10_10:ANSI C error: use of undeclared identifier "
                              "'missing_member' [20]"))
        << out[0];
    // the same file as C draws errors
    c.opp_text = "--gcc\n";
    r = c.run("a.cpp", "class K { };\n");
    EXPECT_NE(std::string::npos, r.out.find("QVR_10_10:")) << r.out;
}

TEST(QuorlintRun, PreincludesAreSiblingsAndOnlyThePrimaryCarriesTheVersion)
{
    checker_run c;
    c.dir.write("src/pre.h", "int pre;\n");
    c.dir.write("src/inc.h", "int inc;\n");
    program_result r = c.run("a.c", "#include \"inc.h\"\nint x = nope;\n",
                             {"-PREINCLUDE=pre.h", "-FILEVERSION=v1.2", "-INCL=/no/such/dir", "-DEFINE=A=1"});
    EXPECT_EQ(0, r.status) << r.err;
    std::string xob = c.masked_result();
    EXPECT_EQ("", xml_error(xob));
    EXPECT_NE(std::string::npos, xob.find(" -incl=/no/such/dir -define=A=1\"  liblevel")) << xob;
    EXPECT_NE(std::string::npos,
              xob.find("</sourcefile>\n<sourcefile filename = \"pre.h\" fullname = \"$DIR/src/pre.h\" date=\"DATE\" "
                       "cle=\"9\"   sysinclude=\"1\"  filenum=\"100002\"  >\n"
                       "<define name = \"pre\" level =\"0\" storageclass =\"unspecified\" type =\"-10\" "
                       "indirection=\"\" scope=\"0\" scopepath=\"0\" >\n"
                       "<position filenum=\"100002\"  line=\"1\"  row=\"5\" />\n</define>\n"
                       // a preinclude without protection against a second inclusion
                       "<trap name = \"QVR_190_150\"  >\n<position filenum=\"100002\"  line=\"1\"  row=\"8\" />\n"
                       "</trap>\n</sourcefile>\n<sourcefile filename = \"a.c\""))
        << xob;
    EXPECT_NE(std::string::npos, xob.find("filenum=\"1\"  version=\"v1.2\"  >")) << xob;
    EXPECT_NE(std::string::npos, xob.find("<sourcefile filename = \"inc.h\" fullname = \"$DIR/src/inc.h\" "
                                          "date=\"DATE\" cle=\"9\"   filenum=\"2\"  >\n<define name = \"inc\""))
        << xob;
    // both headers lack protection against a second inclusion
    EXPECT_EQ(3u, lines_of(r.out).size()) << r.out;
}

TEST(QuorlintRun, LongOperatorChainsAreWalkedWholeAndDeepNestingEndsWithAMessage)
{
    // 10,000 operands of "&&": V(g) counts every operator (1 + 9,999)
    std::string chain = "a";
    for (int i = 1; i < 10000; ++i)
        chain += " && a";
    checker_run c;
    program_result r = c.run("a.c", "int f(int a);\nint f(int a) { return " + chain + "; }\n");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("QVR_20_510:")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("(current value : 10000)")) << r.out;
    EXPECT_EQ("", xml_error(read_file(c.result_file())));
    // 10,000 nested parentheses: the front end stops at its nesting bound
    // with a message of its own, nothing is cut silently
    checker_run d;
    program_result n = d.run("a.c", "int g(int a);\nint g(int a) { return " + std::string(10000, '(') + "a" +
                                        std::string(10000, ')') + "; }\n");
    EXPECT_EQ(4, n.status);
    EXPECT_NE(std::string::npos, n.err.find("bracket nesting level exceeded")) << n.err;
    EXPECT_EQ("", xml_error(read_file(d.result_file())));
}

size_t trap_count(const std::string &xob, const std::string &rule)
{
    size_t n = 0;
    const std::string key = "\"" + rule + "\"";
    for (size_t at = xob.find(key); at != std::string::npos; at = xob.find(key, at + 1))
        ++n;
    return n;
}

TEST(QuorlintRun, CallsWithTooFewArgumentsKeepTheirLibraryNameRules)
{
    // Clang builds no call for a wrong number of arguments; the callee's
    // name keeps its Call reference and the library-function rules
    checker_run c;
    program_result r = c.run("a.c", "void free(void *m);\nvoid *realloc(void *m, unsigned long n);\n"
                                    "void f(void *m)\n{\n    free(m);\n    free();\n    m = realloc(m);\n}\n");
    EXPECT_EQ(0, r.status) << r.err;
    std::vector<std::string> library;
    for (const std::string &l : lines_of(r.out))
        if (l.find("QVR_200_40") != std::string::npos)
            library.push_back(l.substr(0, l.find("QVR_200_40")));
    EXPECT_EQ((std::vector<std::string>{"a.c:5:          column 5    ", "a.c:6:          column 5    ",
                                        "a.c:7:          column 9    "}),
              library);
    const std::string xob = read_file(c.result_file());
    EXPECT_EQ("", xml_error(xob));
    EXPECT_EQ(3u, trap_count(xob, "QVR_200_40"));
}

TEST(QuorlintRun, ARealFilesCommasAndCallsAreTheSameWithAnErrorBesideThem)
{
    // with an error in the unit each body is read again for what Clang
    // dropped: a real file's own comma operators and library calls, all
    // built, are reported once as without the error; the one dropped comma
    // and call are added
    const std::string example = "/usr/share/doc/zlib1g-dev/examples/gzlog.c";
    if (!file_exists(example) || !file_exists("/usr/include/zlib.h"))
        GTEST_SKIP() << "no zlib example on this machine";
    const std::string text = read_file(example);
    const std::vector<std::string> args = {"-INCL=/usr/share/doc/zlib1g-dev/examples",
                                           "-STD_INCL=/usr/include/x86_64-linux-gnu,/usr/include"};
    checker_run clean, broken;
    program_result a = clean.run("gzlog.c", text, args);
    EXPECT_EQ(0, a.status) << a.err;
    program_result b = broken.run(
        "gzlog.c", text + "\nint broken_(int k);\nint broken_(int k)\n{\n    k = (k++, no_such_name);\n"
                          "    free(no_such_block);\n    return k;\n}\n",
        args);
    const std::string xa = read_file(clean.result_file()), xb = read_file(broken.result_file());
    EXPECT_EQ("", xml_error(xb));
    ASSERT_LT(0u, trap_count(xa, "QVR_200_40"));
    EXPECT_EQ(trap_count(xa, "QVR_120_100") + 1, trap_count(xb, "QVR_120_100"));
    EXPECT_EQ(trap_count(xa, "QVR_200_40") + 1, trap_count(xb, "QVR_200_40"));
    for (const char *rule : {"QVR_200_60", "QVR_200_70", "QVR_200_100", "QVR_200_110", "QVR_160_11"})
        EXPECT_EQ(trap_count(xa, rule), trap_count(xb, rule)) << rule;
}

TEST(QuorlintRun, ElseIfChainOfTenThousandBranches)
{
    // each "else" before an "if" once; the chain's last "if" has no else;
    // the statement checks keep their own stack of contexts
    std::string chain = "if (a == 0) { }";
    for (int i = 1; i < 10000; ++i)
        chain += " else if (a == " + std::to_string(i) + ") { }";
    checker_run c;
    program_result r = c.run("a.c", "void f(int a);\nvoid f(int a) { " + chain + " }\n");
    EXPECT_EQ(0, r.status) << r.err;
    const std::string xob = read_file(c.result_file());
    EXPECT_EQ("", xml_error(xob));
    EXPECT_EQ(9999u, trap_count(xob, "QVR_140_92"));
    EXPECT_EQ(1u, trap_count(xob, "QVR_140_100"));
    EXPECT_EQ(0u, trap_count(xob, "QVR_140_90"));
    EXPECT_EQ(0u, trap_count(xob, "QVR_140_91"));
}

TEST(QuorlintRun, EveryEntityEventOfAVeryLargeUnitIsDelivered)
{
    // labels on one line, each followed by a goto back to it: two entity
    // events a label. The replay keeps its lists of up to 64 k events from
    // one unit to the next and gives larger ones back; a unit just below
    // and just past that size has each backward goto reported all the same
    checker_run c;
    c.dir.write("rules.xml", "<?xml version=\"1.0\"?>\n<group LABEL=\"tests\">"
                             "<rule NAME=\"QVR_140_10\" SEVERITY=\"0\"/><rule NAME=\"QVR_140_30\" SEVERITY=\"0\"/>"
                             "<rule NAME=\"QVR_140_40\" SEVERITY=\"0\"/><rule NAME=\"QVR_140_41\" SEVERITY=\"0\"/>"
                             "</group>\n");
    for (size_t labels : {size_t(32767), size_t(32768)}) {
        std::string body;
        for (size_t i = 0; i < labels; ++i)
            body += " l" + std::to_string(i) + ": ; goto l" + std::to_string(i) + ";";
        program_result r = c.run("a.c", "void f(void);\nvoid f(void) {" + body + " }\n",
                                 {"-RULE=" + c.dir.file("rules.xml")});
        EXPECT_EQ(0, r.status) << labels << r.err;
        const std::string xob = read_file(c.result_file());
        EXPECT_EQ(labels, trap_count(xob, "QVR_140_41")) << labels;
        EXPECT_EQ(labels, trap_count(xob, "QVR_140_40")) << labels;
        EXPECT_EQ(labels - 1, trap_count(xob, "QVR_140_10")) << labels;
    }
}

TEST(QuorlintRun, HundredThousandChainedOperatorsMeetTheSequenceCheckEach)
{
    // each '^' after the first repeats the operator before it: one report
    // each, the walk and the checks keeping their own stacks
    std::string chain = "a";
    for (int i = 1; i < 100000; ++i)
        chain += " ^ a";
    checker_run c;
    program_result r = c.run("a.c", "int f(int a);\nint f(int a) { return " + chain + "; }\n");
    EXPECT_EQ(0, r.status) << r.err;
    const std::string xob = read_file(c.result_file());
    EXPECT_EQ("", xml_error(xob));
    size_t traps = 0;
    for (size_t at = xob.find("\"QVR_120_11\""); at != std::string::npos; at = xob.find("\"QVR_120_11\"", at + 1))
        ++traps;
    EXPECT_EQ(99998u, traps);
}

TEST(QuorlintRun, EveryOperationOfALongConstantExpressionIsChecked)
{
    // each '<<' shifts an unsigned value by a signed constant: one report
    // at each of them, the constant values found once for the whole chain
    std::string chain = "1u";
    for (int i = 0; i < 10000; ++i)
        chain += " << 1";
    checker_run c;
    program_result r = c.run("a.c", "unsigned u;\nvoid f(void);\nvoid f(void) { u = " + chain + "; }\n");
    EXPECT_EQ(0, r.status) << r.err;
    const std::string xob = read_file(c.result_file());
    EXPECT_EQ("", xml_error(xob));
    EXPECT_EQ(10000u, trap_count(xob, "QVR_100_140"));
}

TEST(QuorlintRun, LongConditionalChainIsOneCompositeExpression)
{
    // the product at the far end makes the whole chain composite: one
    // report at the assignment, however deep the chain
    std::string chain;
    for (int i = 0; i < 5000; ++i)
        chain += "c ? u : ";
    chain += "u * u";
    checker_run c;
    program_result r = c.run("a.c", "unsigned long long w;\nunsigned u;\nint c;\nvoid f(void);\n"
                                    "void f(void) { w = " + chain + "; }\n");
    EXPECT_EQ(0, r.status) << r.err;
    const std::string xob = read_file(c.result_file());
    EXPECT_EQ("", xml_error(xob));
    size_t traps = 0;
    for (size_t at = xob.find("\"QVR_100_160\""); at != std::string::npos; at = xob.find("\"QVR_100_160\"", at + 1))
        ++traps;
    EXPECT_EQ(1u, traps);
}

TEST(QuorlintRun, ChecksARealSystemHeaderHeavyFile)
{
    const std::string example = "/usr/share/doc/zlib1g-dev/examples/gzlog.c";
    if (!file_exists(example) || !file_exists("/usr/include/zlib.h"))
        GTEST_SKIP() << "no zlib example on this machine";
    checker_run c;
    std::string text = read_file(example);
    program_result r = c.run("gzlog.c", text,
                             {"-INCL=/usr/share/doc/zlib1g-dev/examples",
                              "-STD_INCL=/usr/include/x86_64-linux-gnu,/usr/include"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    std::string xob = read_file(c.result_file());
    EXPECT_EQ("", xml_error(xob));
    EXPECT_NE(std::string::npos, xob.find("stdio.h"));
}

} // namespace

namespace {

// The records and traps of the result file in their order, each as its
// start text ("define static", "trap QVR_90_100") with its line and row.
std::vector<std::string> records_at(const std::string &result, const std::string &line, const std::string &row)
{
    std::vector<std::string> out;
    std::vector<std::string> lines = lines_of(result);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string &l = lines[i];
        std::string what;
        if (l.starts_with("<trap name = \"")) {
            what = "trap " + l.substr(14, l.find('"', 14) - 14);
        } else if (l.starts_with("<define ") || l.starts_with("<declare ")) {
            size_t sc = l.find("storageclass =\"");
            what = l.substr(1, l.find(' ') - 1) + " " +
                   (sc == std::string::npos ? "" : l.substr(sc + 15, l.find('"', sc + 15) - sc - 15));
        } else {
            continue;
        }
        if (lines[i + 1].find("line=\"" + line + "\"  row=\"" + row + "\"") != std::string::npos)
            out.push_back(what);
    }
    return out;
}

} // namespace

TEST(QuorlintRun, ObjectRecordsComeBeforeTheLinkageChecksThatFollowThem)
{
    checker_run c;
    c.dir.write("rules.xml", "<?xml version=\"1.0\"?>\n<group LABEL=\"tests\"></group>\n");
    const std::string src = "int c; static int c;\n"
                            "static int s; extern int s;\n";
    program_result r = c.run("a.c", src, {"-RULE=" + c.dir.file("rules.xml")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string result = read_file(c.result_file());
    using v = std::vector<std::string>;
    // the first declaration: external, a tentative definition
    EXPECT_EQ(records_at(result, "1", "5"), (v{"trap QVR_80_13", "define unspecified", "trap QVR_90_100"}));
    // the static one after it: its record and definition check, then the
    // conflict with the earlier declaration's linkage (no front-end error)
    EXPECT_EQ(records_at(result, "1", "19"), (v{"define static", "trap QVR_90_100", "trap QVR_80_110"}));
    EXPECT_EQ(r.out.find("QVR_10_10"), std::string::npos) << r.out;
    // an extern redeclaration of a static object: internal linkage at once,
    // recorded with the static storage class
    EXPECT_EQ(records_at(result, "2", "26"), (v{"trap QVR_80_110", "declare static"}));
}

namespace {

// The records and traps of one line of the result file in their order, each
// as its kind and name (a trap as its rule) with "@" and its row:
// "define a@5", "trap QVR_90_21@12".
std::vector<std::string> line_records(const std::string &result, const std::string &line)
{
    std::vector<std::string> out;
    std::vector<std::string> lines = lines_of(result);
    const std::string kinds[] = {"trap", "define", "declare", "typedef", "field"};
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string &l = lines[i];
        std::string what;
        for (const std::string &k : kinds)
            if (l.starts_with("<" + k + " name = \"")) {
                size_t from = k.size() + 10;
                what = k + " " + l.substr(from, l.find('"', from) - from);
            }
        if (what.empty())
            continue;
        const std::string &p = lines[i + 1];
        const std::string key = "line=\"" + line + "\"  row=\"";
        size_t at = p.find(key);
        if (at == std::string::npos)
            continue;
        at += key.size();
        out.push_back(what + "@" + p.substr(at, p.find('"', at) - at));
    }
    return out;
}

} // namespace

TEST(QuorlintRun, ObjectRecordsComeBeforeTheChecksOfTheirInitializers)
{
    checker_run c;
    c.dir.write("rules.xml", "<?xml version=\"1.0\"?>\n<group LABEL=\"tests\"></group>\n");
    const std::string src = "int a[3] = {1};\n"                                   // 1
                            "int m[2][3] = {1, 2, 3, 4, 5, 6};\n"                 // 2
                            "int h[2]; static int h[2] = {1};\n"                  // 3
                            "extern int arr[];\n"                                 // 4
                            "union U { int i; float f; };\n"                      // 5
                            "void f(void)\n"                                      // 6
                            "{\n"                                                 // 7
                            "    union U u1 = {1}; union U u2 = u1;\n"            // 8
                            "    static int q[2] = {1};\n"                        // 9
                            "    struct T { int x[2]; } t = {1, 2};\n"            // 10
                            "    unsigned int w = 1 - 2;\n"                       // 11
                            "    int z = ({ static int y[2] = {0}; y[0]; });\n"   // 12
                            "}\n";
    program_result r = c.run("a.c", src, {"-RULE=" + c.dir.file("rules.xml")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string result = read_file(c.result_file());
    using v = std::vector<std::string>;
    // the records and the traps of the rules this order concerns (other
    // rules report on these lines too)
    auto pinned = [](std::vector<std::string> records) {
        const std::string rules[] = {"QVR_80_13", "QVR_80_110", "QVR_90_100", "QVR_80_51", "QVR_80_120",
                                     "QVR_90_20", "QVR_90_21", "QVR_100_131"};
        std::erase_if(records, [&rules](const std::string &s) {
            if (!s.starts_with("trap "))
                return false;
            for (const std::string &id : rules)
                if (s.starts_with("trap " + id + "@"))
                    return false;
            return true;
        });
        return records;
    };
    struct row {
        const char *line;
        v expected;
    };
    const row rows[] = {
        // entered first (its record between the checks before and after
        // it), then the array's values
        {"1", {"trap QVR_80_13@5", "define a@5", "trap QVR_90_21@12"}},
        {"2", {"trap QVR_80_13@5", "define m@5", "trap QVR_90_20@16", "trap QVR_90_20@25"}},
        // the conflict with the earlier linkage comes with the entry, before
        // the initializer (no values checked: the front end rejects it)
        {"3", {"trap QVR_80_13@5", "define h@5", "trap QVR_90_100@5", "define h@22", "trap QVR_80_110@22"}},
        // an array of unknown size: once the declaration is complete
        {"4", {"declare arr@12", "trap QVR_80_120@12"}},
        // a union from a union: at its '=', after the record
        {"8", {"define u1@13", "define u2@31", "trap QVR_90_20@34"}},
        {"9", {"define q@16", "trap QVR_90_21@23"}},
        // a tag its specifiers define, with its fields, before the object
        {"10", {"typedef T@12", "field x@20", "define t@28", "trap QVR_90_20@33"}},
        // an initializer's expression checks after the record
        {"11", {"define w@18", "trap QVR_100_131@24"}},
        // a declaration inside an initializer: after its enclosing object
        {"12", {"define z@9", "define y@27", "trap QVR_90_21@34"}},
    };
    for (const row &w : rows)
        EXPECT_EQ(pinned(line_records(result, w.line)), w.expected) << "line " << w.line;
    EXPECT_EQ(r.out.find("QVR_10_10"), std::string::npos) << r.out;
}

namespace {

// The traps and references of one line of the result file in their order:
// "trap QVR_130_20@10", "reference a@10" (a reference by its object's name
// and its own row, the one after the object's element).
std::vector<std::string> traps_and_references(const std::string &result, const std::string &line)
{
    std::vector<std::string> out;
    const std::vector<std::string> lines = lines_of(result);
    const std::string key = "line=\"" + line + "\"  row=\"";
    auto row_of = [&key](const std::string &p) {
        size_t at = p.find(key);
        if (at == std::string::npos)
            return std::string();
        at += key.size();
        return p.substr(at, p.find('"', at) - at);
    };
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string &l = lines[i];
        if (l.starts_with("<trap name = \"")) {
            const std::string row = row_of(lines[i + 1]);
            if (!row.empty())
                out.push_back("trap " + l.substr(14, l.find('"', 14) - 14) + "@" + row);
        } else if (l.starts_with("<reference ") && i + 4 < lines.size() && lines[i + 1].starts_with("<object name =\"")) {
            const std::string &o = lines[i + 1];
            const std::string row = row_of(lines[i + 4]);
            if (!row.empty())
                out.push_back("reference " + o.substr(15, o.find('"', 15) - 15) + "@" + row);
        }
    }
    return out;
}

} // namespace

// Records of one token come in the order of their events: where a parser
// event (the test of a condition) and an entity event (the reference of
// the object read) fall on the same token, the parser's trap comes first;
// the checks at the end of an operator come after the reference of its
// last operand. The console lines of a line keep the order of the traps.
TEST(QuorlintRun, TrapsAndReferencesOfOneTokenComeInTheirEventsOrder)
{
    checker_run c;
    c.dir.write("rules.xml", "<?xml version=\"1.0\"?>\n<group LABEL=\"tests\"></group>\n");
    const std::string src = "int a;\n"                             // 1
                            "unsigned int u;\n"                    // 2
                            "int b;\n"                             // 3
                            "int y = (a ? u : b);\n"               // 4
                            "int atoi(const char *s);\n"           // 5
                            "int f(int k)\n"                       // 6
                            "{\n"                                  // 7
                            "    return k ? atoi(\"2\") : 0;\n"    // 8
                            "}\n";
    program_result r = c.run("a.c", src, {"-RULE=" + c.dir.file("rules.xml")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string result = read_file(c.result_file());
    using v = std::vector<std::string>;
    // the rules these lines draw from their conditions, operators and calls
    auto pinned = [](std::vector<std::string> records) {
        const std::string rules[] = {"QVR_130_20", "QVR_120_510", "QVR_100_11", "QVR_100_102", "QVR_200_100"};
        std::erase_if(records, [&rules](const std::string &s) {
            if (!s.starts_with("trap "))
                return false;
            for (const std::string &id : rules)
                if (s.starts_with("trap " + id + "@"))
                    return false;
            return true;
        });
        return records;
    };
    EXPECT_EQ(pinned(traps_and_references(result, "4")),
              (v{"trap QVR_130_20@10", "reference a@10", "trap QVR_120_510@12", "reference u@14", "reference b@18",
                 "trap QVR_100_11@18", "trap QVR_100_102@12", "trap QVR_100_11@9"}));
    EXPECT_EQ(pinned(traps_and_references(result, "8")),
              (v{"trap QVR_130_20@12", "reference k@12", "trap QVR_120_510@14", "reference atoi@16",
                 "trap QVR_200_100@16", "trap QVR_100_102@14"}));
    std::vector<std::string> console;
    for (const std::string &l : lines_of(r.out))
        if (l.starts_with("a.c:4:") || l.starts_with("a.c:8:"))
            for (const char *id : {"QVR_130_20", "QVR_120_510", "QVR_100_11:", "QVR_100_102", "QVR_200_100"})
                if (l.find(id) != std::string::npos)
                    console.push_back(l.substr(0, 6) + l.substr(l.find("column") + 7, 3) + std::string(id));
    EXPECT_EQ(console, (v{"a.c:4:10 QVR_130_20", "a.c:4:12 QVR_120_510", "a.c:4:18 QVR_100_11:", "a.c:4:12 QVR_100_102",
                          "a.c:4:9  QVR_100_11:",
                          "a.c:8:12 QVR_130_20", "a.c:8:14 QVR_120_510", "a.c:8:16 QVR_200_100",
                          "a.c:8:14 QVR_100_102"}))
        << r.out;
}

TEST(QuorlintRun, MemberCallsInInitializersOfCppObjectsHaveNoSize)
{
    // the callee of a member call has a placeholder type that the front end
    // gives no size; asking for it stopped the run
    const std::string sources[] = {
        "template <typename T> struct X { T g() { static T loc[2] = {T()}; return loc[0]; } };\n"
        "int use() { X<int> x; int r = x.g(); return r; }\n",
        "struct Y { int g() { return 1; } int h(int) { return 2; } };\n"
        "int use() { Y y; int r = y.g() + y.h(1); return r; }\n",
    };
    for (const std::string &src : sources) {
        checker_run c;
        c.opp_text = "# analysis configuration of the tests\n--gcc\n--c++\n";
        program_result r = c.run("a.cpp", src);
        EXPECT_EQ(r.status, 0) << src << r.out << r.err;
        EXPECT_EQ(r.out.find("Internal error"), std::string::npos) << src << r.out;
        EXPECT_TRUE(c.has_result_file()) << src;
    }
}
