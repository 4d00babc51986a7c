// The three description files of a script checked against the system's own
// string.h, stdlib.h and stdio.h, read back by a small reader: one record a
// line, every quoted field closed, every location's file in the file table.
#include "desc_support.h"

#include <gtest/gtest.h>

#include <set>

#include <unistd.h>

namespace {

// These follow the script's name on the command line, so the test puts s.pts in front. Among the
// defines are macros that GCC itself predefines, such as __x86_64__ and __CHAR_BIT__, and a plain
// type for its built-in __builtin_va_list.
const std::vector<std::string> system_headers_args = {
    "stdio.h,stdlib.h,string.h", "out", "-NOLOG",
    "-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
    "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8,__WCHAR_MAX__=0x7fffffff,__WCHAR_MIN__=(-0x7fffffff-1)",
    "-DEFINE=_WCHAR_T_,__builtin_va_list=void *"};

// S2 and S3 are nested in S1, which the last END SCENARIO closes; the plan therefore names S1.S2.
// The script also carries texts that could break a one-line record: quotes in a comment, an
// escaped quote in a string argument, and a WAITTIL condition that spans two lines.
const std::string script = "HEADER \"lib\",\"1\",\"calls\"\n#int z;\n"
                           "DECLARE_INSTANCE a, b\n"
                           "INCLUDE \"lib.inc\"\n"
                           "INITIALIZATION\nCALL abs(-3) @ 3\nEND INITIALIZATION\n"
                           "SCENARIO S1\nFAMILY F1, F2\n"
                           "SCENARIO S2\nFAMILY F1\n"
                           "COMMENT a \"quoted\" word\n"
                           "CALL strlen(\"a\\\"b\") @ 3\n"
                           "CALL printf(\"%d %d\", 1, 2)\n"
                           "CALL L()\n"
                           "END SCENARIO\n"
                           "SCENARIO S3\n"
                           "IF (z == 1) THEN\nWAITTIL ((z ==\n 2), WTIME > 5)\nELSE\nRENDEZVOUS r\nEND IF\n"
                           "INSTANCE a:\nRENDEZVOUS ra\nEND INSTANCE\n"
                           "END SCENARIO\n"
                           "END SCENARIO\n";
// Reached by the INCLUDE line and by CALL L(), so that a second file enters the file table and
// gets a trace section of its own.
const std::string include = "PROC L()\nCOMMENT in the include\nCALL memset(0, 0, 4)\nWAITTIL (z == 3, WTIME > 1)\n"
                            "RENDEZVOUS rl\nEND PROC\n";

// Tells whether a record ends in a file number and a line number. A code not listed here counts as
// located, so a new kind of record without a location has to be added to the set or the test
// fails.
bool has_location(const std::string &code)
{
    static const std::set<std::string> without = {"G", "H", "F", "IL", "FB", "CF", "CN"};
    return !without.count(code);
}

} // namespace

