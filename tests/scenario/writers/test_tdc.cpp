// The correspondence file and the probe header through the real velkan_cpp.
#include "desc_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Checks the correspondence file, a list of records whose tag letters are followed by a running
// number, and the probe header whose macros repeat some of those numbers. run() writes the script,
// compiles it and returns the outputs with the changing dates and process numbers masked. Tests
// then compare the fixed first records by position and use records_after_files() for the rest,
// which skips the file records that depend on the directory. An unnumbered line opens the file, so
// record n is at index n + 1 of the split lines. Scripts are built on a two-line head, which puts
// the first line after it on 3.
const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// The exists flags tell a missing file from an empty one, since both leave the text empty. The
// status of -1 holds until a compilation has run.
struct compiled {
    int status = -1;
    std::string listing;
    std::string tdc;      // masked
    std::string probe;    // out.h as written
    bool tdc_exists = false;
    bool probe_exists = false;
    bool tsf_exists = false;
};

// The caller keeps the directory, so it can add include files beforehand and call this again on
// the same directory; the script and header are then overwritten. Options go last on the command
// line.
compiled run(temp_dir &dir, const std::string &script, const std::vector<std::string> &options = {})
{
    dir.write("s.pts", script);
    dir.write("a.h", "int f(int);\n");
    std::vector<std::string> args = {"s.pts", "a.h", "out", "-NOLOG"};
    args.insert(args.end(), options.begin(), options.end());
    compiled out;
    out.status = compile(dir.path(), args).status;
    out.listing = read_file(dir.file("s.lis"));
    out.tdc_exists = file_exists(dir.file("out.tdc"));
    out.probe_exists = file_exists(dir.file("out.h"));
    out.tsf_exists = file_exists(dir.file("out_dyn.tsf"));
    // Masking is done only for a file that exists, so a failed run leaves the text empty.
    if (out.tdc_exists)
        out.tdc = mask_tdc(read_file(dir.file("out.tdc")));
    if (out.probe_exists)
        out.probe = read_file(dir.file("out.h"));
    return out;
}

// The lines of the correspondence file from record E on.
std::string records_after_files(const std::string &tdc)
{
    // Looks for the first line starting with E and returns from that letter on. This relies on no
    // earlier record having a tag that starts with E; those before it are G, H, F, IL, FB and CF.
    const size_t at = tdc.find("\nE");
    return at == std::string::npos ? std::string() : tdc.substr(at + 1);
}

// Holds just for a run without extra options and a script without instances, since the command
// line and the instance list are among these records. G0 shows -FAST although run() passes only
// -NOLOG.
const std::vector<std::string> start_lines = {
    "ORLIM Tarnel \"v2.6a\", \"XVS_C++\", \"TDC file\", \"<date> <pid>\"",
    "G0 \"velkan_cpp s.pts a.h out -FAST -NOLOG\"",
    "H1 \"<date>\"",
    "F2 \"s.pts\"",
    "F3 \"0\"",
    "IL4 \"\"",
    "FB5 \"\"",
};

} // namespace

TEST(CorrespondenceFile, SmallScriptWhole)
{
    temp_dir dir;
    const std::string script = head + "SCENARIO S\nCOMMENT say \"hi\"\nEXIT\nEND SCENARIO\n";
    const compiled c = run(dir, script);
    ASSERT_EQ(c.status, 0) << c.listing;
    const std::vector<std::string> lines = split_lines(c.tdc);
    // Index 7 is read below, and the E record must follow it.
    ASSERT_GT(lines.size(), 8u) << c.tdc;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), start_lines);
    // The checksum closes the CF record; the header's stamp was masked.
    const std::string cf = "CF6 \"s.pts\", \"\", \"" + dir.path() + "\", \"" + std::to_string(script.size()) + "\", \"";
    // rfind() with position 0 can match only at the start, so this is a prefix test that leaves
    // the checksum open.
    EXPECT_EQ(lines[7].rfind(cf, 0), 0u) << lines[7];
    EXPECT_EQ(records_after_files(c.tdc), "E7 \"a\", \"b\", \"c\", \"1\", \"1\"\n"
                                          "S8 \"\", \"\", \"\", ?, \"1\", \"7\"\n"
                                          "S9 \"S\", \"S\", \"\", ?, \"1\", \"3\"\n"
                                          "C10 \"say \"\"hi\"\"\", \"1\", \"4\"\n"
                                          "Q11 \"1\", \"5\"\n"
                                          "S12 \"S\", ?, ?, ?, \"1\", \"3\"\n"
                                          "S13 \"\", ?, ?, ?, \"1\", \"7\"\n");
}

