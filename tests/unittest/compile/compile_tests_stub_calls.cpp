// STUB statements through ut_compile: the programs built with the test run
// time and run against a unit under test that calls the stubbed functions;
// the stub hands back the statement's outputs and returns, and the run
// checks the recorded inputs and the number of calls.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

// The number of the V record of the variable expected to hold the value:
// the number its check carries in the trace.
std::string check_number(const ut_result &r, const std::string &variable, const std::string &expected)
{
    for (const std::string &l : record_lines(r.records))
        if (l.size() > 1 && l[0] == 'V') {
            const size_t space = l.find(' ');
            if (space != std::string::npos && l.compare(space + 1, variable.size() + 1, variable + " ") == 0 &&
                l.find("VA=" + expected + ",") != std::string::npos)
                return l.substr(1, space - 1);
        }
    return "";
}

// The check of the variable with the value received and the expected one.
std::string check_line(const ut_result &r, const std::string &variable, const std::string &received,
                       const std::string &expected, const char *verdict)
{
    return " " + check_number(r, variable, expected) + " " + received + " [" + expected + "," + expected + "] " +
           verdict;
}

// The unit under test calls f with the values it is given and keeps what
// each call handed back.
const char *const sut_header = "int f(int a, int *b);\n"
                               "extern int x1, x2, r1, r2;\n"
                               "void uut(int first, int second, int third);\n";
const char *const sut_source = "#include \"sut.h\"\n"
                               "int x1, x2, r1, r2;\n"
                               "void uut(int first, int second, int third) {\n"
                               "  int x = 0;\n"
                               "  r1 = f(first, &x); x1 = x;\n"
                               "  r2 = f(second, &x); x2 = x;\n"
                               "  if (third) f(third, &x);\n"
                               "}\n";

ut_case stub_case(const std::string &call)
{
    ut_case c;
    c.script = "HEADER h, 1, , f\nBEGIN\nINCLUDE CODE sut.h\n"
               "DEFINE STUB S\n#int f(int _in a, int _out b);\nEND DEFINE\n"
               "SERVICE svc\nTEST t1\nFAMILY f\nELEMENT\n"
               "VAR x1, INIT = 0, EV = 10\nVAR x2, INIT = 0, EV = 20\n"
               "VAR r1, INIT = 0, EV = 5\nVAR r2, INIT = 0, EV = 6\n"
               "STUB S.f (1, 10) 5, (2, 20) 6\n" +
               call + "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sut.h", sut_header}, {"sut.cpp", sut_source}};
    c.sources = {"sut.cpp"};
    return c;
}

} // namespace

// The two calls the statement expects: each gets its output and return, and
// every check passes (the inputs, the outputs seen, the number of calls).
TEST(CompileStubCalls, ExpectedCallsPass)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, stub_case("#uut(1, 2, 0);\n"));
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program << r.messages;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    for (const auto &[variable, value] : std::vector<std::pair<std::string, std::string>>{
             {"x1", "10"}, {"x2", "20"}, {"r1", "5"}, {"r2", "6"}, {"_S_f_a_in[0]", "1"}, {"_S_f_a_in[1]", "2"},
             {"_S_f_ret[0]", "5"}, {"_S_f_ret[1]", "6"}, {"_S_f_indice", "2"}}) {
        ASSERT_FALSE(check_number(r, variable, value).empty()) << variable << "\n" << r.records;
        EXPECT_TRUE(has(r.trace, check_line(r, variable, value, value, "PASS"))) << variable << "\n" << r.trace;
    }
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    EXPECT_EQ(count_of(r.trace, "EDV_CHRONO_MUET_CPP "), 2u) << r.trace;
}

// A call with another input fails the check of its slot with the value
// received and the one expected; a call more than expected fails the check
// of the call count. Either way the run ends with a failing status.
TEST(CompileStubCalls, UnexpectedCallsFail)
{
    struct row {
        const char *call;
        const char *variable;
        const char *received;
        const char *expected;
    };
    const row rows[] = {{"#uut(1, 3, 0);\n", "_S_f_a_in[1]", "3", "2"},
                        {"#uut(1, 2, 7);\n", "_S_f_indice", "3", "2"}};
    for (const row &w : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, stub_case(w.call));
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program << r.messages;
        EXPECT_NE(r.run_status, 0) << w.call << r.trace;
        ASSERT_FALSE(check_number(r, w.variable, w.expected).empty()) << w.variable << "\n" << r.records;
        EXPECT_TRUE(has(r.trace, check_line(r, w.variable, w.received, w.expected, "FAIL"))) << w.call << r.trace;
        // What the unit under test saw of the first two calls still passes.
        for (const auto &[variable, value] : std::vector<std::pair<std::string, std::string>>{
                 {"x1", "10"}, {"x2", "20"}, {"r1", "5"}, {"r2", "6"}, {"_S_f_a_in[0]", "1"}})
            EXPECT_TRUE(has(r.trace, check_line(r, variable, value, value, "PASS"))) << variable << "\n" << r.trace;
    }
}

