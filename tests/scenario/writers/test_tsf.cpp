// The trace description through the real velkan_cpp.
#include "desc_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Checks the trace description, which starts with a fixed system section and continues with one
// section per source file. Expected text is assembled from system_section, then section_head() for
// each file, then the entries of that file in order. Entry numbers restart in each section: the
// head uses 1 and 2, declared instances come next and the events follow on. run() writes the
// inputs, compiles and returns the file with its stamps masked, so the rest can be compared
// literally.
const std::string system_section = "DB \"Tarnel-Tracer\"\n"
                                   "ID 1 1\n"
                                   "IN \"Sut\" 1 \"System under test\"\n"
                                   "ED\n";

// The identity word of a file: (c - 32) over its directory, plus its size.
long identity(const std::string &directory, size_t size)
{
    long sum = 0;
    // The signed char cast makes bytes above 127 count as negative whatever the platform's plain
    // char is: 0xC3 adds -61 - 32 = -93. For the directory "/a" and a size of 100 the result is 15
    // + 65 + 100 = 180.
    for (const char c : directory)
        sum += static_cast<signed char>(c) - 32;
    return sum + long(size);
}

// Only the path in the SO line has its quotes doubled. The base name is inserted as it is and so
// must not contain one, and the identity is computed from the directory before doubling.
std::string section_head(const std::string &directory, const std::string &base, size_t size)
{
    std::string quoted;
    for (const char c : directory + "/" + base) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return "DB \"Tarnel-Tracer\"\n"
           "ID " + std::to_string(identity(directory, size)) + " <stamp>\n"
           "SO \"" + quoted + "\" 0000 \"txt\"\n"
           "IN \"File\" 1 \"" + base + "\"\n"
           "SI 1\n"
           "IN \"Brenwick\" 2 \"default tester\"\n";
}

// Used to push a statement onto a chosen line; n must not be negative, as it is converted to
// size_t.
std::string blank_lines(int n) { return std::string(size_t(n), '\n'); }

// A type of the same name exists in the correspondence tests; the unnamed namespaces keep the two
// apart when linked together.
struct compiled {
    int status = -1;
    std::string listing;
    std::string tsf;
};

// Takes a path rather than a temp_dir so that a test can compile in a subdirectory, which must
// already exist.
compiled run(const std::string &cwd, const std::string &script, const std::vector<std::string> &options = {})
{
    FILE *f = fopen((cwd + "/s.pts").c_str(), "w");
    fputs(script.c_str(), f);
    // Closing flushes the buffered text, which has to be on disk before the compiler reads it.
    fclose(f);
    f = fopen((cwd + "/a.h").c_str(), "w");
    fputs("int f(int);\n", f);
    fclose(f);
    std::vector<std::string> args = {"s.pts", "a.h", "out", "-NOLOG"};
    args.insert(args.end(), options.begin(), options.end());
    compiled out;
    out.status = compile(cwd, args).status;
    out.listing = read_file(cwd + "/s.lis");
    out.tsf = mask_tsf(read_file(cwd + "/out_dyn.tsf"));
    return out;
}

} // namespace