TEST(CorrespondenceFile, IncludeProceduresAndSelection)
{
    temp_dir dir;
    dir.write("inc.inc", "PROC Q()\nCOMMENT in \"inc\"\nEXIT\nEND PROC\n");
    const std::string script = head + "INCLUDE \"inc.inc\"\nPROC U()\nEXIT\nEND PROC\n"
                                      "SCENARIO S\nCALL Q()\nEND SCENARIO\n"
                                      "SCENARIO T\nFAMILY F, G\nEXIT\nEND SCENARIO\n";
    {
        const compiled c = run(dir, script);
        ASSERT_EQ(c.status, 0) << c.listing;
        // The include was opened last: its CF record comes first, while the
        // locations count the files in the order they were opened.
        const std::vector<std::string> lines = split_lines(c.tdc);
        ASSERT_GT(lines.size(), 8u);
        // The 40 is the size of inc.inc in bytes: 9 + 17 + 5 + 9 for its four lines.
        EXPECT_EQ(lines[7].rfind("CF6 \"inc.inc\", \"\", \"" + dir.path() + "\", \"40\", \"", 0), 0u) << c.tdc;
        EXPECT_EQ(lines[8].rfind("CF7 \"s.pts\", \"\", \"" + dir.path() + "\", \"", 0), 0u);
        // U is never called: no P record for it.
        EXPECT_EQ(records_after_files(c.tdc), "E8 \"a\", \"b\", \"c\", \"1\", \"1\"\n"
                                              "P9 \"Q\", \"2\", \"1\"\n"
                                              "C10 \"in \"\"inc\"\"\", \"2\", \"2\"\n"
                                              "Q11 \"2\", \"3\"\n"
                                              "P12 ?, \"2\", \"1\"\n"
                                              "S13 \"\", \"\", \"\", ?, \"1\", \"14\"\n"
                                              "S14 \"S\", \"S\", \"\", ?, \"1\", \"7\"\n"
                                              "A15 \"Q\", ?, \"1\", \"8\"\n"
                                              "A16 ?, ?, \"1\", \"8\"\n"
                                              "S17 \"S\", ?, ?, ?, \"1\", \"7\"\n"
                                              "S18 \"T\", \"T\", \"F, G\", ?, \"1\", \"10\"\n"
                                              "Q19 \"1\", \"12\"\n"
                                              "S20 \"T\", ?, ?, ?, \"1\", \"10\"\n"
                                              "S21 \"\", ?, ?, ?, \"1\", \"14\"\n");
    }
    {
        // T left out by its family: nothing of it, numbering goes on without it.
        const compiled c = run(dir, script, {"-EXFAMILY=F"});
        ASSERT_EQ(c.status, 0) << c.listing;
        EXPECT_EQ(c.tdc.find("\"T\""), std::string::npos) << c.tdc;
        // The record closing the script is S18 here and was S21 before: the three records of T
        // take no numbers.
        EXPECT_NE(c.tdc.find("S17 \"S\", ?, ?, ?, \"1\", \"7\"\nS18 \"\", ?, ?, ?, \"1\", \"14\"\n"), std::string::npos)
            << c.tdc;
    }
}