TEST(DescriptionFilesOnRealInput, ReadBackRecordByRecord)
{
    // The -INCL paths name these directories, so on a machine without them the test is skipped and
    // does not fail on a missing header.
    if (access("/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", R_OK) != 0 ||
        access("/usr/include/x86_64-linux-gnu/bits/types.h", R_OK) != 0)
        GTEST_SKIP() << "no system headers of this layout";
    temp_dir dir;
    dir.write("s.pts", script);
    dir.write("lib.inc", include);
    std::vector<std::string> args = {"s.pts"};
    args.insert(args.end(), system_headers_args.begin(), system_headers_args.end());
    args.push_back("-PROBE=DEFAULT");
    const program_result r = compile(dir.path(), args);
    ASSERT_EQ(r.status, 0) << read_file(dir.file("s.lis"));

    // The correspondence file.
    const std::vector<std::string> tdc = split_lines(read_file(dir.file("out.tdc")));
    ASSERT_GT(tdc.size(), 20u);
    // Record numbers run on without a gap from 0, starting at the line after the header, which has
    // none and parses as -1.
    long expected_number = 0;
    size_t files = 0;
    std::set<std::string> codes;
    // Kept until the whole file is read, because the number of CF records, the upper bound for a
    // file number, is known only then.
    std::vector<std::pair<long, std::string>> located;
    for (size_t i = 0; i < tdc.size(); ++i) {
        tdc_record record;
        std::string why;
        ASSERT_TRUE(parse_tdc_line(tdc[i], record, why)) << "line " << i + 1 << ": " << tdc[i] << ": " << why;
        if (i == 0) {
            EXPECT_EQ(record.number, -1);
            ASSERT_EQ(record.fields.size(), 4u);
            EXPECT_EQ(record.fields[0], "v2.6a");
            continue;
        }
        EXPECT_EQ(record.number, expected_number) << tdc[i];
        ++expected_number;
        codes.insert(record.code);
        if (record.code == "CF")
            ++files;
        if (has_location(record.code)) {
            ASSERT_GE(record.fields.size(), 2u) << tdc[i];
            const size_t n = record.fields.size();
            // A field left as ? has no quotes and would make stol throw, so both are checked
            // before they are converted.
            ASSERT_TRUE(record.quoted[n - 2] && record.quoted[n - 1]) << tdc[i];
            located.emplace_back(std::stol(record.fields[n - 2]), tdc[i]);
            EXPECT_GT(std::stol(record.fields[n - 1]), 0) << tdc[i];
        }
    }
    // These are s.pts and lib.inc; the system headers get no CF record.
    EXPECT_EQ(files, 2u);
    for (const auto &[file, line] : located) {
        EXPECT_GE(file, 1) << line;
        EXPECT_LE(file, long(files)) << line;
    }
    for (const char *code : {"E", "Z", "S", "C", "A", "R", "W", "N", "P"})
        EXPECT_TRUE(codes.count(code)) << code;
    // The string argument keeps its escaped quote, doubled inside the field.
    bool string_argument = false;
    // The argument "a\"b" has three quotes; each is doubled and the field adds its own pair, which
    // gives """a\""b""" in the line.
    for (const std::string &line : tdc)
        string_argument = string_argument || line.find("\"\"\"a\\\"\"b\"\"\"") != std::string::npos;
    EXPECT_TRUE(string_argument) << read_file(dir.file("out.tdc"));

    // The probe header's start: every line a preprocessor line, up to the
    // probe code that the driver generator appends.
    for (const std::string &line : split_lines(read_file(dir.file("out.h")))) {
        if (line == "#ifdef USE_XVS")
            break;
        EXPECT_TRUE(line.empty() || line.rfind("#", 0) == 0) << line;
    }

    // The trace description: the system section, then one section per file,
    // each with its events numbered on from 3.
    const std::vector<std::string> tsf = split_lines(read_file(dir.file("out_dyn.tsf")));
    static const std::set<std::string> tags = {"DB", "ID", "IN", "SO", "SI", "ST", "LK", "TX", "MS", "ED"};
    int sections = 0;
    bool open = false;
    long next = 3;
    for (const std::string &line : tsf) {
        std::vector<std::string> words;
        std::string why;
        ASSERT_TRUE(parse_tsf_line(line, words, why)) << line << ": " << why;
        ASSERT_FALSE(words.empty());
        EXPECT_TRUE(tags.count(words[0])) << line;
        if (words[0] == "DB") {
            // Sections do not nest: a DB while one is open fails, and so does an ED without one.
            EXPECT_FALSE(open) << line;
            open = true;
            ++sections;
            next = 3;
        } else if (words[0] == "ED") {
            EXPECT_TRUE(open);
            open = false;
        } else if (words[0] == "TX" || words[0] == "MS" || (words[0] == "IN" && words[1] == "Brenwick" && words[2] != "2")) {
            // An IN line for Brenwick carries its number in the third word, TX and MS in the
            // second. The Brenwick line numbered 2 and IN lines of other kinds, such as File, stay
            // out of the sequence.
            const std::string &number = words[0] == "IN" ? words[2] : words[1];
            EXPECT_EQ(std::stol(number), next) << line;
            ++next;
        }
    }
    EXPECT_FALSE(open);
    EXPECT_EQ(sections, 3);
    const std::string trace = read_file(dir.file("out_dyn.tsf"));
    EXPECT_NE(trace.find("IN \"File\" 1 \"lib.inc\""), std::string::npos);
    EXPECT_NE(trace.find("TX 8 \"rl\""), std::string::npos) << trace;

    // The test plan of the same script.
    temp_dir plan;
    plan.write("s.pts", script);
    plan.write("lib.inc", include);
    args.push_back("-SPVGEN");
    ASSERT_EQ(compile(plan.path(), args).status, 0) << read_file(plan.file("s.lis"));
    const std::string spg = read_file(plan.file("s.spg"));
    int depth = 0;
    bool in_quotes = false;
    for (size_t i = 0; i < spg.size(); ++i) {
        const char c = spg[i];
        if (in_quotes) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // quoted text. Braces and parentheses inside quotes are not counted either.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_quotes = false;
            else
                EXPECT_NE(c, '\n') << "a line end inside quotes at " << i;
            continue;
        }
        if (c == '"')
            in_quotes = true;
        else if (c == '{' || c == '(')
            ++depth;
        else if (c == '}' || c == ')')
            --depth;
        // Checked after each character outside quotes, so a closing brace that comes before its
        // opening one fails even when the total would return to zero.
        ASSERT_GE(depth, 0) << spg.substr(0, i + 1);
    }
    EXPECT_FALSE(in_quotes);
    EXPECT_EQ(depth, 0);
    EXPECT_NE(spg.find("\t\t\tNAME        = \"S1.S2\";\n"), std::string::npos) << spg;
    EXPECT_NE(spg.find("\t\t\tPROC         = \"L\";\n\t\t\tRDV_NAME     = \"rl\";\n"), std::string::npos) << spg;
    EXPECT_NE(spg.find("\tHTS_FILE_LIST = (\"lib.inc\");\n"), std::string::npos);
}