namespace {

const char *const zlib_sut_header = "#include <zlib.h>\n"
                                    "extern struct gzFile_s handle;\n"
                                    "extern const char payload[6];\n"
                                    "extern unsigned char trailer[4];\n"
                                    "extern int saved;\n"
                                    "int save(const char *path);\n";
// Writes the payload and its checksum, low byte first, through zlib.
const char *const zlib_sut_source = "#include \"sut.h\"\n"
                                    "struct gzFile_s handle;\n"
                                    "const char payload[6] = \"hello\";\n"
                                    "unsigned char trailer[4];\n"
                                    "int saved;\n"
                                    "int save(const char *path) {\n"
                                    "  gzFile g = gzopen(path, \"wb\");\n"
                                    "  if (!g) return -1;\n"
                                    "  uLong c = crc32(0L, (const Bytef *)payload, 5);\n"
                                    "  for (int i = 0; i < 4; ++i) trailer[i] = (unsigned char)(c >> (8 * i));\n"
                                    "  int n = gzwrite(g, payload, 5);\n"
                                    "  n += gzwrite(g, trailer, 4);\n"
                                    "  if (gzclose(g) != Z_OK) return -2;\n"
                                    "  return saved = n;\n"
                                    "}\n";

ut_case zlib_case(const std::string &first_length)
{
    std::string gcc_include;
    for (const char *version : {"14", "13", "12", "11"})
        if (file_exists(std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include/stddef.h")) {
            gcc_include = std::string("/usr/lib/gcc/x86_64-linux-gnu/") + version + "/include";
            break;
        }
    ut_case c;
    c.script = "HEADER h, 1, , f\nBEGIN\nINCLUDE CODE sut.h\nDEFINE STUB Z\n"
               "#ZEXTERN uLong ZEXPORT crc32   OF((uLong crc, const Bytef *buf, uInt len));\n"
               "#ZEXTERN gzFile ZEXPORT gzopen OF((const char *path, const char *mode));\n"
               "#ZEXTERN int ZEXPORT gzwrite OF((gzFile file, voidpc buf, unsigned len));\n"
               "#ZEXTERN int ZEXPORT    gzclose OF((gzFile file));\n"
               "END DEFINE\nSERVICE svc\nTEST t1\nFAMILY f\nELEMENT\n"
               "VAR saved, INIT = 0, EV = 9\n"
               "VAR trailer[0], INIT = 0, EV = 0x78\nVAR trailer[3], INIT = 0, EV = 0x12\n"
               "STUB Z.gzopen (\"out.gz\", \"wb\") &handle\n"
               "STUB Z.crc32 (0, payload, 5) 0x12345678\n"
               "STUB Z.gzwrite (&handle, payload, " +
               first_length +
               ") 5, (&handle, trailer, 4) 4\n"
               "STUB Z.gzclose (&handle) Z_OK\n"
               "#save(\"out.gz\");\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sut.h", zlib_sut_header}, {"sut.cpp", zlib_sut_source}};
    c.sources = {"sut.cpp"};
    c.options = {"-I", "/usr/include/x86_64-linux-gnu", "-I", "/usr/include", "-I", gcc_include,
                 "-D", "__x86_64__", "-D", "__LP64__", "-D", "__builtin_va_list=char*", "-D", "__cplusplus"};
    return c;
}

} // namespace

// zlib's own prototypes stubbed: a unit under test that writes a file and
// its checksum gets the returns of the STUB statements (the checksum lands
// in the trailer, the counts in the result), linked without the library;
// every input it passed is checked.
TEST(CompileStubCalls, ZlibWriterGetsTheStatementsReturns)
{
    ASSERT_TRUE(file_exists("/usr/include/zlib.h"));
    {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, zlib_case("5"));
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.messages;
        EXPECT_EQ(r.run_status, 0) << r.trace;
        for (const auto &[variable, value] : std::vector<std::pair<std::string, std::string>>{
                 {"saved", "9"}, {"trailer[0]", "120"}, {"trailer[3]", "18"}, {"_Z_gzwrite_len_in[0]", "5"},
                 {"_Z_gzwrite_len_in[1]", "4"}, {"_Z_crc32_len_in[0]", "5"}, {"_Z_gzwrite_indice", "2"},
                 {"_Z_gzclose_indice", "1"}}) {
            ASSERT_FALSE(check_number(r, variable, value).empty()) << variable << "\n" << r.records;
            EXPECT_TRUE(has(r.trace, check_line(r, variable, value, value, "PASS"))) << variable << "\n" << r.trace;
        }
        EXPECT_TRUE(has(r.trace, "EDV_STR_CPP " + check_number(r, "_Z_gzopen_path_in[0]", "\"out.gz\"") +
                                     " \"out.gz\" [\"out.gz\",\"out.gz\"] PASS"))
            << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    }
    // A wrong expected length fails the check of that input, and the run.
    temp_dir dir;
    const ut_result r = ut_compile_case(dir, zlib_case("6"));
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.messages;
    EXPECT_NE(r.run_status, 0) << r.trace;
    ASSERT_FALSE(check_number(r, "_Z_gzwrite_len_in[0]", "6").empty()) << r.records;
    EXPECT_TRUE(has(r.trace, check_line(r, "_Z_gzwrite_len_in[0]", "5", "6", "FAIL"))) << r.trace;
    EXPECT_TRUE(has(r.trace, check_line(r, "saved", "9", "9", "PASS"))) << r.trace;
}