TEST(CorrespondenceFile, InstanceRecordForEveryMode)
{
    const std::string declared = head + "DECLARE_INSTANCE a, b\nSCENARIO S\nEXIT\nEND SCENARIO\n";
    const std::string none = head + "SCENARIO S\nEXIT\nEND SCENARIO\n";
    // Each row gives a script, its options and the full instance record. An empty list is written
    // as one empty text when no instance is in play, but as a bare IL4 when -INSTANCE is given and
    // the script declares none.
    struct row {
        const char *name;
        std::string script;
        std::vector<std::string> options;
        std::string il;
    } rows[] = {
        {"mode 0: no instances", none, {}, "IL4 \"\""},
        {"mode 1: the fixed instance", declared, {"-INSTANCE=a"}, "IL4 \"a\""},
        {"mode 2: every declared instance", declared, {}, "IL4 \"a\", \"b\""},
        {"mode 3: -INSTANCE names none of them", declared, {"-INSTANCE=zz"}, "IL4 \"a\", \"b\""},
        {"mode 3 without declared instances", none, {"-INSTANCE=a"}, "IL4"},
    };
    for (const row &r : rows) {
        temp_dir dir;
        const compiled c = run(dir, r.script, r.options);
        ASSERT_EQ(c.status, 0) << r.name << "\n" << c.listing;
        const std::vector<std::string> lines = split_lines(c.tdc);
        ASSERT_GT(lines.size(), 5u) << r.name;
        // Index 5 is record 4, because the unnumbered first line takes index 0.
        EXPECT_EQ(lines[5], r.il) << r.name;
    }
}

TEST(CorrespondenceFile, ProbeHeaderStartAndLastNumbers)
{
    temp_dir dir;
    // Messages and channels need these types, and the stamp must be read unmasked, so this test
    // writes its own files instead of calling run().
    dir.write("m.h", "struct T { int a; int b; };\ntypedef int idt;\nint x;\n");
    // Records: the header line, G0 to FB5, CF6, E7, T8 to T15 (the type and
    // its check block), CN16, the callback's O17 and O18, the procsend's Q19,
    // S20 and S21, then the SEND at 22 and, after six comments, the WAITTIL
    // at 30.
    std::string script = "HEADER \"a\",\"b\",\"c\"\nMESSAGE T : m1, m2\nCOMMTYPE c IS idt\nCHANNEL c : ch\n"
                         "CALLBACK T : m ON c : id\nNO_MESSAGE\nMESSAGE_DATE\nEND CALLBACK\n"
                         "PROCSEND T : m ON c : id\nEXIT\nEND PROCSEND\n"
                         "SCENARIO S\nSEND (m1, ch)\nCOMMENT one\nCOMMENT two\nCOMMENT three\nCOMMENT four\n"
                         "COMMENT five\nCOMMENT six\nWAITTIL (MATCHED (m2), WTIME > 10)\nEND SCENARIO\n";
    dir.write("s.pts", script);
    const program_result r = compile(dir.path(), {"s.pts", "m.h", "out", "-NOLOG", "-PROBE=DEFAULT"});
    ASSERT_EQ(r.status, 0) << read_file(dir.file("s.lis"));
    const std::string tdc = read_file(dir.file("out.tdc"));
    const std::string probe = read_file(dir.file("out.h"));
    // The numbers asserted here and for W30 are the ones the header must repeat, so they are
    // checked first.
    ASSERT_NE(tdc.find("\nSD22 \"m1\", \"ch\", \"1\", \"13\"\nSD23 ?, ?, \"1\", \"13\"\n"), std::string::npos) << tdc;
    ASSERT_NE(tdc.find("\nW30 \"MATCHED(m2)\", \"WTIME > 10\", \"1\", \"20\"\n"), std::string::npos) << tdc;
    const std::vector<std::string> lines = split_lines(probe);
    // Eight lines also guarantee that rest, which starts at index 7, is not empty when back() is
    // called.
    ASSERT_GE(lines.size(), 8u) << probe;
    EXPECT_EQ(lines[0], "#ifndef XVL_PROBE_H");
    EXPECT_EQ(lines[1], "#define XVL_PROBE_H");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "#define XVL_TDC_END_SEND 1");
    EXPECT_EQ(lines[4], "#define XVL_TDC_END_RECV 2");
    EXPECT_EQ(lines[5], "");
    // The stamp is the header line's.
    const std::string stamp = split_lines(tdc)[0].substr(split_lines(tdc)[0].rfind(", \"") + 3);
    // The stamp was cut just after its opening quote and still has its closing one, so only the
    // opening quote is added here.
    EXPECT_EQ(lines[6], "#define XVL_TDC_gen \"" + stamp);
    // The correspondence writer's part ends where the driver's probe code
    // begins; the header is closed after it.
    std::vector<std::string> rest(lines.begin() + 7, lines.end());
    const auto driver_part = std::find(rest.begin(), rest.end(), "#ifdef USE_XVS");
    // Checked before the erase, which removes this last line together with the driver's part.
    EXPECT_EQ(rest.back(), "#endif");
    // If the marker were missing, nothing would be erased and the comparison below would fail on
    // the extra lines.
    rest.erase(driver_part, rest.end());
    // The message m2 appears only in the MATCHED of the WAITTIL, so its RECV number is that
    // record's, 30. LAST_ID is 30 as well, not the 34 of the closing script record.
    EXPECT_EQ(join_lines(rest), "#define XVL_TDC_EVT_T 8\n"
                                "#define XVL_TDC_EEVT_T 15\n"
                                "#define XVL_TDC_CH_ch 16\n"
                                "#define XVL_TDC_Spts 20\n"
                                "#define XVL_TDC_Sscn 21\n"
                                "#define XVL_TDC_SEND_m1_ch 22\n"
                                "#define XVL_TDC_RECV_m2_ch 30\n"
                                "#define XVL_TDC_Escn 33\n"
                                "#define XVL_TDC_Epts 34\n"
                                "#define XVL_TDC_LAST_SEND 22\n"
                                "#define XVL_TDC_LAST_ID 30\n");
}