TEST(TraceDescription, ScenarioEventsAndNestedBodies)
{
    // S on lines 10 to 30; a WAITTIL in the THEN part, a RENDEZVOUS in the
    // ELSE part, a SEND-like INTERRECV (into the int z, through its address) and a WAITTIL in a CASE branch.
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\n" + blank_lines(7) +
                               "SCENARIO S\n"                        // 10
                               "IF (z == 1) THEN\n"                  // 11
                               "WAITTIL (z == 2, WTIME > 1)\n"       // 12
                               "ELSE\n"                              // 13
                               "RENDEZVOUS r\n"                      // 14
                               "END IF\n"                            // 15
                               "INTERRECV (&z)\n"                    // 16
                               "CASE (z) IS\n"                       // 17
                               "WHEN 1 =>\n"                         // 18
                               "WAITTIL (z == 3, WTIME > 1)\n"       // 19
                               "END CASE\n" +                        // 20
                               blank_lines(9) + "END SCENARIO\n";    // 30
    temp_dir dir;
    const compiled c = run(dir.path(), script);
    ASSERT_EQ(c.status, 0) << c.listing;
    const std::string expected = system_section + section_head(dir.path(), "s.pts", script.size()) +
                                 "ST 390\nLK 10\nTX 3 \"S\"\n"
                                 "ST 393\nLK 30\nTX 4 \"S\"\n"
                                 "ST 433\nLK 12\nTX 5 \"WAITTIL\"\n"
                                 "ST 380\nLK 12\nMS 6 \"...\"\n"
                                 "ST 433\nLK 12\nTX 7 \"END WAITTIL\"\n"
                                 "ST 310\nLK 14\nTX 8 \"r\"\n"
                                 "ST 383\nLK 16\nMS 9 \"...\"\n"
                                 "ST 433\nLK 19\nTX 10 \"WAITTIL\"\n"
                                 "ST 380\nLK 19\nMS 11 \"...\"\n"
                                 "ST 433\nLK 19\nTX 12 \"END WAITTIL\"\n"
                                 "ED\n";
    EXPECT_EQ(c.tsf, expected);
}

TEST(TraceDescription, SectionPerFileAndInstancesInEach)
{
    temp_dir dir;
    const std::string include = "PROC W()\nWAITTIL (z == 2, WTIME > 1)\nEND PROC\n";
    dir.write("inc.inc", include);
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nDECLARE_INSTANCE a, b\nINCLUDE \"inc.inc\"\n"
                               "INITIALIZATION\nEXIT\nEND INITIALIZATION\n"
                               "SCENARIO S\nCALL W()\nEND SCENARIO\n";
    const compiled c = run(dir.path(), script);
    ASSERT_EQ(c.status, 0) << c.listing;
    // Both sections repeat these lines, so a and b take 3 and 4 in each and the events start at 5
    // in both.
    const std::string instances = "SI 1\nIN \"Brenwick\" 3 \"a\"\nSI 1\nIN \"Brenwick\" 4 \"b\"\n";
    const std::string expected = system_section + section_head(dir.path(), "s.pts", script.size()) + instances +
                                 "ST 400\nLK 5\nTX 5 \"INITIALIZATION\"\n"
                                 "ST 400\nLK 7\nTX 6 \"INITIALIZATION\"\n"
                                 "ST 390\nLK 8\nTX 7 \"S\"\n"
                                 "ST 393\nLK 10\nTX 8 \"S\"\n"
                                 "ED\n" +
                                 section_head(dir.path(), "inc.inc", include.size()) + instances +
                                 "ST 433\nLK 2\nTX 5 \"WAITTIL\"\n"
                                 "ST 380\nLK 2\nMS 6 \"...\"\n"
                                 "ST 433\nLK 2\nTX 7 \"END WAITTIL\"\n"
                                 "ED\n";
    EXPECT_EQ(c.tsf, expected);
}

TEST(TraceDescription, DirectoryNameWithAQuote)
{
    temp_dir dir;
    // The quote counts once in the identity, as 34 - 32 = 2, but is written twice in the SO line.
    const std::string odd = dir.path() + "/we\"ird";
    ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
    const std::string script = "HEADER \"a\",\"b\",\"c\"\n#int z;\nSCENARIO S\nEXIT\nEND SCENARIO\n";
    const compiled c = run(odd, script);
    ASSERT_EQ(c.status, 0) << c.listing;
    EXPECT_EQ(c.tsf, system_section + section_head(odd, "s.pts", script.size()) +
                         "ST 390\nLK 3\nTX 3 \"S\"\nST 393\nLK 5\nTX 4 \"S\"\nED\n");
    // Every line of the file reads back with its quotes closed.
    for (const std::string &line : split_lines(c.tsf)) {
        std::vector<std::string> words;
        std::string why;
        EXPECT_TRUE(parse_tsf_line(line, words, why)) << line << ": " << why;
    }
    const std::string tdc = read_file(odd + "/out.tdc");
    // The correspondence file doubles the quote in its directory field in the same way.
    EXPECT_NE(tdc.find("\"" + dir.path() + "/we\"\"ird\""), std::string::npos) << tdc;
}