// The slots of a stub that an element leaves free are initialised and not
// checked: an element writes records for what it states and for the count
// of calls of every stub in use, whatever the stub's capacity. The count
// still judges the calls no statement expects, and the stated slots their
// inputs.
TEST(CompileStubCalls, FreeSlotsWriteNoRecords)
{
    struct row {
        const char *elements;
        int run_status;
        std::vector<std::pair<std::string, std::string>> passed;   // variable, value
        const char *failed;                                        // a FAIL line's variable, value received
        const char *received;
    };
    const char *const stated = "ELEMENT\nSTUB S.f (1, 10) 5, (2, 20) 6\n#uut(1, 2, 0);\nEND ELEMENT\n";
    const row rows[] = {
        // nothing called, nothing stated: the count of calls alone
        {"ELEMENT\nEND ELEMENT\n", 0, {{"_S_f_indice", "0"}}, nullptr, nullptr},
        {stated, 0, {{"_S_f_a_in[0]", "1"}, {"_S_f_a_in[1]", "2"}, {"_S_f_indice", "2"}}, nullptr, nullptr},
        // calls that no statement expects fail the count
        {"ELEMENT\n#uut(1, 2, 0);\nEND ELEMENT\n", 1, {}, "_S_f_indice", "2"},
        // a third call beyond the two stated, in a free slot: the count fails
        {"ELEMENT\nSTUB S.f (1, 10) 5, (2, 20) 6\n#uut(1, 2, 7);\nEND ELEMENT\n", 1,
         {{"_S_f_a_in[0]", "1"}, {"_S_f_a_in[1]", "2"}}, "_S_f_indice", "3"},
    };
    for (const row &w : rows) {
        temp_dir dir;
        ut_case c;
        c.script = "HEADER h, 1, , f\nBEGIN\nINCLUDE CODE sut.h\n"
                   "DEFINE STUB S 2000\n#int f(int _in a, int _out b);\nEND DEFINE\n"
                   "SERVICE svc\nTEST t1\nFAMILY f\n" +
                   std::string(w.elements) + "END TEST\nEND SERVICE\n";
        c.files = {{"sut.h", sut_header}, {"sut.cpp", sut_source}};
        c.sources = {"sut.cpp"};
        const ut_result r = ut_compile_case(dir, c);
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.messages;
        EXPECT_EQ(r.run_status != 0, w.run_status != 0) << w.elements << r.trace;
        size_t checks = 0, slots = 0;
        for (const std::string &l : record_lines(r.records)) {
            checks += l[0] == 'V';
            slots += has(l, "_S_f_a_in[") || has(l, "_S_f_b_out[") || has(l, "_S_f_ret[");
        }
        // the stated calls' inputs and returns, and the count
        EXPECT_EQ(checks, w.passed.size() > 1 ? 5u : 1u) << w.elements << r.records;
        EXPECT_EQ(slots, w.passed.size() > 1 ? 4u : 0u) << w.elements << r.records;
        EXPECT_LT(r.records.size(), 2000u) << w.elements;
        for (const auto &[variable, value] : w.passed) {
            ASSERT_FALSE(check_number(r, variable, value).empty()) << variable << "\n" << r.records;
            EXPECT_TRUE(has(r.trace, check_line(r, variable, value, value, "PASS"))) << variable << "\n" << r.trace;
        }
        if (w.failed) {
            EXPECT_TRUE(has(r.trace, check_line(r, w.failed, w.received, "0", "FAIL")) ||
                        has(r.trace, check_line(r, w.failed, w.received, "2", "FAIL")))
                << w.elements << r.trace;
        }
        EXPECT_EQ(count_of(r.trace, "FAIL"), w.failed ? 1u : 0u) << w.elements << r.trace;
    }
}