TEST(CorrespondenceFile, QuotedTextIsOneLine)
{
    // An expression written over two lines inside parentheses: the line end
    // is a blank in the quoted text.
    temp_dir dir;
    const compiled c = run(dir, head + "SCENARIO S\nWAITTIL ((z ==\n 2), WTIME > 1)\nEND SCENARIO\n");
    ASSERT_EQ(c.status, 0) << c.listing;
    // The line end becomes one blank and the blank that starts the next line stays, hence two
    // before the 2. The location is 5, where the statement ends, not 4, where it starts.
    EXPECT_NE(c.tdc.find("\nW10 \"(z ==  2)\", \"WTIME > 1\", \"1\", \"5\"\n"), std::string::npos) << c.tdc;
}

TEST(CorrespondenceFile, LineLimitBothSides)
{
    // C10 "<text>", "1", "4": 16 characters around the text.
    const auto script = [](size_t length) {
        return head + "SCENARIO S\nCOMMENT " + std::string(length, 'x') + "\nEXIT\nEND SCENARIO\n";
    };
    {
        temp_dir dir;
        // 4079 characters and the 16 around them make 4095, the longest line allowed.
        const compiled c = run(dir, script(4079));
        ASSERT_EQ(c.status, 0) << c.listing;
        bool found = false;
        for (const std::string &line : split_lines(c.tdc))
            if (line.rfind("C10 ", 0) == 0) {
                EXPECT_EQ(line.size(), 4095u);
                found = true;
            }
        // Without this flag the loop would pass silently if no C10 record existed.
        EXPECT_TRUE(found) << c.tdc.substr(0, 600);
    }
    {
        temp_dir dir;
        // One character more makes 4096, which is fatal. The message points at the comment's own
        // line, and no partly written file stays behind.
        const compiled c = run(dir, script(4080));
        EXPECT_EQ(c.status, 7);
        EXPECT_NE(c.listing.find("Veldra-F-LINTOOLNG,  [s.pts:4] Line of more than 4095 characters in file out.tdc"),
                  std::string::npos)
            << c.listing;
        EXPECT_FALSE(c.tdc_exists);
        EXPECT_FALSE(c.tsf_exists);
    }
    {
        // With -PROBE the header started with the file goes with it.
        temp_dir dir;
        const compiled c = run(dir, script(4080), {"-PROBE=DEFAULT"});
        EXPECT_EQ(c.status, 7);
        EXPECT_FALSE(c.tdc_exists);
        EXPECT_FALSE(c.probe_exists);
    }
}

TEST(CorrespondenceFile, LongFamilyListIsAMessageNotAnInternalError)
{
    std::string families;
    // The names and separators come to 19888 characters, far beyond the limit of 4095 for one
    // record.
    for (int i = 0; i < 3000; ++i)
        families += (i ? ", F" : "F") + std::to_string(i);
    temp_dir dir;
    const compiled c = run(dir, head + "SCENARIO S\nFAMILY " + families + "\nEXIT\nEND SCENARIO\n");
    EXPECT_EQ(c.status, 7) << c.listing.substr(0, 2000);
    EXPECT_NE(c.listing.find("Veldra-F-LINTOOLNG,  [s.pts:3] "), std::string::npos) << c.listing.substr(0, 2000);
    EXPECT_FALSE(c.tdc_exists);
}

// Each text of the HEADER record takes its own form: a string keeps the
// quotes it was written with, an environment variable's value is quoted
// (its double quotes doubled; an unset one is an empty text), whichever
// form the other texts have.
TEST(CorrespondenceFile, HeaderTextsEachQuotedByTheirOwnForm)
{
    // Rows mix literal texts with $T and $U in each position, because the form of one text must
    // not affect its neighbours. Only the last row uses $U, and it expects an empty text.
    const struct {
        const char *header;
        const char *value;    // of T
        const char *record;
    } rows[] = {
        {"HEADER \"a\",\"b\",\"c\"", "tv", "E7 \"a\", \"b\", \"c\", \"1\", \"1\""},
        {"HEADER $T, \"1.0\", \"x\"", "tv", "E7 \"tv\", \"1.0\", \"x\", \"1\", \"1\""},
        {"HEADER \"a\", $T, \"c\"", "tv", "E7 \"a\", \"tv\", \"c\", \"1\", \"1\""},
        {"HEADER \"a\", \"b\", $T", "tv", "E7 \"a\", \"b\", \"tv\", \"1\", \"1\""},
        {"HEADER $T, $T, $T", "tv", "E7 \"tv\", \"tv\", \"tv\", \"1\", \"1\""},
        {"HEADER $T, \"1.0\", $U", "q\"v", "E7 \"q\"\"v\", \"1.0\", \"\", \"1\", \"1\""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.header);
        temp_dir dir;
        dir.write("s.pts", std::string(row.header) + "\n#int z;\nSCENARIO S\nEXIT\nEND SCENARIO\n");
        dir.write("a.h", "int f(int);\n");
        const program_result r =
            compile(dir.path(), {"s.pts", "a.h", "out", "-NOLOG"}, {{"T", row.value}, {"U", "\x01unset"}});
        ASSERT_EQ(r.status, 0) << read_file(dir.file("s.lis"));
        const std::string tdc = records_after_files(read_file(dir.file("out.tdc")));
        // The header record is the first one after the file records, so the text up to the first
        // newline is exactly that record. It has no date, so no masking is needed.
        const std::string record = tdc.substr(0, tdc.find('\n'));
        EXPECT_EQ(record, row.record);
        tdc_record parsed;
        std::string why;
        // Parsing the record again checks that the doubled quotes, as in "q""v", still form a
        // well-closed line.
        EXPECT_TRUE(parse_tdc_line(record, parsed, why)) << why;
    }
}
