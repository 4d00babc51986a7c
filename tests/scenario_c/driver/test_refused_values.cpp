// Texts that no driver compiler accepts are refused by both script
// compilers (status 5, no driver written), and the forms beside them that
// are sound give drivers that g++ and gcc compile: type names and type words
// where a value belongs, VAR values with unknown names or operands of the
// wrong type, INIT ranges, CASE selectors of every class and selectors that
// do not resolve, tests of operands that are no scalars, WAITTIL conditions,
// WTIME limits, string arguments at the C/C++ analyser's token limit,
// pointers given for pointers to other targets and numbers for
// enumerations, subscripts that are no integers; and declarations too deep
// for the declaration parsers are skipped with a warning that names the
// limit while the declarations after them are read. Ranges with negative
// bounds, operations as VAR values and constants folded to the limits of
// their types give drivers that compile and check what the script states.
#include "c_driver_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

const std::string header = "typedef int count_t;\n"
                           "typedef struct { int id; } rec_t;\n"
                           "int f(int a);\n"
                           "int h(const char *s);\n"
                           "extern double d;\n"
                           "extern int arr[3];\n"
                           "extern rec_t rv;\n"
                           "extern int *ip;\n"
                           "extern int i;\n"
                           "enum E { E1, E2 };\n"
                           "extern enum E e;\n"
                           "extern char c;\n"
                           "extern long l;\n"
                           "int g(char c);\n"
                           "int k(unsigned short u);\n"
                           "#define LIMIT 3\n"
                           "extern unsigned char uc;\n"
                           "extern unsigned int ui;\n"
                           "extern short sh;\n"
                           "typedef unsigned char byte_t;\n"
                           "extern byte_t bt;\n";

struct value_row {
    const char *what;
    std::string body;     // the scenario's statements
    const char *cpp_code; // velkan_cpp's error, none when the driver is written
    const char *c_code;   // velkan's
    int sound_status = 0;    // the status of a run whose driver is written (3: warned)
    int c_sound_status = -1; // velkan's, when it differs
    const char *before = ""; // the script's statements before the scenario (procedures)
};

std::string when_one(const std::string &selector)
{
    return "CASE (" + selector + ") IS\nWHEN 1 =>\nCALL f(1) @ 0\nWHEN OTHERS =>\nCALL f(2) @ 0\nEND CASE\n";
}

// A CASE on `selector` with one branch for each label, then OTHERS.
std::string when_each(const std::string &selector, const std::vector<std::string> &labels)
{
    std::string body = "CASE (" + selector + ") IS\n";
    for (const std::string &label : labels)
        body += "WHEN " + label + " =>\nCALL f(1) @ 0\n";
    return body + "WHEN OTHERS =>\nCALL f(2) @ 0\nEND CASE\n";
}

std::string string_of(size_t characters) { return "\"" + std::string(characters, 'x') + "\""; }

// velkan_cpp's verdict on one row, with the interface file given.
void expect_cpp_row(const value_row &row, const std::string &script, const std::string &interface)
{
    temp_dir dir;
    driver_case c;
    c.script = script;
    c.header = interface;
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    if (row.cpp_code) {
        EXPECT_EQ(r.compile_status, 5) << row.what << "\n" << r.listing;
        EXPECT_NE(r.listing.find(std::string("-E-") + row.cpp_code + ","), std::string::npos)
            << row.what << "\n" << r.listing;
        EXPECT_FALSE(file_exists(dir.file("out.cc"))) << row.what;
    } else {
        EXPECT_EQ(r.compile_status, row.sound_status) << row.what << "\n" << r.listing;
        EXPECT_EQ(r.gxx_status, 0) << row.what << "\n" << r.gxx_errors;
    }
}

void run_rows(const std::vector<value_row> &rows, const std::string &interface = header)
{
    for (const value_row &row : rows) {
        const std::string script = head + row.before + "SCENARIO S\n" + row.body + "END SCENARIO\n";
        expect_cpp_row(row, script, interface);
        {
            temp_dir dir;
            c_driver_case c;
            c.script = script;
            c.header = interface;
            c.link = false;
            const c_driver_result r = build_and_run_c(dir, c);
            if (row.c_code) {
                EXPECT_EQ(r.compile_status, 5) << row.what << "\n" << r.listing;
                EXPECT_NE(r.listing.find(std::string("-E-") + row.c_code + ","), std::string::npos)
                    << row.what << "\n" << r.listing;
                EXPECT_FALSE(file_exists(dir.file("out.c"))) << row.what;
            } else {
                EXPECT_EQ(r.compile_status, row.c_sound_status < 0 ? row.sound_status : row.c_sound_status)
                    << row.what << "\n" << r.listing;
                EXPECT_EQ(r.gcc_status, 0) << row.what << "\n" << r.gcc_errors;
            }
        }
    }
}


// Builds and runs the script in both drivers, which must compile; `expect`
// judges each driver's text and report.
template <class Expect>
void expect_both_drivers_run(const std::string &script, const std::string &interface, const std::string &source,
                             Expect expect)
{
    {
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = interface;
        c.source = source;
        const driver_result r = build_and_run(dir, c);
        ASSERT_EQ(r.compile_status, 0) << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        expect(r.driver, r.report);
    }
    {
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = interface;
        c.source = source;
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_EQ(r.compile_status, 0) << r.listing;
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors;
        expect(r.driver, r.report);
    }
}

} // namespace

TEST(RefusedValues, TypeNamesAndTypeWordsWhereAValueBelongs)
{
    const char *if_body = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    run_rows({
        {"INIT of a type name", "VAR z, INIT= count_t\n", "VARNOGOOD", "VARNOGOOD"},
        {"EV of a type name", "VAR z, EV= count_t\n", "VARNOGOOD", "VARNOGOOD"},
        {"a type name in an array value", "VAR arr, EV= {1, count_t, 2}\n", "VARNOGOOD", "VARNOGOOD"},
        {"a member of a type name", "VAR rec_t.id, EV= 1\n", "VARNOGOOD", "VARNOGOOD"},
        // velkan_cpp reads the call with its arguments (its error stands
        // alone: the function is declared), velkan by the function alone
        {"a type name as a call argument", "CALL f (count_t) @ 0\n", "EXPERRONE", "TYPEVALUE"},
        {"a type name as the expected return", "CALL f (1) @ count_t\n", "TYPEVALUE", "TYPEVALUE"},
        {"a type name in an operation", "CALL f (1) @ count_t + 1\n", "TYPEVALUE", "TYPEVALUE"},
        {"an IF on a type name", std::string("IF (count_t") + if_body, "TYPEVALUE", "TYPEVALUE"},
        {"a WHILE on a type name", "WHILE (count_t + 1)\nCALL f(1) @ 0\nEND WHILE\n", "TYPEVALUE", "TYPEVALUE"},
        {"a CASE on a type name", when_one("count_t"), "TYPEVALUE", "TYPEVALUE"},
        {"an IF on a type word", std::string("IF (int") + if_body, "TYPEVALUE", "TYPEVALUE"},
        {"INIT of restrict", "VAR z, INIT= restrict\n", "VARNOGOOD", "VARNOGOOD"},
        {"INIT of _Bool", "VAR z, INIT= _Bool\n", "VARNOGOOD", "VARNOGOOD"},
        {"an IF on restrict", std::string("IF (restrict") + if_body, "TYPEVALUE", "TYPEVALUE"},
        // the same type names where a type belongs
        {"casts and sizeof", std::string("IF ((count_t) z == sizeof(count_t)") + if_body, nullptr, nullptr},
        {"a cast argument and return", "CALL f ((count_t) 1) @ (count_t) 0\n", nullptr, nullptr},
        {"INIT of a cast", "VAR z, INIT= (count_t) 3\n", nullptr, nullptr},
        {"a member of a variable", "VAR rv.id, EV= 1\n", nullptr, nullptr},
    });
}

TEST(RefusedValues, CaseSelectorsOfEveryClass)
{
    run_rows({
        {"a double selector", when_one("d"), "CASSELCLS", "CASSELCLS"},
        {"an array selector", when_one("arr"), "CASSELCLS", "CASSELCLS"},
        {"a structure selector", when_one("rv"), "CASSELCLS", "CASSELCLS"},
        {"a pointer selector", when_one("ip"), "CASSELCLS", "CASSELCLS"},
        {"an int selector", when_one("i"), nullptr, nullptr},
        {"an enumeration selector", when_one("e"), nullptr, nullptr},
        {"a char selector", when_one("c"), nullptr, nullptr},
        {"a long selector", when_one("l"), nullptr, nullptr},
        {"an element selector", when_one("arr[1] + 1"), nullptr, nullptr},
    });
}

// Each WHEN constant is converted to the selector's type by the driver's
// switch: a value past the top of that type is refused (C++ refuses it, C
// changes it; a WHEN label has no sign), and so are two labels of one
// value written in two ways. A plain char is taken as signed, as the compilers
// here take it.
TEST(RefusedValues, WhenValuesWithinTheSelectorsType)
{
    run_rows({
        {"char at its limits", when_each("c", {"127", "0", "'A'", "'\\n'", "'\\x7e'"}), nullptr, nullptr},
        {"char one past the top", when_each("c", {"128"}), "WHENRANGE", "WHENRANGE"},
        {"unsigned char at its limits", when_each("uc", {"0", "255"}), nullptr, nullptr},
        {"unsigned char one past the top", when_each("uc", {"256"}), "WHENRANGE", "WHENRANGE"},
        {"a typedef of unsigned char", when_each("bt", {"255"}), nullptr, nullptr},
        {"a typedef of unsigned char one past", when_each("bt", {"0x100"}), "WHENRANGE", "WHENRANGE"},
        {"short at its limits", when_each("sh", {"32767"}), nullptr, nullptr},
        {"short one past the top", when_each("sh", {"32768"}), "WHENRANGE", "WHENRANGE"},
        {"int at its limits", when_each("i", {"2147483647"}), nullptr, nullptr},
        {"int one past the top", when_each("i", {"2147483648"}), "WHENRANGE", "WHENRANGE"},
        {"unsigned int at its top", when_each("ui", {"4294967295U"}), nullptr, nullptr},
        {"long past 32 bits", when_each("l", {"4294967296"}), nullptr, nullptr},
        {"an int expression selector", when_each("i + 1", {"2147483648"}), "WHENRANGE", "WHENRANGE"},
        {"one value in two spellings", when_each("i", {"1", "0x1"}), "ALRCASDEF", "ALRCASDEF"},
        {"a character and its code", when_each("c", {"'A'", "65"}), "ALRCASDEF", "ALRCASDEF"},
        {"an escape and its code", when_each("c", {"'\\n'", "012"}), "ALRCASDEF", "ALRCASDEF"},
        {"distinct values", when_each("i", {"1", "0x2", "03", "4", "5L"}), nullptr, nullptr},
    });
}

// A WHEN label that is a name is a constant the analyser folds to its
// value (a macro, an enumerator; in C++ a const variable of a constant
// value too) and is then measured as a number is; a variable is no case
// label for either compiler, an enumeration's variable included.
TEST(RefusedValues, WhenLabelsThatAreNames)
{
    const std::string interface = header + "#define TWICE (LIMIT * 2)\n"
                                           "#define CURRENT i\n"
                                           "#define TOP 255\n"
                                           "#define TOP_PAST 0x100\n"
                                           "const int K = 5;\n"
                                           "extern const int EK;\n"
                                           "enum B { B_TOP = 255, B_PAST };\n";
    run_rows(
        {
            {"a variable", when_each("i", {"i"}), "WHWACONST", "WHWACONST"},
            {"a variable after numbers", when_each("z", {"1", "ui"}), "WHWACONST", "WHWACONST"},
            {"a macro of a variable", when_each("i", {"CURRENT"}), "WHWACONST", "WHWACONST"},
            {"a const variable of no known value", when_each("i", {"EK"}), "WHWACONST", "WHWACONST"},
            {"a macro of a constant beside numbers", when_each("i", {"LIMIT", "1", "TWICE"}), nullptr, nullptr},
            {"a macro and its value", when_each("i", {"LIMIT", "3"}), "ALRCASDEF", "ALRCASDEF"},
            {"a macro of an expression and its value", when_each("i", {"0x6", "TWICE"}), "ALRCASDEF", "ALRCASDEF"},
            {"two macros of one value", when_each("i", {"TWICE", "LIMIT", "6"}), "ALRCASDEF", "ALRCASDEF"},
            {"a macro at the selector's top", when_each("uc", {"TOP"}), nullptr, nullptr},
            {"a macro one past the selector's top", when_each("uc", {"TOP_PAST"}), "WHENRANGE", "WHENRANGE"},
            {"enumerators", when_each("e", {"E1", "E2"}), nullptr, nullptr},
            {"an enumerator and its number", when_each("e", {"E2", "1"}), "ALRCASDEF", "ALRCASDEF"},
            {"an enumerator and another number", when_each("e", {"E2", "0x0"}), nullptr, nullptr},
            {"an enumerator of an int selector and its number", when_each("i", {"1", "E2"}), "ALRCASDEF",
             "ALRCASDEF"},
            {"an enumerator at the selector's top", when_each("uc", {"B_TOP"}), nullptr, nullptr},
            {"an enumerator one past the selector's top", when_each("uc", {"B_PAST"}), "WHENRANGE", "WHENRANGE"},
            {"an enumeration's variable", when_each("e", {"E1", "e"}), "WHWACONST", "WHWACONST"},
            {"a const variable of a constant value", when_each("i", {"K", "4"}), nullptr, "WHWACONST"},
            {"a const variable and its value", when_each("i", {"5", "K"}), "ALRCASDEF", "WHWACONST"},
        },
        interface);
}

// A VAR INIT that is one numeric constant is assigned by the driver as it
// stands: a value the variable's integral type cannot hold would change,
// and is refused at the type's limit (an integer fits when either
// signedness of the width holds it).
TEST(RefusedValues, InitConstantsWithinTheVariablesType)
{
    run_rows({
        {"a char at its limit", "VAR c, INIT = 255\n", nullptr, nullptr},
        {"a char one past", "VAR c, INIT = 256\n", "VARNOGOOD", "VARNOGOOD"},
        {"a typedef of unsigned char at its limit", "VAR bt, INIT = 0xff\n", nullptr, nullptr},
        {"a typedef of unsigned char one past", "VAR bt, INIT = 0x100\n", "VARNOGOOD", "VARNOGOOD"},
        {"a short at its limit", "VAR sh, INIT = 65535\n", nullptr, nullptr},
        {"a short one past", "VAR sh, INIT = 65536\n", "VARNOGOOD", "VARNOGOOD"},
        {"an int at its limit, floating", "VAR i, INIT = 2147483647.0\n", nullptr, nullptr},
        {"an int one past, floating", "VAR i, INIT = 2147483648.0\n", "VARNOGOOD", "VARNOGOOD"},
        {"an int far past, floating", "VAR i, INIT = 1e30\n", "VARNOGOOD", "VARNOGOOD"},
        {"a structure's member", "VAR rv, INIT = {1e30}\n", "VARNOGOOD", "VARNOGOOD"},
        {"an array's element", "VAR arr, INIT = {1, 0x100000000, 2}\n", "VARNOGOOD", "VARNOGOOD"},
        {"a double past every integer", "VAR d, INIT = 1e30\n", nullptr, nullptr},
        // a floating constant for an unsigned type, judged against its own
        // range, not the signed one of its width
        {"an unsigned char past the signed limit, floating", "VAR uc, INIT = 200.0\n", nullptr, nullptr},
        {"an unsigned char at its limit, floating", "VAR uc, INIT = 255.0\n", nullptr, nullptr},
        {"an unsigned char one past, floating", "VAR uc, INIT = 256.0\n", "VARNOGOOD", "VARNOGOOD"},
        {"an unsigned char below zero, floating", "VAR uc, INIT = -1.0\n", "VARNOGOOD", "VARNOGOOD"},
        {"an unsigned int past the signed limit, floating", "VAR ui, INIT = 3000000000.0\n", nullptr, nullptr},
        {"an unsigned int one past, floating", "VAR ui, INIT = 4294967296.0\n", "VARNOGOOD", "VARNOGOOD"},
    });
}

// An EV is passed to the check of the variable's type, which would cut a
// constant that type cannot hold and compare the variable with what is
// left (`i` with 0 for 4294967296): such a constant, or range bound, is
// refused at the type's limit as an INIT is.
TEST(RefusedValues, ExpectedConstantsWithinTheVariablesType)
{
    run_rows({
        {"an int at its highest unsigned value", "VAR i, EV = 4294967295\n", nullptr, nullptr},
        {"an int one past it", "VAR i, EV = 4294967296\n", "VARNOGOOD", "VARNOGOOD"},
        {"an int at its lowest value", "VAR i, EV = -2147483648\n", nullptr, nullptr},
        {"an int one below it", "VAR i, EV = -2147483649\n", "VARNOGOOD", "VARNOGOOD"},
        {"a hexadecimal int past 32 bits", "VAR i, EV = 0x100000000\n", "VARNOGOOD", "VARNOGOOD"},
        {"an int far past, floating", "VAR i, EV = 1e30\n", "VARNOGOOD", "VARNOGOOD"},
        {"an int at its limit, floating", "VAR i, EV = 2147483647.0\n", nullptr, nullptr},
        {"a char at its limit", "VAR c, EV = 255\n", nullptr, nullptr},
        {"a char one past", "VAR c, EV = 256\n", "VARNOGOOD", "VARNOGOOD"},
        {"a short one past", "VAR sh, EV = 65536\n", "VARNOGOOD", "VARNOGOOD"},
        {"a range's high bound at the limit", "VAR i, EV = [0 .. 4294967295]\n", nullptr, nullptr},
        {"a range's high bound one past", "VAR i, EV = [0 .. 4294967296]\n", "VARNOGOOD", "VARNOGOOD"},
        {"a range's low bound at the limit", "VAR sh, EV = [(-32768) .. 0]\n", nullptr, nullptr},
        {"a range's low bound one past", "VAR sh, EV = [(-32769) .. 0]\n", "VARNOGOOD", "VARNOGOOD"},
        {"an array's element", "VAR arr, EV = {1, 0x100000000, 2}\n", "VARNOGOOD", "VARNOGOOD"},
        {"a structure's member", "VAR rv, EV = {4294967296}\n", "VARNOGOOD", "VARNOGOOD"},
        {"a double past every integer", "VAR d, EV = 1e30\n", nullptr, nullptr},
        {"a long past 32 bits", "VAR l, EV = 4294967296\n", nullptr, nullptr},
        // an unsigned int's range is checked as unsigned: a bound below zero
        // would be read as a large one
        {"an unsigned int's range bound below zero", "VAR ui, EV = [-1 .. 5]\n", "VARNOGOOD", "VARNOGOOD"},
        {"an unsigned int's range bound below zero in parentheses", "VAR ui, EV = [(-2) .. 5]\n", "VARNOGOOD",
         "VARNOGOOD"},
        {"an unsigned int's range from zero past the signed limit", "VAR ui, EV = [0 .. 3000000000]\n", nullptr,
         nullptr},
        {"an unsigned int's range from minus zero", "VAR ui, EV = [-0 .. 5]\n", nullptr, nullptr},
    });
}

namespace {

const std::string message_header = "enum E { E1, E2 };\n"
                                   "typedef struct T { char c; int i; unsigned short us; long l; enum E e; int *p; } T;\n"
                                   "extern int sut_conn;\n"
                                   "extern char cv;\n"
                                   "extern int iv;\n"
                                   "int sut_poll(int id, T *m);\n";
const char *const message_declarations = "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n"
                                         "CALLBACK T : mv ON c : id\nIF (sut_poll(id, &mv) == 0) THEN\n"
                                         "NO_MESSAGE\nEND IF\nMESSAGE_DATE\nEND CALLBACK\n";

// A scenario that defines the message m by `value` and waits for it.
std::string defined_as(const std::string &value)
{
    return "ADD_ID (ch, sut_conn)\nDEF_MESSAGE m, EV=" + value + "\nWAITTIL (MATCHING (m, ch), WTIME > 5)\n";
}

} // namespace

// The driver assigns a message definition's values, and the bounds of its
// ranges, to the fields of the message that the received one is compared
// with: a numeric constant the field's integral type cannot hold would
// change, and is refused at the type's limit as a VAR INIT's is (an integer
// fits when either signedness of the width holds it). What the compilers
// do not convert in an assignment is refused too (C++ takes no number for
// an enumeration).
TEST(RefusedValues, MessageDefinitionConstantsWithinTheirFieldsTypes)
{
    const char *m = message_declarations;
    const std::vector<value_row> rows = {
        {"a char at its limits", defined_as("{255}"), nullptr, nullptr, 0, -1, m},
        {"a char at its lowest value", defined_as("{-128}"), nullptr, nullptr, 0, -1, m},
        {"a char one past the top", defined_as("{256}"), "VARNOGOOD", "VARNOGOOD", 0, -1, m},
        {"a char one below the bottom", defined_as("{-129}"), "VARNOGOOD", "VARNOGOOD", 0, -1, m},
        {"a char far past, floating", defined_as("{1e30, 2}"), "VARNOGOOD", "VARNOGOOD", 0, -1, m},
        {"an int at its unsigned limit", defined_as("{1, 4294967295}"), nullptr, nullptr, 0, -1, m},
        {"an int one past it", defined_as("{1, 4294967296}"), "VARNOGOOD", "VARNOGOOD", 0, -1, m},
        {"an int at its limit, floating", defined_as("{i => 2147483647.0}"), nullptr, nullptr, 0, -1, m},
        {"an int one past it, floating", defined_as("{i => 2147483648.0}"), "VARNOGOOD", "VARNOGOOD", 0, -1, m},
        {"an unsigned short at its limit", defined_as("{us => 65535}"), nullptr, nullptr, 0, -1, m},
        {"an unsigned short one past it", defined_as("{us => 65536}"), "VARNOGOOD", "VARNOGOOD", 0, -1, m},
        {"a long past 32 bits", defined_as("{l => 4294967296}"), nullptr, nullptr, 0, -1, m},
        {"a long at its unsigned limit", defined_as("{l => 0xFFFFFFFFFFFFFFFF}"), nullptr, nullptr, 0, -1, m},
        // the bounds of a range
        {"a range of an unsigned short at its limits", defined_as("{us => [0..65535]}"), nullptr, nullptr, 0, -1, m},
        {"a range of an unsigned short one past the top", defined_as("{us => [0..65536]}"), "VARNOGOOD", "VARNOGOOD",
         0, -1, m},
        // (a negative low bound in parentheses; RangesWithNegativeBounds has it bare)
        {"a range of a char at its limits", defined_as("{c => [(-128)..255]}"), nullptr, nullptr, 0, -1, m},
        {"a range of a char one below the bottom", defined_as("{c => [(-129)..0]}"), "VARNOGOOD", "VARNOGOOD", 0,
         -1, m},
        {"a range of an int one past the top", defined_as("{i => [1..4294967296]}"), "VARNOGOOD", "VARNOGOOD", 0, -1,
         m},
        // what the compilers convert, and what they do not
        {"an enumerator", defined_as("{e => E2}"), nullptr, nullptr, 0, -1, m},
        {"a range of enumerators", defined_as("{e => [E1..E2]}"), nullptr, nullptr, 0, -1, m},
        {"a range of numbers for an enumeration", defined_as("{e => [0..1]}"), "VARNOGOOD", nullptr, 0, -1, m},
        {"a number for an enumeration", defined_as("{e => 1}"), "VARNOGOOD", nullptr, 0, -1, m},
        {"a pointer to another target", defined_as("{p => &cv}"), "VARNOGOOD", "VARNOGOOD", 0, -1, m},
        {"a pointer to its target", defined_as("{p => &iv}"), nullptr, nullptr, 0, -1, m},
    };
    run_rows(rows, message_header);
}

// velkan_cpp's analyser reads an integer constant at the width its
// suffixes select (32 bits, a long's too); a VAR value's constant takes the
// type the driver's compiler gives it, and is then measured against the
// variable's type as velkan measures it: a long holds 64 bits.
TEST(RefusedValues, InitConstantsOfLongsPastThirtyTwoBits)
{
    run_rows({
        {"a long past 32 bits", "VAR l, INIT = 4294967296\n", nullptr, nullptr},
        {"a long past 32 bits, hexadecimal", "VAR l, INIT = 0x100000000\n", nullptr, nullptr},
        {"a long past 32 bits with its suffix", "VAR l, INIT = 4294967296L\n", nullptr, nullptr},
        {"a long past 32 bits, negative", "VAR l, INIT = -4294967296\n", nullptr, nullptr},
        {"a long at its signed limit", "VAR l, INIT = 9223372036854775807\n", nullptr, nullptr},
        {"a long at its lowest value but one", "VAR l, INIT = -9223372036854775807\n", nullptr, nullptr},
        {"a long at its unsigned limit", "VAR l, INIT = 0xFFFFFFFFFFFFFFFF\n", nullptr, nullptr},
        {"a long one past 64 bits", "VAR l, INIT = 0x10000000000000000\n", "VARNOGOOD", "VARNOGOOD"},
        {"a long one past its signed decimal limit", "VAR l, INIT = 9223372036854775808\n", "VARNOGOOD",
         "VARNOGOOD"},
        {"an expected long past 32 bits", "VAR l, EV = 4294967296\n", nullptr, nullptr},
        {"an expected range of a long past 32 bits", "VAR l, EV = [1 .. 4294967296]\n", nullptr, nullptr},
        {"an int at its unsigned limit", "VAR i, INIT = 4294967295\n", nullptr, nullptr},
        {"an int one past it", "VAR i, INIT = 4294967296\n", "VARNOGOOD", "VARNOGOOD"},
        {"an int one past it, hexadecimal", "VAR i, INIT = 0x100000000\n", "VARNOGOOD", "VARNOGOOD"},
        {"an unsigned int at its limit", "VAR ui, INIT = 4294967295U\n", nullptr, nullptr},
        {"an unsigned int one past it", "VAR ui, INIT = 4294967296U\n", "VARNOGOOD", "VARNOGOOD"},
    });
}

// A VAR value is analysed as an expression anywhere else in a script is:
// an unknown name or an operand of the wrong type anywhere in it (a list
// element, a designated value, a range bound) fails the value with
// VARNOGOOD.
TEST(RefusedValues, VarValuesAnalysedForNamesAndOperands)
{
    run_rows({
        {"INIT of an unknown name", "VAR z, INIT= nosuchname\n", "VARNOGOOD", "VARNOGOOD"},
        {"INIT with an unknown operand", "VAR z, INIT= z + nosuchname\n", "VARNOGOOD", "VARNOGOOD"},
        {"EV through an int", "VAR i, EV= *i\n", "VARNOGOOD", "VARNOGOOD"},
        {"EV of an unknown field", "VAR i, EV= rv.zz\n", "VARNOGOOD", "VARNOGOOD"},
        {"an unknown name in a list", "VAR arr, EV= {1, nosuchname, 2}\n", "VARNOGOOD", "VARNOGOOD"},
        {"an unknown name designated", "VAR arr, EV= {0 => 1, 1..2 => nosuchname}\n", "VARNOGOOD", "VARNOGOOD"},
        {"an unknown name as a range bound", "VAR i, EV= [1 .. nosuchname]\n", "VARNOGOOD", "VARNOGOOD"},
        {"an unknown name in a field value", "VAR rv, INIT= { id => nosuchname }\n", "VARNOGOOD", "VARNOGOOD"},
        {"an octal number with an 8", "VAR z, INIT= 08\n", "VARNOGOOD", "VARNOGOOD"},
        // the sound forms beside them
        {"INIT of an expression", "VAR z, INIT= z + i * 2\n", nullptr, nullptr},
        {"EV of a field", "VAR i, EV= rv.id\n", nullptr, nullptr},
        {"EV of a call", "VAR i, EV= f(1)\n", nullptr, nullptr},
        {"INIT of an address", "VAR ip, INIT= &i\n", nullptr, nullptr},
        {"a list with designations", "VAR arr, INIT= {0 => 1, 1..2 => i}\n", nullptr, nullptr},
        {"EV of a range", "VAR i, EV= [1 .. z]\n", nullptr, nullptr},
        {"an enumerator", "VAR e, INIT= E2\n", nullptr, nullptr},
    });
}

// Only a message variable holds a range as its value: an INIT range of any
// other variable is refused, named by its statement.
TEST(RefusedValues, InitRangesOutsideMessages)
{
    run_rows({
        {"a range", "VAR z, INIT= [1 .. 5]\n", "RANGEINIT", "RANGEINIT"},
        {"a range of a field", "VAR rv, INIT= { id => [1 .. 2] }\n", "RANGEINIT", "RANGEINIT"},
        {"a range of elements", "VAR arr, INIT= { 0..1 => [1 .. 3], OTHERS => 0 }\n", "RANGEINIT", "RANGEINIT"},
        {"an expected range", "VAR z, EV= [1 .. 5]\n", nullptr, nullptr},
        {"expected ranges of elements", "VAR arr, EV= { 0..1 => [1 .. 3], OTHERS => 0 }\n", nullptr, nullptr},
    });
}

// A CASE selector the analyser cannot resolve is reported and refused as a
// selector of another class is.
TEST(RefusedValues, CaseSelectorsThatDoNotResolve)
{
    run_rows({
        {"an unknown name", when_one("nosuchname"), "CASSELCLS", "CASSELCLS"},
        {"an unknown field", when_one("rv.zz"), "CASSELCLS", "CASSELCLS"},
        {"an unknown name in an operation", when_one("i + nosuchname"), "CASSELCLS", "CASSELCLS"},
        {"a field", when_one("rv.id"), nullptr, nullptr},
    });
}

// A relational, equality or logical test takes scalar operands: a structure
// is refused by both compilers, and so is an array or pointer compared with
// an integer other than a null constant; velkan_cpp refuses the ordered
// comparison with 0 too, as g++ does. A structure, a union or a void value
// as the whole condition of IF, WHILE or WAITTIL (its condition or the one
// that ends it early) is no truth value either (INCOMPTYP).
TEST(RefusedValues, NonScalarOperandsOfTests)
{
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    const std::string interface = header + "extern rec_t recs[2];\nunion U { int a; };\nextern union U uv;\n"
                                           "void fv(void);\n";
    run_rows(
        {
            {"a structure as the IF condition", std::string("IF (rv") + then, "INCOMPTYP", "INCOMPTYP"},
            {"an element of structures as the WHILE condition", "WHILE (recs[1])\nCALL f(1) @ 0\nEND WHILE\n",
             "INCOMPTYP", "INCOMPTYP"},
            {"a union as the IF condition", std::string("IF ((uv)") + then, "INCOMPTYP", "INCOMPTYP"},
            {"a void call as the IF condition", std::string("IF (fv()") + then, "INCOMPTYP", "INCOMPTYP"},
            {"a structure as the WAITTIL condition", "WAITTIL (rv, WTIME > 3)\n", "INCOMPTYP", "INCOMPTYP"},
            {"a structure ending a WAITTIL early", "WAITTIL (z == 1, recs[0])\n", "INCOMPTYP", "INCOMPTYP"},
            // the sound forms beside them
            {"a field as the IF condition", std::string("IF (recs[1].id") + then, nullptr, nullptr},
            {"a union's member as the WHILE condition", "WHILE (uv.a)\nCALL f(1) @ 0\nEND WHILE\n", nullptr,
             nullptr},
            {"a field ending a WAITTIL early", "WAITTIL (z == 1, rv.id)\n", nullptr, nullptr},
            {"a pointer as the IF condition", std::string("IF (ip") + then, nullptr, nullptr},
        },
        interface);
    run_rows({
        {"a structure less than 0", std::string("IF (rv < 0") + then, "OPERSCALA", "OPERSCALA"},
        {"0 equal to a structure", std::string("IF (0 == rv") + then, "OPERSCALA", "OPERSCALA"},
        {"structures unequal", std::string("IF (rv != rv") + then, "OPERSCALA", "OPERSCALA"},
        {"a structure and a condition", std::string("IF (rv && i") + then, "OPERSCALA", "OPERSCALA"},
        {"a WHILE on a structure", "WHILE (i > rv)\nCALL f(1) @ 0\nEND WHILE\n", "OPERSCALA", "OPERSCALA"},
        {"an EV comparing a structure", "VAR i, EV= i < rv\n", "VARNOGOOD", "VARNOGOOD"},
        {"an array less than 0", "WHILE (arr < 0)\nCALL f(1) @ 0\nEND WHILE\n", "OPERSCALA", nullptr},
        {"a pointer equal to a number", std::string("IF (ip == 2147483648") + then, "OPERSCALA", "OPERSCALA"},
        {"a number less than an array", std::string("IF (1 < arr") + then, "OPERSCALA", "OPERSCALA"},
        // the sound forms beside them
        {"a pointer equal to 0", std::string("IF (ip == 0") + then, nullptr, nullptr},
        {"a pointer unequal to 0", std::string("IF (ip != (0)") + then, nullptr, nullptr},
        {"pointers compared", std::string("IF (ip < &i") + then, nullptr, nullptr},
        {"a field compared", std::string("IF (rv.id < 0 && ip") + then, nullptr, nullptr},
    });
}

// The arguments of INTERSEND and INTERRECV are written into the driver as
// they stand: an unknown name is refused as in a condition, and the one
// argument of INTERRECV must point at an arithmetic object, which the driver
// sets from the number received.
TEST(RefusedValues, InterprocessArgumentsAnalysed)
{
    run_rows({
        {"an unknown name received into", "INTERRECV (&nosuchname)\n", "IDENTIINC", "IDENTIINC"},
        {"an unknown size", "INTERRECV (\"x\", nosuchname)\n", "IDENTIINC", "IDENTIINC"},
        {"an unknown name sent", "INTERSEND (nosuchname, \"d\")\n", "IDENTIINC", "IDENTIINC"},
        {"an unknown destination", "INTERSEND (i, nosuchname)\n", "IDENTIINC", "IDENTIINC"},
        {"an unknown field received into", "INTERRECV (&rv.zz)\n", "CHAMPINCO", "CHAMPINCO"},
        {"a structure received into", "INTERRECV (rv)\n", "INCOMPTYP", "INCOMPTYP"},
        {"the address of a structure", "INTERRECV (&rv)\n", "INCOMPTYP", "INCOMPTYP"},
        {"an int received into", "INTERRECV (i)\n", "INCOMPTYP", "INCOMPTYP"},
        {"the address of an array", "INTERRECV (&arr)\n", "INCOMPTYP", "INCOMPTYP"},
        {"a function received into", "INTERRECV (f)\n", "INCOMPTYP", "INCOMPTYP"},
        {"NONIL received into", "INTERRECV (NONIL)\n", "INCOMPTYP", "INCOMPTYP"},
        // an int converts to an enumeration in C only
        {"the address of an enumeration", "INTERRECV (&e)\n", "INCOMPTYP", nullptr},
        // the sound forms beside them
        {"the address of an int", "INTERRECV (&i)\n", nullptr, nullptr},
        {"an int pointer", "INTERRECV (ip)\n", nullptr, nullptr},
        {"an int array", "INTERRECV (arr)\n", nullptr, nullptr},
        {"the address of a field", "INTERRECV (&rv.id)\n", nullptr, nullptr},
        {"the address of a double", "INTERRECV (&d)\n", nullptr, nullptr},
        {"an int sent", "INTERSEND (i, \"d\")\n", nullptr, nullptr},
    });
}

TEST(RefusedValues, WtimeLimitsReadAsTheDriverUsesThem)
{
    run_rows({
        {"a range", "WAITTIL (z == 1, WTIME > 3..5)\n", "WTIMEINCO", "WTIMEINCO"},
        {"an octal number with an 8", "WAITTIL (z == 1, WTIME > 08)\n", "WTIMEINCO", "WTIMEINCO"},
        {"a limit in the condition", "WAITTIL (WTIME >= 1..2, z == 1)\n", "WTIMEINCO", "WTIMEINCO"},
        {"an empty string", "WAITTIL (z == 1, WTIME > \"\")\n", "WTIMEINCO", "WTIMEINCO"},
        {"a string", "WAITTIL (z == 1, WTIME > \"5\")\n", "WTIMEINCO", "WTIMEINCO"},
        {"a character", "WAITTIL (z == 1, WTIME >= 'a')\n", "WTIMEINCO", "WTIMEINCO"},
        {"a string in the condition", "WAITTIL (WTIME > \"\", z == 1)\n", "WTIMEINCO", "WTIMEINCO"},
        {"an unknown name", "WAITTIL (z == 1, WTIME > nosuchname)\n", "WTIMEINCO", "WTIMEINCO"},
        {"a structure", "WAITTIL (z == 1, WTIME > rv)\n", "WTIMEINCO", "WTIMEINCO"},
        {"a number", "WAITTIL (z == 1, WTIME > 3)\n", nullptr, nullptr},
        {"an octal number", "WAITTIL (z == 1, WTIME > 010)\n", nullptr, nullptr},
        {"an expression", "WAITTIL (z == 1, WTIME >= z+1)\n", nullptr, nullptr},
    });
    // "WTIME == 5" sets the limit as "WTIME = 5" does: the driver waits up
    // to 5
    const std::string script = head + "SCENARIO S\nWAITTIL (z == 1, WTIME == 5)\nEND SCENARIO\n";
    for (bool c_build : {false, true}) {
        temp_dir dir;
        driver_run_result r;
        int compiled = -1;
        std::string errors;
        if (c_build) {
            c_driver_case c;
            c.script = script;
            c.header = header;
            c.link = false;
            const c_driver_result cr = build_and_run_c(dir, c);
            r = cr;
            compiled = cr.gcc_status;
            errors = cr.gcc_errors;
        } else {
            driver_case c;
            c.script = script;
            c.header = header;
            c.link = false;
            const driver_result cr = build_and_run(dir, c);
            r = cr;
            compiled = cr.gxx_status;
            errors = cr.gxx_errors;
        }
        ASSERT_EQ(r.compile_status, 0) << r.listing;
        EXPECT_EQ(compiled, 0) << errors;
        EXPECT_NE(r.driver.find("< 5) ? (5 - "), std::string::npos) << r.driver;
    }
}

// A constant argument the parameter's type cannot hold would change its
// value in the driver's call (and draw the compiler's overflow warning):
// it is refused, in both signednesses' limits of the width for an integer
// and in the type's own range for a floating constant.
TEST(RefusedValues, ConstantArgumentsOutOfTheirParametersRange)
{
    run_rows({
        {"an int at its highest unsigned value", "CALL f (4294967295) @ 0\n", nullptr, nullptr},
        {"an int one past it", "CALL f (4294967296) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"an int at its lowest value", "CALL f (-2147483648) @ 0\n", nullptr, nullptr},
        {"an int one below it", "CALL f (-2147483649) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a hexadecimal int past 32 bits", "CALL f (0x100000000) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a parenthesised negative past it", "CALL f (-(4294967296)) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a floating int at its limit", "CALL f (2147483647.0) @ 0\n", nullptr, nullptr},
        {"a floating int past it", "CALL f (2147483648.0) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a huge negative floating int", "CALL f (-1e30) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a char at 255", "CALL g (255) @ 0\n", nullptr, nullptr},
        {"a char at 256", "CALL g (256) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a char at -128", "CALL g (-128) @ 0\n", nullptr, nullptr},
        {"a char at -129", "CALL g (-129) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"an unsigned short at 65535", "CALL k (65535) @ 0\n", nullptr, nullptr},
        {"an unsigned short at 65536", "CALL k (65536) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a floating unsigned short below 0", "CALL k (-1.5) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a double argument", "CALL f (d) @ 0\n", nullptr, nullptr},
    });
}

// The driver compares the return, and an argument's variable after the
// call, with the expected value cast to the return's or the parameter's
// type: a constant that type cannot hold would be cut (`@ 4294967296`
// compared as 0), and is refused at the same limits as an argument.
TEST(RefusedValues, ExpectedReturnsAndArgumentsOutOfTheirTypesRange)
{
    run_rows({
        {"a return at its highest unsigned value", "CALL f (1) @ 4294967295\n", nullptr, nullptr},
        {"a return one past it", "CALL f (1) @ 4294967296\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a return at its lowest value", "CALL f (1) @ -2147483648\n", nullptr, nullptr},
        {"a return one below it", "CALL f (1) @ -2147483649\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a floating return past it", "CALL f (1) @ 1e30\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"an argument's expected value at the char limit", "CALL g (c @ 255) @ 0\n", nullptr, nullptr},
        {"an argument's expected value one past", "CALL g (c @ 256) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"an unsigned short's expected value one past", "CALL k (1 @ 65536) @ 0\n", "ARGOUTRAN", "ARGOUTRAN"},
    });
}

// An integer constant no compiler of the driver accepts, in an argument or
// the expected return value: an octal one with an 8 or a 9 is refused with
// ARGBADDIG, one past 64 unsigned bits with ARGOUTRAN, for any parameter
// (velkan_cpp's analyser already fails the whole call text with an 8 in an
// argument: that error stands alone, the function is not named unknown).
TEST(RefusedValues, IntegerConstantsNoCompilerAccepts)
{
    run_rows({
        {"an octal argument with an 8", "CALL f (08) @ 0\n", "EXPERRONE", "ARGBADDIG"},
        {"an octal argument to a known function", "CALL f (1) @ 0\nCALL f (08) @ 0\n", "EXPERRONE", "ARGBADDIG"},
        {"an octal argument with a 9 in an operation", "CALL f (1) @ 0\nCALL f (1 + 019) @ 0\n", "EXPERRONE",
         "ARGBADDIG"},
        {"an octal expected value with an 8", "CALL f (1) @ 0128\n", "ARGBADDIG", "ARGBADDIG"},
        {"an octal argument to a string parameter", "CALL h (\"a\") @ 0\nCALL h (08) @ 0\n", "EXPERRONE", "ARGBADDIG"},
        {"octal constants with 7s", "CALL f (07) @ 0177\n", nullptr, nullptr},
        {"08 in a string", "CALL h (\"08\") @ 0\n", nullptr, nullptr},
        {"a floating constant starting 08", "CALL f (1) @ 08.0\n", nullptr, nullptr},
        {"an expected value one past 64 bits", "CALL f (1) @ 0x10000000000000000\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a decimal expected value one past 64 bits", "CALL f (1) @ 18446744073709551616\n", "ARGOUTRAN",
         "ARGOUTRAN"},
        {"a 20-digit expected value", "CALL f (1) @ 99999999999999999999\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a negated expected value past 64 bits", "CALL f (1) @ -(99999999999999999999)\n", "ARGOUTRAN",
         "ARGOUTRAN"},
        {"an argument past 64 bits in an operation", "CALL f (99999999999999999999 - 1) @ 0\n", "ARGOUTRAN",
         "ARGOUTRAN"},
    });
}

// velkan_cpp's expression scanner holds tokens of 199 characters: a longer
// string is reported once, at its argument, and the call is still resolved;
// velkan has no such limit.
TEST(RefusedValues, StringArgumentsAtTheTokenLimit)
{
    run_rows({
        {"197 characters and the quotes", "CALL h (" + string_of(197) + ") @ 0\n", nullptr, nullptr},
        {"198 characters and the quotes", "CALL h (" + string_of(198) + ") @ 0\n", "STRTOOLNG", nullptr},
        {"1000 characters", "CALL h (" + string_of(1000) + ") @ 0\n", "STRTOOLNG", nullptr},
    });
    temp_dir dir;
    driver_case c;
    c.script = head + "SCENARIO S\nCALL h (" + string_of(300) + ") @ 0\nEND SCENARIO\n";
    c.header = header;
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    const std::string message = "Veldra-E-STRTOOLNG,  [s.pts:4] String \"" + std::string(39, 'x') +
                                "... (302) is longer than the 199 characters an expression's token may hold";
    const size_t at = r.listing.find(message);
    ASSERT_NE(at, std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("STRTOOLNG", at + message.size()), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("UKNFCTCLL"), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("SYNTAXERR"), std::string::npos) << r.listing;
}

namespace {

int count_of(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// A declaration deeper than the declaration parser's 150 stack entries is
// skipped with one warning naming the limit, and the function declared after
// it is known: the call is written and the driver compiles.
TEST(RefusedValues, DeclarationsPastTheParserStackAreSkipped)
{
    auto pointers150 = [](const char *name) { return "int " + std::string(150, '*') + name + ";\n"; };
    const std::string parens200 = "int v = " + std::string(200, '(') + "1" + std::string(200, ')') + ";\n";
    // 40 structures nested on one line, each with a member after the nested
    // one, then a structure and an object of it: everything after the
    // skipped declaration is read.
    auto nested40 = [](const std::string &tag) {
        std::string inner = "struct " + tag + "39 { int a; } f39;";
        for (int i = 38; i >= 1; --i)
            inner = "struct " + tag + std::to_string(i) + " { int a; " + inner + " int b; } f" + std::to_string(i) + ";";
        return "struct " + tag + "0 { int a; " + inner + " int b; };\n";
    };
    const std::string nested = nested40("S") + "struct Q { int q; };\nextern struct Q qv;\n";
    const struct {
        const char *what;
        std::string header;
        int cpp_skipped; // declarations reported too deep by velkan_cpp
        int c_skipped;   // by velkan, whose initialisers are skipped as text
    } rows[] = {
        {"100 pointer levels", "int " + std::string(100, '*') + "p;\n", 0, 0},
        {"150 pointer levels", pointers150("p"), 1, 1},
        {"two declarations of 150 pointer levels", pointers150("p") + pointers150("q"), 2, 2},
        {"200 nested parentheses in an initialiser", parens200, 1, 0},
        {"40 nested structures", nested, 1, 1},
        {"40 nested structures twice", nested + nested40("R"), 2, 2},
    };
    const std::string script = head + "SCENARIO S\nCALL f(1) @ 0\nEND SCENARIO\n";
    const std::string message = "[sut.h:1] Declaration nested deeper than the parser's 150 levels: skipped";
    for (const auto &row : rows) {
        {
            temp_dir dir;
            driver_case c;
            c.script = script;
            c.header = row.header + "int f(int a);\n";
            c.link = false;
            const driver_result r = build_and_run(dir, c);
            EXPECT_EQ(r.compile_status, row.cpp_skipped ? 3 : 0) << row.what << "\n" << r.listing;
            EXPECT_EQ(count_of(r.listing, "-W-DCLTOODEP"), row.cpp_skipped) << row.what << "\n" << r.listing;
            EXPECT_EQ(r.listing.find(message) != std::string::npos, row.cpp_skipped > 0) << row.what << "\n" << r.listing;
            EXPECT_EQ(r.listing.find("SYNTAXERR"), std::string::npos) << row.what << "\n" << r.listing;
            EXPECT_EQ(r.gxx_status, 0) << row.what << "\n" << r.gxx_errors;
        }
        {
            temp_dir dir;
            c_driver_case c;
            c.script = script;
            c.header = row.header + "int f(int a);\n";
            c.link = false;
            const c_driver_result r = build_and_run_c(dir, c);
            EXPECT_EQ(r.compile_status, row.c_skipped ? 3 : 0) << row.what << "\n" << r.listing;
            EXPECT_EQ(count_of(r.listing, "-W-DCLTOODEP"), row.c_skipped) << row.what << "\n" << r.listing;
            EXPECT_EQ(r.listing.find("SYNTAXERR"), std::string::npos) << row.what << "\n" << r.listing;
            EXPECT_EQ(r.gcc_status, 0) << row.what << "\n" << r.gcc_errors;
        }
    }
}

// A structure or union may have any number of members: velkan takes one
// of 1,000,001 members (a union, whose value names one of them, so that the
// driver stays small), and its driver compiles.
TEST(RefusedValues, RecordsOfMoreThanAMillionMembersAreTaken)
{
    std::string members;
    for (int i = 0; i <= 1000000; ++i)
        members += "int m" + std::to_string(i) + ";";
    temp_dir dir;
    c_driver_case c;
    c.script = head + "SCENARIO S\nVAR wv, EV= { m1000000 => 1 }\nEND SCENARIO\n";
    c.header = "union W { " + members + " };\nextern union W wv;\n";
    c.link = false;
    const c_driver_result r = build_and_run_c(dir, c);
    EXPECT_EQ(r.compile_status, 0) << r.listing;
    EXPECT_EQ(r.listing.find("ERRINTERN"), std::string::npos) << r.listing;
    EXPECT_NE(r.driver.find("m1000000"), std::string::npos);
    EXPECT_EQ(r.gcc_status, 0) << r.gcc_errors;
}

// A call inside an expression (a VAR's variable or value, a condition, a
// CALL's argument) is judged against the function declared, as a CALL
// statement's own arguments are: too few or too many arguments (TOOFEWARG,
// NOMOREARG) and an argument whose type converts to its parameter in no
// way (INCOMPTYP) refuse the statement; so do an operand of the wrong type
// in a VAR's variable and `!` of a structure. The calls the compilers take
// give drivers that compile.
TEST(RefusedValues, CallsWithTheWrongArgumentsInExpressions)
{
    const std::string interface = header + "int nf(void);\nint f2(int a, int b);\nint fp(int *p);\n"
                                           "int fd(int a, ...);\nint (*fptr)(int a, int b);\n";
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    run_rows(
        {
            {"too few in an INIT", "VAR i, INIT= f2(1)\n", "TOOFEWARG", "TOOFEWARG"},
            {"too few in an EV", "VAR i, EV= f2(1) + 1\n", "TOOFEWARG", "TOOFEWARG"},
            {"too few through an ellipsis", "VAR i, INIT= fd()\n", "TOOFEWARG", "TOOFEWARG"},
            {"too many in the variable", "VAR nf(1, 2), EV= 0\n", "NOMOREARG", "NOMOREARG"},
            {"too few in the variable", "VAR f2(1), EV= 0\n", "TOOFEWARG", "TOOFEWARG"},
            {"too few in an IF", std::string("IF (f2(1) == 0") + then, "TOOFEWARG", "TOOFEWARG"},
            {"too many in a WHILE", "WHILE (f2(1, 2, 3) == 0)\nCALL f(1) @ 0\nEND WHILE\n", "NOMOREARG",
             "NOMOREARG"},
            {"too few in a CALL's argument", "CALL f (f2(1)) @ 0\n", "TOOFEWARG", "TOOFEWARG"},
            {"too few in an expected return", "CALL f (1) @ f2(1)\n", "TOOFEWARG", "TOOFEWARG"},
            {"too few through a pointer", std::string("IF (fptr(1) == 0") + then, "TOOFEWARG", "TOOFEWARG"},
            {"a structure for an int", "VAR i, INIT= f2(rv, 1)\n", "INCOMPTYP", "INCOMPTYP"},
            {"a real for a pointer", "VAR i, INIT= fp(1.5)\n", "INCOMPTYP", "INCOMPTYP"},
            {"a pointer for a real", "VAR d, INIT= fd(1) + fp(ip) * 0.5\n", nullptr, nullptr},
            {"an operand of the wrong type in the variable", "VAR d % 2, EV= 0\n", "OPERENTIE", "OPERENTIE"},
            {"! of a structure", "VAR i, INIT= !rv\n", "OPERSCALA", "OPERSCALA"},
            // the sound forms beside them
            {"as many as declared", "VAR i, INIT= f2(1, 2) + nf()\n", nullptr, nullptr},
            {"a call as the variable", "VAR f2(1, 2), EV= 3\n", nullptr, nullptr},
            {"a null constant and a pointer", std::string("IF (fp(0) + fp(ip) == 0") + then, nullptr, nullptr},
            {"more through the ellipsis", "VAR i, INIT= fd(1, 2.5, ip, rv)\n", nullptr, nullptr},
            {"through a pointer", std::string("IF (fptr(1, 2) == 3") + then, nullptr, nullptr},
        },
        interface);
}

// velkan_cpp judges a call by every function of its name: a number for an
// address, an address for a number, a plain structure for a number or a
// number for one are refused; overloads, default arguments, a class that
// converts through its constructor or a conversion function are taken.
TEST(RefusedValues, CallsWithTheWrongArgumentsInCppExpressions)
{
    const std::string interface = "extern int i;\nextern int *ip;\nint f(int a);\nint fp(int *p);\n"
                                  "int fi(int a);\nint fb(bool b);\nstruct P { int a; };\nextern P pv;\n"
                                  "int fs(P p);\nstruct C { C(int a); };\nint fc(C c);\n"
                                  "struct K { operator int() const; };\nextern K kv;\n"
                                  "int ov(int a);\nint ov(int a, int b);\nint fdef(int a, int b = 2);\n";
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    const std::vector<value_row> rows = {
        {"a number for a pointer", "VAR i, INIT= fp(1)\n", "INCOMPTYP", nullptr},
        {"a pointer for a number", "VAR i, INIT= fi(ip)\n", "INCOMPTYP", nullptr},
        {"a number for a structure", "VAR i, INIT= fs(1)\n", "INCOMPTYP", nullptr},
        {"a structure for a number", std::string("IF (fi(pv) == 0") + then, "INCOMPTYP", nullptr},
        {"more than any overload takes", "VAR i, INIT= ov(1, 2, 3)\n", "NOMOREARG", nullptr},
        {"fewer than the defaults leave", "VAR i, INIT= fdef()\n", "TOOFEWARG", nullptr},
        {"! of a structure", "VAR i, INIT= !pv\n", "OPERSCALA", nullptr},
        // the sound forms beside them
        {"a null constant for a pointer", "VAR i, INIT= fp(0)\n", nullptr, nullptr},
        {"a pointer for a truth value", "VAR i, INIT= fb(ip)\n", nullptr, nullptr},
        {"a number through a constructor", "VAR i, INIT= fc(1)\n", nullptr, nullptr},
        {"a class through its conversion", std::string("IF (fi(kv) == 0") + then, nullptr, nullptr},
        {"both overloads", "VAR i, INIT= ov(1) + ov(1, 2)\n", nullptr, nullptr},
        {"a default argument", "VAR i, INIT= fdef(1) + fdef(1, 2)\n", nullptr, nullptr},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", interface);
}

// A WAITTIL condition is analysed as an IF or WHILE condition is: velkan_cpp
// refuses the scenario's own name (its class) as a value, and both report an
// unknown name; the sound conditions beside them give drivers that compile.
TEST(RefusedValues, WaittilConditionsAnalysedAsIfConditions)
{
    const struct {
        const char *what;
        std::string body;
        int cpp_status;
        const char *cpp_message; // "-E-CODE," or "-W-CODE,"
        int c_status;
        const char *c_message;
    } rows[] = {
        {"a WAITTIL on the scenario", "WAITTIL (S == 1, WTIME > 5)\n", 5, "-E-TYPEVALUE,", 5, "-E-IDENTIINC,"},
        {"a WAITTIL on an operation with it", "WAITTIL (z + S, WTIME > 5)\n", 5, "-E-TYPEVALUE,", 5, "-E-IDENTIINC,"},
        {"an IF on the scenario", "IF (S == 1) THEN\nCALL f(1) @ 0\nEND IF\n", 5, "-E-TYPEVALUE,", 5, "-E-IDENTIINC,"},
        {"a WHILE on the scenario", "WHILE (S)\nCALL f(1) @ 0\nEND WHILE\n", 5, "-E-TYPEVALUE,", 5, "-E-IDENTIINC,"},
        {"a WAITTIL on an unknown name", "WAITTIL (nosuchname == 1, WTIME > 5)\n", 5, "-E-IDENTIINC,", 5,
         "-E-IDENTIINC,"},
        {"a WAITTIL on a type name", "WAITTIL (count_t == 1, WTIME > 5)\n", 5, "-E-TYPEVALUE,", 5, "-E-TYPEVALUE,"},
        {"a WTIME of the scenario", "WAITTIL (z == 1, WTIME > S)\n", 5, "-E-WTIMEINCO,", 5, "-E-WTIMEINCO,"},
    };
    for (const auto &row : rows) {
        const std::string script = head + "SCENARIO S\n" + row.body + "END SCENARIO\n";
        {
            temp_dir dir;
            driver_case c;
            c.script = script;
            c.header = header;
            c.link = false;
            const driver_result r = build_and_run(dir, c);
            EXPECT_EQ(r.compile_status, row.cpp_status) << row.what << "\n" << r.listing;
            EXPECT_NE(r.listing.find(row.cpp_message), std::string::npos) << row.what << "\n" << r.listing;
        }
        {
            temp_dir dir;
            c_driver_case c;
            c.script = script;
            c.header = header;
            c.link = false;
            const c_driver_result r = build_and_run_c(dir, c);
            EXPECT_EQ(r.compile_status, row.c_status) << row.what << "\n" << r.listing;
            EXPECT_NE(r.listing.find(row.c_message), std::string::npos) << row.what << "\n" << r.listing;
        }
    }
    run_rows({
        {"a WAITTIL on a variable and the time", "WAITTIL (z == 1 && WTIME > 2, WTIME > 5)\n", nullptr, nullptr},
        {"a WAITTIL on a field and a call", "WAITTIL (rv.id == f(i), WTIME > 5)\n", nullptr, nullptr},
        // the options end the wait early: they are written into the driver
        // as a condition too
        {"an unknown name in the options", "WAITTIL (z == 1, WTIME > 5 || nosuchname)\n", "IDENTIINC",
         "IDENTIINC"},
        {"a keyword word in the options", "WAITTIL (z == 1, CALLBACK > 5)\n", "IDENTIINC", "IDENTIINC"},
        {"a range in the options", "WAITTIL (z == 1, i >= 1..2)\n", "EXPERRONE", "EXPERRONE"},
        {"a limit set by =", "WAITTIL (z == 1, WTIME = 100)\n", nullptr, nullptr},
        {"a limit set by = without blanks", "WAITTIL (z == 1, WTIME=10)\n", nullptr, nullptr},
        {"a limit beside a variable", "WAITTIL (z == 1, WTIME >= 3 || i == 2)\n", nullptr, nullptr},
    });
}

// A condition, a selector or a PAUSE value is written into the driver as it
// stands: a name or a field the analyser does not know is an error there
// (the statement is refused), while every name the driver knows (the
// interface's declarations and macros, the script's native lines, the
// enumerators) still gives a driver that compiles.
TEST(RefusedValues, UnknownNamesInConditions)
{
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    run_rows({
        {"an IF on an unknown name", std::string("IF (nosuchname == 1") + then, "IDENTIINC", "IDENTIINC"},
        {"an unknown name in an operation", std::string("IF (i + nosuchname") + then, "IDENTIINC", "IDENTIINC"},
        {"an IF on an unknown field", std::string("IF (rv.zz == 1") + then, "CHAMPINCO", "CHAMPINCO"},
        {"a WHILE on an unknown name", "WHILE (nosuchname)\nCALL f(1) @ 0\nEND WHILE\n", "IDENTIINC", "IDENTIINC"},
        {"a WAITTIL on an unknown field", "WAITTIL (rv.zz == 1, WTIME > 5)\n", "CHAMPINCO", "CHAMPINCO"},
        {"a CASE on an unknown name", when_one("nosuchname"), "IDENTIINC", "IDENTIINC"},
        {"a PAUSE of an unknown name", "PAUSE nosuchname\n", "IDENTIINC", "IDENTIINC"},
        {"a PRINT of an unknown field", "PRINT p, rv.zz\n", "CHAMPINCO", "CHAMPINCO"},
        {"a PAUSE of a structure", "PAUSE rv\n", "INCOMPTYP", "INCOMPTYP"},
        {"an unknown argument", "CALL f (nosuchname) @ 0\n", "IDENTIINC", "IDENTIINC"},
        {"an unknown expected return", "CALL f (1) @ nosuchname\n", "IDENTIINC", "IDENTIINC"},
        {"an unknown field as an expected argument", "CALL f (i @ rv.zz) @ 0\n", "CHAMPINCO", "CHAMPINCO"},
        {"an unknown name in a nested IF", std::string("IF (i == 1) THEN\nIF (nosuchname") + then + "END IF\n",
         "IDENTIINC", "IDENTIINC"},
        // the scenario's name is a scope of the analyser, no value; the
        // condition after it is read as any other
        {"the scenario's own name, then another condition",
         std::string("IF (S == 1") + then + "IF (i == 1" + then, "IDENTIINC", "IDENTIINC"},
        // C has no null pointer literal
        {"a pointer and nullptr", std::string("IF (ip != nullptr") + then, nullptr, "IDENTIINC"},
        // the names the driver knows
        {"a variable of a native line", "# int k = 0;\n" + std::string("IF (k == z") + then, nullptr, nullptr},
        {"a macro of the interface", std::string("IF (i == LIMIT") + then, nullptr, nullptr},
        {"an enumerator", "WHILE (e == E2)\nCALL f(1) @ 0\nEND WHILE\n", nullptr, nullptr},
        {"a call and a field", "WAITTIL (rv.id == f(i), WTIME > 5)\n", nullptr, nullptr},
        {"a CASE on a native variable", "# int k = 0;\n" + when_one("k"), nullptr, nullptr},
        {"a PAUSE of an expression", "PAUSE i + LIMIT\n", nullptr, nullptr},
        {"a PAUSE of a pointer", "PAUSE ip\n", nullptr, nullptr, 3},
        {"a call of a macro's value", "CALL f (LIMIT) @ LIMIT\n", nullptr, nullptr},
    });
}

// A pointer, an array, a string or a function given where a number belongs
// (or the reverse), or a structure where anything else belongs, has no
// conversion the compilers of the driver make: the CALL is refused with
// INCOMPTYP as an error. An incompatibility they do convert (the null
// constant 0 to a string pointer) stays a warning, and its driver compiles.
TEST(RefusedValues, PointersAndNumbersMeetingInCalls)
{
    run_rows({
        {"a string to an int", "CALL f (\"x\") @ 0\n", "INCOMPTYP", "INCOMPTYP"},
        {"an address to an int", "CALL f (&i) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
        {"an array to an int", "CALL f (arr) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
        {"a function to an int", "CALL f (f) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
        {"a structure to an int", "CALL f (rv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
        {"an int to a string", "CALL h (1) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
        {"a variable to a string", "CALL h (i) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
        {"a double to a string", "CALL h (d) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
        {"a string as the expected return", "CALL f (1) @ \"x\"\n", "INCOMPTYP", "INCOMPTYP"},
        {"a pointer as the return variable", "CALL f (1) @ 0 @ ip\n", "INCOMPTYP", "INCOMPTYP"},
        {"a string as an expected argument", "CALL f (i @ \"x\") @ 0\n", "INCOMPTYP", "INCOMPTYP"},
        // the conversions the compilers make
        {"the null constant to a string", "CALL h (0) @ 0\n", nullptr, nullptr, 3},
        {"a double to an int", "CALL f (d) @ 0\n", nullptr, nullptr},
        {"an enumerator to an int", "CALL f (E2) @ 0\n", nullptr, nullptr},
        {"a character to an int", "CALL f (c) @ 0\n", nullptr, nullptr},
        {"a string to a string", "CALL h (\"x\") @ 0\n", nullptr, nullptr},
    });
}

// A macro given for a pointer is judged by what it stands for: zlib's
// `#define Z_NULL 0` (its first call reads `crc32(0L, Z_NULL, 0)`) is the
// null constant, as clean as the literal 0; `((void *)0)` is a void pointer,
// which C converts to any other and C++ does not. The driver passes the
// macro, and its check judges the return of the call it made.
TEST(RefusedValues, NullPointerMacrosStandForWhatTheyExpandTo)
{
    const std::string interface = "#define Z_NULL 0\n"
                                  "#define MYNULLP ((void *)0)\n"
                                  "#define NOTNULL 1\n"
                                  "int g(const unsigned char *p);\n"
                                  "int f(const char *p);\n"
                                  "extern const unsigned char *gp;\n";
    run_rows(
        {
            {"Z_NULL for a pointer", "CALL g (Z_NULL) @ 0\n", nullptr, nullptr},
            {"Z_NULL in parentheses", "CALL g ((Z_NULL)) @ 0\n", nullptr, nullptr},
            {"the literal for a pointer", "CALL g (0) @ 0\n", nullptr, nullptr},
            {"Z_NULL assigned to an argument variable", "CALL g (Z_NULL @ @ gp) @ 0\n", nullptr, nullptr},
            {"a void pointer macro", "CALL f (MYNULLP) @ 0\n", "INCOMPTYP", nullptr},
            {"a macro of another number", "CALL g (NOTNULL) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
        },
        interface);
    const std::string source = "#include \"sut.h\"\n"
                               "const unsigned char *gp;\n"
                               "int g(const unsigned char *p) { return p == 0 ? 7 : 1; }\n"
                               "int f(const char *p) { return p == 0 ? 7 : 1; }\n";
    for (const char *expected : {"7", "8"}) {
        const std::string script = head + "SCENARIO S\nCALL g (Z_NULL) @ " + expected + "\nEND SCENARIO\n";
        expect_both_drivers_run(script, interface, source, [&](const std::string &driver, const std::string &report) {
            EXPECT_NE(driver.find("g (Z_NULL"), std::string::npos) << driver;
            const std::string verdict = std::string(expected == std::string("7") ? "PASS" : "FAIL") +
                                        " expected=" + expected + " got=7";
            bool judged = false;
            for (const std::string &check : report_lines(report, "int_c "))
                judged = judged || check.find(verdict) != std::string::npos;
            EXPECT_TRUE(judged) << verdict << "\n" << report;
            EXPECT_EQ(failing(report).size(), expected == std::string("7") ? 0u : 1u) << report;
        });
    }
    // velkan passes the void pointer, which C takes for any pointer
    temp_dir dir;
    c_driver_case c;
    c.script = head + "SCENARIO S\nCALL f (MYNULLP) @ 7\nEND SCENARIO\n";
    c.header = interface;
    c.source = source;
    const c_driver_result r = build_and_run_c(dir, c);
    ASSERT_EQ(r.compile_status, 0) << r.listing;
    ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors;
    EXPECT_TRUE(failing(r.report).empty()) << r.report;
}

// A range where a CALL's value, expected value or return variable belongs,
// or as a PAUSE's time, is no expression either compiler of the driver
// takes: the statement is refused with one SYNTAXERR, an error, and no
// driver is written. A subscript and a string holding brackets stay values.
TEST(RefusedValues, RangesOutsideVarValuesAreRefusedOnce)
{
    const std::string interface = header + "int sut_add(int a, int b);\n";
    const value_row rows[] = {
        {"a range as the expected return", "CALL sut_add (1, 2) @ [0 .. 10]\n", "SYNTAXERR", "SYNTAXERR"},
        {"a range as an argument", "CALL sut_add (1, [0 .. 2]) @ 3\n", "SYNTAXERR", "SYNTAXERR"},
        {"a range as the return variable", "CALL sut_add (1, 2) @ 3 @ [z .. 2]\n", "SYNTAXERR", "SYNTAXERR"},
        {"a range as an expected argument", "CALL f (i @ [0 .. 2]) @ 0\n", "SYNTAXERR", "SYNTAXERR"},
        {"a range in an operation", "CALL f (1 + [0 .. 2]) @ 0\n", "SYNTAXERR", "SYNTAXERR"},
        {"a range as a PAUSE", "PAUSE [1 .. 2]\n", "SYNTAXERR", "SYNTAXERR"},
        {"a subscript", "CALL f (arr[1]) @ arr [2]\n", nullptr, nullptr},
        {"a subscript of a call's result", "CALL f ((arr)[1]) @ 0\n", nullptr, nullptr},
        {"brackets in a string", "CALL h (\"[0 .. 2]\") @ 0\n", nullptr, nullptr},
        {"brackets in a character", "CALL g ('[') @ 0\n", nullptr, nullptr},
    };
    run_rows(std::vector<value_row>(std::begin(rows), std::end(rows)), interface);
    for (const value_row &row : rows) {
        if (!row.cpp_code)
            continue;
        const std::string script = head + "SCENARIO S\n" + row.body + "END SCENARIO\n";
        for (bool c_build : {false, true}) {
            temp_dir dir;
            std::string listing;
            if (c_build) {
                c_driver_case c;
                c.script = script;
                c.header = interface;
                c.link = false;
                listing = build_and_run_c(dir, c).listing;
            } else {
                driver_case c;
                c.script = script;
                c.header = interface;
                c.link = false;
                listing = build_and_run(dir, c).listing;
            }
            size_t messages = 0;
            for (const std::string &line : lines_of(listing))
                if (line.find("-E-") != std::string::npos || line.find("-W-") != std::string::npos)
                    ++messages;
            EXPECT_EQ(messages, 1u) << row.what << (c_build ? " (velkan)\n" : " (velkan_cpp)\n") << listing;
        }
    }
}

// The driver assigns an INIT's value to its variable, a CALL's return to
// its return variable and an argument's value to its argument variable: a
// read-only target (const itself or through a typedef, an element of a
// const array, a member of a const structure or one reached through a
// pointer to one) is refused with RDONLYTGT naming the statement. An EV
// only compares, and a pointer to const data is itself assignable.
TEST(RefusedValues, ReadOnlyTargetsOfAssignments)
{
    const std::string interface = "int sut_add(int a, int b);\n"
                                  "extern const int s_max;\n"
                                  "typedef const int cint;\n"
                                  "extern cint tc;\n"
                                  "extern const int carr[3];\n"
                                  "struct S { int a; const int b; };\n"
                                  "extern const struct S cs;\n"
                                  "extern struct S ms;\n"
                                  "extern const struct S *csp;\n"
                                  "extern char *const pc;\n"
                                  "extern const int *cip;\n"
                                  "extern int v;\n";
    const char *native = "#static const int s_own = 3;\n";
    run_rows(
        {
            {"a return for a const variable of the script", "CALL sut_add (1, 0x7F) @ 0 @ s_own\n", "RDONLYTGT",
             "RDONLYTGT", 0, -1, native},
            {"a return for a const variable", "CALL sut_add (1, 2) @ 3 @ s_max\n", "RDONLYTGT", "RDONLYTGT"},
            {"an INIT of a const variable", "VAR s_max, INIT= 4\n", "RDONLYTGT", "RDONLYTGT"},
            {"an INIT through a const typedef", "VAR tc, INIT= 4\n", "RDONLYTGT", "RDONLYTGT"},
            {"an INIT of a const array", "VAR carr, INIT= {1, 2, 3}\n", "RDONLYTGT", "RDONLYTGT"},
            {"an INIT of a const array's element", "VAR carr[1], INIT= 2\n", "RDONLYTGT", "RDONLYTGT"},
            {"an INIT of a member of a const structure", "VAR cs.a, INIT= 1\n", "RDONLYTGT", "RDONLYTGT"},
            {"an INIT of a const member", "VAR ms.b, INIT= 1\n", "RDONLYTGT", "RDONLYTGT"},
            {"an INIT through a pointer to a const structure", "VAR csp->a, INIT= 1\n", "RDONLYTGT", "RDONLYTGT"},
            {"an INIT of a const pointer", "VAR pc, INIT= 0\n", "RDONLYTGT", "RDONLYTGT"},
            {"a value for a const argument variable", "CALL sut_add (1 @ @ s_max, 2) @ 3\n", "RDONLYTGT",
             "RDONLYTGT"},
            // what the driver only reads, or may assign
            {"an EV of a const variable", "VAR s_max, EV= 3\n", nullptr, nullptr},
            {"an EV of a const array", "VAR carr, EV= {1, 2, 3}\n", nullptr, nullptr},
            {"an EV of a const structure", "VAR cs, EV= {a => 1, b => 2}\n", nullptr, nullptr},
            {"a const variable as an argument", "CALL sut_add (s_max, 2) @ 3 @ v\n", nullptr, nullptr},
            {"a const variable as the expected return", "CALL sut_add (1, 2) @ s_max @ v\n", nullptr, nullptr},
            {"an INIT of a pointer to const data", "VAR cip, INIT= &s_max\n", nullptr, nullptr},
            {"an INIT of a member of a structure", "VAR ms.a, INIT= 1\n", nullptr, nullptr},
            {"an argument variable of its own", "CALL sut_add (v @ @ v, 2) @ 3\n", nullptr, nullptr},
        },
        interface);
}

// Pointers of every target type, and enumerations, as C and C++ both read
// them.
const std::string pointer_header = "typedef int *intp_t;\n"
                                   "struct S { int a; };\n"
                                   "struct T { int b; };\n"
                                   "typedef struct { int id; } rec_t;\n"
                                   "int f(int a);\n"
                                   "int fp(int *p);\n"
                                   "int fc(char *c);\n"
                                   "int fcc(const char *c);\n"
                                   "int fv(void *p);\n"
                                   "int fcv(const void *p);\n"
                                   "int fu(unsigned int *p);\n"
                                   "int fs(struct S *s);\n"
                                   "int fr(rec_t *r);\n"
                                   "int fpp(int **pp);\n"
                                   "int fpp2(const char **pp);\n"
                                   "int ft(intp_t p);\n"
                                   "int ffn(int (*cb)(int));\n"
                                   "int *rp(void);\n"
                                   "void *rv(void);\n"
                                   "const int *rcp(void);\n"
                                   "enum E { E1, E2 };\n"
                                   "enum F { F1, F2 };\n"
                                   "int fe(enum E e);\n"
                                   "extern int v;\n"
                                   "extern char c;\n"
                                   "extern unsigned int u;\n"
                                   "extern int arr[3];\n"
                                   "extern char carr[8];\n"
                                   "extern int *ip;\n"
                                   "extern char *cp;\n"
                                   "extern const char *ccp;\n"
                                   "extern const int *cip;\n"
                                   "extern void *vp;\n"
                                   "extern int **ipp;\n"
                                   "extern struct S sv;\n"
                                   "extern struct T tv;\n"
                                   "extern rec_t rv2;\n"
                                   "extern struct S *sp;\n"
                                   "extern enum E ev;\n"
                                   "extern enum F fv2;\n"
                                   "typedef unsigned char uint8;\n"
                                   "int fsc(signed char *p);\n"
                                   "int fuc(unsigned char *p);\n"
                                   "int fpcc(const char *const *pp);\n"
                                   "int fp2(char **pp);\n"
                                   "int fl(long long *p);\n"
                                   "extern long lv;\n"
                                   "extern uint8 u8;\n"
                                   "extern char **cpp;\n"
                                   "extern const char **ccpp;\n";

const char *const pointer_procedure = "PROC P(intp_t x)\nCOMMENT p\nEND PROC\n";

// A pointer given where a pointer to another target type belongs, or one
// that drops the const of its target, is passed by the driver as it stands,
// which neither compiler converts: the CALL is refused with INCOMPTYP as an
// error. The forms the compilers convert (the same target, to a void
// pointer, an array or a function for a pointer to it, a record through its
// typedef, the null constant) give drivers that compile.
TEST(RefusedValues, PointersToOtherTargetsMeetingInCalls)
{
    run_rows(
        {
            {"a string for an int pointer", "CALL fp (\"x\") @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an int pointer for a char pointer", "CALL fc (&v) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an unsigned pointer for an int pointer", "CALL fp (&u) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an int pointer for an unsigned pointer", "CALL fu (ip) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a char array for an int pointer", "CALL fp (carr) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an int array for a char pointer", "CALL fc (arr) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a structure for another one", "CALL fs (&tv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a pointer to a pointer for a pointer", "CALL fp (ipp) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a pointer for a pointer to a pointer", "CALL fpp (ip) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a const int pointer for an int pointer", "CALL fp (cip) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a const char pointer for a char pointer", "CALL fc (ccp) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a const pointer for a void pointer", "CALL fv (cip) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a char pointer for a typedef of an int pointer", "CALL ft (cp) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a function for an int pointer", "CALL fp (f) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a char pointer for a signed char pointer", "CALL fsc (&c) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a string for a signed char pointer", "CALL fsc (\"x\") @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a long pointer for a long long pointer", "CALL fl (&lv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a char ** for a const char **", "CALL fpp2 (cpp) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a const char ** for a char **", "CALL fp2 (ccpp) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            // C++ converts this one, C does not
            {"a char ** for a const char *const *", "CALL fpcc (cpp) @ 0\n", nullptr, "INCOMPTYP"},
            // C converts these, C++ does not (a string literal is const there)
            {"a void pointer for an int pointer", "CALL fp (vp) @ 0\n", "INCOMPTYP", nullptr},
            {"a string for a char pointer", "CALL fc (\"x\") @ 0\n", "INCOMPTYP", nullptr},
            // the conversions the compilers make
            {"the same pointer", "CALL fp (ip) @ 0\n", nullptr, nullptr},
            {"an address of the target type", "CALL fp (&v) @ 0\n", nullptr, nullptr},
            {"an array for a pointer to its element", "CALL fp (arr) @ 0\n", nullptr, nullptr, 3},
            {"a char array for a char pointer", "CALL fc (carr) @ 0\n", nullptr, nullptr},
            {"a string for a const char pointer", "CALL fcc (\"x\") @ 0\n", nullptr, nullptr},
            {"a char pointer for a const char pointer", "CALL fcc (cp) @ 0\n", nullptr, nullptr},
            {"a pointer for a void pointer", "CALL fv (ip) @ 0\n", nullptr, nullptr},
            {"a char pointer for a void pointer", "CALL fv (cp) @ 0\n", nullptr, nullptr},
            {"a const pointer for a const void pointer", "CALL fcv (cip) @ 0\n", nullptr, nullptr},
            {"a string for a const void pointer", "CALL fcv (\"x\") @ 0\n", nullptr, nullptr},
            {"the null constant", "CALL fp (0) @ 0\n", nullptr, nullptr},
            {"an int pointer for its typedef", "CALL ft (ip) @ 0\n", nullptr, nullptr},
            {"a structure through its typedef", "CALL fr (&rv2) @ 0\n", nullptr, nullptr},
            {"a structure's address", "CALL fs (&sv) @ 0\n", nullptr, nullptr},
            {"a structure pointer", "CALL fs (sp) @ 0\n", nullptr, nullptr},
            {"a pointer's address for a pointer to a pointer", "CALL fpp (&ip) @ 0\n", nullptr, nullptr},
            {"a function for a pointer to its type", "CALL ffn (f) @ 0\n", nullptr, nullptr, 3},
            {"a function's address", "CALL ffn (&f) @ 0\n", nullptr, nullptr},
            {"an unsigned char through its typedef", "CALL fuc (&u8) @ 0\n", nullptr, nullptr},
            {"a char ** for a char **", "CALL fp2 (cpp) @ 0\n", nullptr, nullptr},
        },
        pointer_header);
}

// Two integer types are two types whatever their widths: a pointer to one
// is no pointer to the other (int and long of 32 bits each, as the
// analysers take them without a definition file), nor is a function
// returning one a function returning the other; one type under two
// spellings is one type.
TEST(RefusedValues, IntegerTypesOfOneWidthAreTwoTypes)
{
    const std::string interface = "int fi(int *p);\nint fu(unsigned int *p);\nint fl(long *p);\n"
                                  "extern long lv;\nextern unsigned long ulv;\nextern int iv;\n"
                                  "extern long int liv;\nextern signed sv;\nextern unsigned uv;\n"
                                  "int ffn(int (*cb)(int));\nlong g3(int a);\nint g4(int a);\n"
                                  "int gl(long a);\nextern int (*fpv)(int);\n";
    run_rows(
        {
            {"a long pointer for an int pointer", "CALL fi (&lv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an unsigned long pointer for an unsigned pointer", "CALL fu (&ulv) @ 0\n", "INCOMPTYP",
             "INCOMPTYP"},
            {"an int pointer for a long pointer", "CALL fl (&iv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a function returning long for one returning int", "CALL ffn (&g3) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"the same by name", "CALL ffn (g3) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a function of a long parameter for one of an int", "CALL ffn (&gl) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an INIT of such a function's address", "VAR fpv, INIT = &g3\n", "INCOMPTYP", "INCOMPTYP"},
            // one type under two spellings
            {"a long int pointer for a long pointer", "CALL fl (&liv) @ 0\n", nullptr, nullptr},
            {"a signed pointer for an int pointer", "CALL fi (&sv) @ 0\n", nullptr, nullptr},
            {"an unsigned pointer for an unsigned int pointer", "CALL fu (&uv) @ 0\n", nullptr, nullptr},
            {"a function of the same type", "CALL ffn (&g4) @ 0\n", nullptr, nullptr},
            {"an INIT of its address", "VAR fpv, INIT = &g4\n", nullptr, nullptr},
        },
        interface);
}

// A structure or union given by value, by reference or to a return
// variable is judged as a pointer to it is: one of another type is refused,
// and in C++ a class converts only to a public base, or through a
// constructor or a conversion operator that may take it.
TEST(RefusedValues, RecordsOfAnotherTypeByValueAndByReference)
{
    const std::string interface = "struct pt { int x; int y; };\nstruct other { int x; int y; };\n"
                                  "typedef struct pt pt_t;\nunion un { int i; float f; };\n"
                                  "extern struct other o0;\nextern struct pt p0;\nextern pt_t p1;\n"
                                  "extern union un u0;\nint pt_x(struct pt p);\nint un_i(union un u);\n"
                                  "struct other mk_other(void);\nstruct pt mk_pt(void);\n";
    run_rows(
        {
            {"a structure of another type by value", "CALL pt_x (o0) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a return of another structure type", "CALL mk_other () @ @ p0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a structure for a union", "CALL un_i (p0) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"the same structure", "CALL pt_x (p0) @ 0\n", nullptr, nullptr},
            {"the same structure through its typedef", "CALL pt_x (p1) @ 0\n", nullptr, nullptr},
            {"a return to a variable of its typedef", "CALL mk_pt () @ @ p1\n", nullptr, nullptr},
            {"the same union", "CALL un_i (u0) @ 0\n", nullptr, nullptr},
        },
        interface);
    const std::string classes = "class Base { public: int v; };\nclass Unrel { public: int v; };\n"
                                "class Priv : Base { public: int w; };\nclass Pub : public Base { public: int w; };\n"
                                "class Conv { public: Conv(const Unrel &u); int v; };\n"
                                "class Op { public: operator Base() const; int q; };\n"
                                "extern Unrel ot;\nextern Priv pr;\nextern Pub pb;\nextern Base bs;\nextern Op op;\n"
                                "int fbr(const Base &b);\nint fbv(Base b);\nint fcv(Conv c);\nBase mk_base();\n";
    const std::vector<value_row> rows = {
        {"an unrelated class by reference", "CALL fbr (ot) @ 0\n", "INCOMPTYP", nullptr},
        {"a class of a private base by reference", "CALL fbr (pr) @ 0\n", "INCOMPTYP", nullptr},
        {"a class of a private base by value", "CALL fbv (pr) @ 0\n", "INCOMPTYP", nullptr},
        {"a base's return to a derived class's variable", "CALL mk_base () @ @ pb\n", "INCOMPTYP", nullptr},
        // the conversions g++ makes
        {"a class of a public base by reference", "CALL fbr (pb) @ 0\n", nullptr, nullptr},
        {"a class of a public base by value", "CALL fbv (pb) @ 0\n", nullptr, nullptr},
        {"the same class", "CALL fbr (bs) @ 0\n", nullptr, nullptr},
        {"through a converting constructor", "CALL fcv (ot) @ 0\n", nullptr, nullptr},
        {"through a conversion operator", "CALL fbv (op) @ 0\n", nullptr, nullptr},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", classes);
}

// A const written after its type ("int const *", "char *const") counts as
// one written before it, in velkan's judgement too: a pointer to such a
// target drops the const for a pointer without one, and C (not C++) refuses
// a const added below the first level, through a typedef as written out.
TEST(RefusedValues, ConstsWrittenAfterTheirTypes)
{
    const std::string interface = "typedef const char *ccp_t;\n"
                                  "int take(const char *const *p);\n"
                                  "int take3(const ccp_t *p);\n"
                                  "int fp(int *p);\n"
                                  "int fcp(const int *p);\n"
                                  "int fc(char *c);\n"
                                  "extern char **names;\n"
                                  "extern int const *icp;\n"
                                  "extern char *const cpc;\n";
    run_rows(
        {
            {"a char ** for a const char *const *", "CALL take (names) @ 0\n", nullptr, "INCOMPTYP"},
            {"a char ** for a pointer to a const typedef", "CALL take3 (names) @ 0\n", nullptr, "INCOMPTYP"},
            {"a pointer to int const for an int pointer", "CALL fp (icp) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an INIT of the same pointer", "VAR icp, INIT = icp\n", nullptr, nullptr},
            {"a pointer to int const for a const int pointer", "CALL fcp (icp) @ 0\n", nullptr, nullptr},
            {"a const pointer for a pointer", "CALL fc (cpc) @ 0\n", nullptr, nullptr},
        },
        interface);
}

// A function, or a pointer to one, given for a pointer to a function of
// another return type or parameter list, and a pointer to an array of
// another bound: neither compiler converts them, and the CALL or INIT is
// refused with INCOMPTYP as an error. Parameters compare without their own
// qualifiers, an array or function parameter as the pointer it stands for;
// a C function declared without a prototype meets any list in C, and an
// array of unknown bound any bound.
TEST(RefusedValues, FunctionSignaturesAndArrayBounds)
{
    const std::string interface = "int f(int a);\n"
                                  "int fk(const int a);\n"
                                  "int g2(int a, int b);\n"
                                  "char rc(int a);\n"
                                  "const int cr(void);\n"
                                  "int hv(void);\n"
                                  "int hk();\n"
                                  "int pf(const char *s, ...);\n"
                                  "int ha(int a[4]);\n"
                                  "int hf(int cb(int));\n"
                                  "int hp(const int *p);\n"
                                  "int ffn(int (*cb)(int));\n"
                                  "int fvoid(int (*cb)(void));\n"
                                  "int fvar(int (*cb)(const char *, ...));\n"
                                  "int fnov(int (*cb)(const char *));\n"
                                  "int fptr(int (*cb)(int *));\n"
                                  "int fcb(int (*cb)(int (*)(int)));\n"
                                  "typedef int cb_t(int);\n"
                                  "int ft(cb_t *cb);\n"
                                  "extern int (*fpv)(int);\n"
                                  "int fa(int (*p)[4]);\n"
                                  "int fb(int (*p)[2 * 2]);\n"
                                  "int fu(int (*p)[]);\n"
                                  "extern int a4[5];\n"
                                  "extern int a44[4];\n"
                                  "extern int m[3][5];\n"
                                  "extern int m4[3][4];\n";
    run_rows(
        {
            {"a function of two parameters for one of one", "CALL ffn (g2) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"its address", "CALL ffn (&g2) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a function of another return type", "CALL ffn (rc) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a const return for a plain one", "CALL fvoid (&cr) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a variadic function for a fixed list", "CALL fnov (&pf) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a pointer to const parameter for a plain one", "CALL fptr (&hp) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"another list through a function typedef", "CALL ft (&g2) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an INIT of another function's address", "VAR fpv, INIT = &g2\n", "INCOMPTYP", "INCOMPTYP"},
            // C++ reads "()" as "(void)", C as no prototype
            {"a function without parameters for one of one", "CALL ffn (&hk) @ 0\n", "INCOMPTYP", nullptr},
            {"a pointer to an array of another bound", "CALL fa (&a4) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an array of arrays of another bound", "CALL fa (m) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"another bound written as an expression", "CALL fb (&a4) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            // the conversions the compilers make
            {"the same function", "CALL ffn (&f) @ 0\n", nullptr, nullptr},
            {"the same function by name", "CALL ffn (f) @ 0\n", nullptr, nullptr, 3},
            {"a const parameter for a plain one", "CALL ffn (fk) @ 0\n", nullptr, nullptr, 3},
            {"a (void) list", "CALL fvoid (&hv) @ 0\n", nullptr, nullptr},
            {"a function without parameters for a (void) list", "CALL fvoid (&hk) @ 0\n", nullptr, nullptr},
            {"the same variadic list", "CALL fvar (&pf) @ 0\n", nullptr, nullptr},
            {"an array parameter for a pointer", "CALL fptr (&ha) @ 0\n", nullptr, nullptr},
            {"a function parameter for a pointer", "CALL fcb (&hf) @ 0\n", nullptr, nullptr},
            {"the same list through a function typedef", "CALL ft (&f) @ 0\n", nullptr, nullptr},
            {"an INIT of the same function's address", "VAR fpv, INIT = &f\n", nullptr, nullptr},
            {"a pointer to an array of the same bound", "CALL fa (&a44) @ 0\n", nullptr, nullptr},
            {"an array of arrays of the same bound", "CALL fa (m4) @ 0\n", nullptr, nullptr, 3},
            {"the same bound written as an expression", "CALL fb (&a44) @ 0\n", nullptr, nullptr},
            {"an array of unknown bound", "CALL fu (&a4) @ 0\n", nullptr, nullptr},
        },
        interface);
}

// The driver declares the variable of a return or of an argument it checks
// with the type's text and a name, which declares no pointer to a function
// or to an array written out: such a return without a variable named for it
// (RETNOTYPE) and such an argument with an expected value (ARGNOTYPE) are
// refused; the same types through a typedef name, a variable of the script
// or an argument passed as it stands give drivers that compile.
TEST(RefusedValues, VariablesTheDriverCannotDeclare)
{
    const std::string interface = "int f(int a);\n"
                                  "int (*fr(void))(int);\n"
                                  "typedef int (*cb_t)(int);\n"
                                  "cb_t frt(void);\n"
                                  "int ffn(int (*cb)(int));\n"
                                  "int fft(cb_t cb);\n"
                                  "int (*fra(void))[3];\n"
                                  "int fpa(int (*p)[3]);\n"
                                  "extern int (*fpv)(int);\n"
                                  "extern int a3[3];\n";
    run_rows(
        {
            {"a function pointer returned, with an expected return", "CALL fr () @ &f\n", "RETNOTYPE", "RETNOTYPE"},
            {"a function pointer returned, without", "CALL fr ()\n", "RETNOTYPE", "RETNOTYPE"},
            {"a pointer to an array returned", "CALL fra ()\n", "RETNOTYPE", "RETNOTYPE"},
            {"a function for a function pointer, with an expected value", "CALL ffn (f @ f)\n", "ARGNOTYPE",
             "ARGNOTYPE"},
            {"a function's address, with an expected value", "CALL ffn (&f @ &f)\n", "ARGNOTYPE", "ARGNOTYPE"},
            {"a pointer to an array, with an expected value", "CALL fpa (&a3 @ &a3)\n", "ARGNOTYPE", "ARGNOTYPE"},
            // the variable named, a typedef name, the argument as it stands
            {"a function pointer returned into a variable", "CALL fr () @ &f @ fpv\n", nullptr, nullptr},
            {"a function pointer returned through a typedef name", "CALL frt () @ &f\n", nullptr, nullptr},
            {"an expected value through a typedef name", "CALL fft (&f @ &f)\n", nullptr, nullptr},
            {"a function's address passed as it stands", "CALL ffn (&f)\n", nullptr, nullptr},
            {"a pointer to an array passed as it stands", "CALL fpa (&a3)\n", nullptr, nullptr},
        },
        interface);
}

// A pointer to a class converts to a pointer to one of its bases in C++,
// at the first target level only: a base's pointer for a derived class's,
// an unrelated class's, a pointer to a pointer of a derived class and a
// function of a derived class's pointer are refused (INCOMPTYP, an error);
// a class declared but not defined, or a base that is a template's
// instance, leaves the conversion to the class test.
TEST(RefusedValues, ClassPointersAndTheirBases)
{
    const std::string classes = "struct A { int a; };\n"
                                "struct B : A { int b; };\n"
                                "struct C { int c; };\n"
                                "struct D : B { int d; };\n"
                                "struct V1 : virtual A {};\n"
                                "struct V2 : virtual A {};\n"
                                "struct W : V1, V2 {};\n"
                                "template <class T> struct TB { T t; };\n"
                                "struct E : TB<int> { int e; };\n"
                                "int fa(A *p);\n"
                                "int fb(B *p);\n"
                                "int fc(C *p);\n"
                                "int fap(A **p);\n"
                                "int fab(int (*cb)(A *));\n"
                                "int gb(B *p);\n"
                                "int fe(E *p);\n"
                                "extern A av;\n"
                                "extern B bv;\n"
                                "extern C cv;\n"
                                "extern D dv;\n"
                                "extern W wv;\n"
                                "extern E ev;\n"
                                "extern B *bp;\n"
                                "extern A *ap;\n";
    const std::vector<value_row> rows = {
        {"a base's address for a derived class's pointer", "CALL fb (&av) @ 0\n", "INCOMPTYP", nullptr},
        {"a base's pointer for a derived class's", "CALL fb (ap) @ 0\n", "INCOMPTYP", nullptr},
        {"an unrelated class for a derived one", "CALL fb (&cv) @ 0\n", "INCOMPTYP", nullptr},
        {"a derived class for an unrelated one", "CALL fc (&bv) @ 0\n", "INCOMPTYP", nullptr},
        {"a derived class below the first level", "CALL fap (&bp) @ 0\n", "INCOMPTYP", nullptr},
        {"a function of a derived class's pointer", "CALL fab (&gb) @ 0\n", "INCOMPTYP", nullptr},
        {"an INIT of a base's address", "VAR bp, INIT = &av\n", "INCOMPTYP", nullptr},
        {"an unrelated class for one of a template base", "CALL fe (&cv) @ 0\n", "INCOMPTYP", nullptr},
        // the conversions g++ makes
        {"a derived class for its base", "CALL fa (&bv) @ 0\n", nullptr, nullptr},
        {"a class derived twice for the first base", "CALL fa (&dv) @ 0\n", nullptr, nullptr},
        {"a virtual base reached twice", "CALL fa (&wv) @ 0\n", nullptr, nullptr},
        {"a derived class's pointer", "CALL fa (bp) @ 0\n", nullptr, nullptr},
        {"an INIT of a derived class's address", "VAR ap, INIT = &dv\n", nullptr, nullptr},
        {"the same class", "CALL fb (&bv) @ 0\n", nullptr, nullptr},
        {"a class of a template base", "CALL fe (&ev) @ 0\n", nullptr, nullptr},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", classes);
}

// A class converts to a base outside both only through public links: a
// link without an access word is private under a derived "class" and public
// under a derived "struct", whatever the base's own key. A pointer to a
// class whose base is reached through private or protected links alone is
// refused (INCOMPTYP, an error); one reached through a public path too
// converts.
TEST(RefusedValues, ClassPointersThroughNonPublicBases)
{
    const std::string classes = "class A { public: int a; };\n"
                                "struct SA { int a; };\n"
                                "class P : A {};\n"
                                "class PS : SA {};\n"
                                "struct SC : A {};\n"
                                "class PP : public A {};\n"
                                "class PR : protected A {};\n"
                                "struct SP : private SA {};\n"
                                "struct Q : P {};\n"
                                "struct Q2 : SC {};\n"
                                "struct VP : private virtual A {};\n"
                                "struct VQ : public virtual A {};\n"
                                "struct VR : VP, VQ {};\n"
                                "int fa(A *p);\n"
                                "int fsa(SA *p);\n"
                                "extern P pv;\n"
                                "extern PS psv;\n"
                                "extern SC scv;\n"
                                "extern PP ppv;\n"
                                "extern PR prv;\n"
                                "extern SP spv;\n"
                                "extern Q qv;\n"
                                "extern Q2 q2v;\n"
                                "extern VR vrv;\n"
                                "extern A *ap;\n";
    const std::vector<value_row> rows = {
        {"a class's base without an access word", "CALL fa (&pv) @ 0\n", "INCOMPTYP", nullptr},
        {"a structure as such a base", "CALL fsa (&psv) @ 0\n", "INCOMPTYP", nullptr},
        {"a protected base", "CALL fa (&prv) @ 0\n", "INCOMPTYP", nullptr},
        {"a structure's private base", "CALL fsa (&spv) @ 0\n", "INCOMPTYP", nullptr},
        {"a private base one level up", "CALL fa (&qv) @ 0\n", "INCOMPTYP", nullptr},
        {"an INIT through a private base", "VAR ap, INIT = &pv\n", "INCOMPTYP", nullptr},
        // the conversions g++ makes
        {"a structure's base without an access word", "CALL fa (&scv) @ 0\n", nullptr, nullptr},
        {"a public base", "CALL fa (&ppv) @ 0\n", nullptr, nullptr},
        {"a public base one level up", "CALL fa (&q2v) @ 0\n", nullptr, nullptr},
        {"a virtual base reached privately and publicly", "CALL fa (&vrv) @ 0\n", nullptr, nullptr},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", classes);
}

// The driver's check of an argument or a return casts each value to the
// run-time pointer type, where g++ finds no type to choose one of a set of
// overloaded functions by: such a name (alone, in parentheses, after '&'),
// as an argument, its expected value or an expected return, is refused
// (INCOMPTYP, an error). A function declared twice alike is one function,
// whose check compiles.
TEST(RefusedValues, OverloadedFunctionNames)
{
    const std::string functions = "void g(int);\n"
                                  "void g(double);\n"
                                  "void one(int);\n"
                                  "void one(int);\n"
                                  "int ffn(void (*cb)(int));\n"
                                  "void (*fr(void))(int);\n";
    const std::vector<value_row> rows = {
        {"an overloaded name", "CALL ffn (g) @ 0\n", "INCOMPTYP", nullptr},
        {"its address", "CALL ffn (&g) @ 0\n", "INCOMPTYP", nullptr},
        {"its address in parentheses", "CALL ffn ((&g)) @ 0\n", "INCOMPTYP", nullptr},
        {"one as an argument's expected value", "CALL ffn (&one @ &g) @ 0\n", "INCOMPTYP", nullptr},
        {"one as an expected return", "CALL fr () @ &g\n", "INCOMPTYP", nullptr},
        // one function
        {"a function declared twice alike", "CALL ffn (&one) @ 0\n", nullptr, nullptr},
        {"its name (a function for a pointer, warned)", "CALL ffn (one) @ 0\n", nullptr, nullptr, 3},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", functions);
}

// A pointer whose target is volatile, given for a pointer to a target
// without it (void and const ones included), drops the qualifier, which g++
// refuses and gcc warns of: refused as a dropped const is; one that adds it
// converts, and "const volatile" is both words in either order. The
// address of a const or volatile object points at one, through a typedef
// too.
TEST(RefusedValues, QualifiedTargetsDropped)
{
    const std::string interface = "int fp(int *p);\n"
                                  "int fcp(const int *p);\n"
                                  "extern const int cc;\n"
                                  "typedef const int cint;\n"
                                  "extern cint tc;\n"
                                  "int fv(void *p);\n"
                                  "int fvp(volatile int *p);\n"
                                  "int fcvp(const volatile int *p);\n"
                                  "int fvcp(volatile const int *p);\n"
                                  "extern volatile int vv;\n"
                                  "extern const volatile int cvv;\n"
                                  "extern int volatile *vip;\n"
                                  "extern int *ip;\n"
                                  "extern int v;\n";
    run_rows(
        {
            {"a volatile's address for an int pointer", "CALL fp (&vv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a pointer to int volatile for an int pointer", "CALL fp (vip) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a volatile's address for a void pointer", "CALL fv (&vv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an INIT of a volatile's address", "VAR ip, INIT = &vv\n", "INCOMPTYP", "INCOMPTYP"},
            {"a const's address for an int pointer", "CALL fp (&cc) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"the address of a const typedef for an int pointer", "CALL fp (&tc) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a const's address for a const pointer", "CALL fcp (&cc) @ 0\n", nullptr, nullptr},
            {"a const typedef's address for a const pointer", "CALL fcp (&tc) @ 0\n", nullptr, nullptr},
            // a const target keeps no volatile it was not given
            {"a volatile's address for a const pointer", "CALL fcp (&vv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a pointer to int volatile for a const pointer", "CALL fcp (vip) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a const volatile's address for a const pointer", "CALL fcp (&cvv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a const volatile's address for a volatile pointer", "CALL fvp (&cvv) @ 0\n", "INCOMPTYP",
             "INCOMPTYP"},
            // the conversions the compilers make
            {"a volatile's address for a volatile pointer", "CALL fvp (&vv) @ 0\n", nullptr, nullptr},
            {"an int's address for a volatile pointer", "CALL fvp (&v) @ 0\n", nullptr, nullptr},
            {"a volatile's address for a const volatile pointer", "CALL fcvp (vip) @ 0\n", nullptr, nullptr},
            {"a volatile's address for a const volatile pointer", "CALL fcvp (&vv) @ 0\n", nullptr, nullptr},
            {"a const volatile's address for its pointer", "CALL fcvp (&cvv) @ 0\n", nullptr, nullptr},
            {"a volatile's address for a volatile const pointer", "CALL fvcp (&vv) @ 0\n", nullptr, nullptr},
            {"an int's address for an int pointer", "CALL fp (&v) @ 0\n", nullptr, nullptr},
        },
        interface);
}

// The null constant given by address for a pointer's pointer: the driver's
// variable is a null pointer of the type the parameter points to, passed by
// its address and checked as a pointer after the call; the return judges.
TEST(RefusedValues, NullConstantByAddressRuns)
{
    const std::string interface = "int fpp(int **pp);\nint fcs(char **pp);\n";
    const std::string source = "#include \"sut.h\"\n"
                               "int fpp(int **pp) { return *pp == 0 ? 7 : 1; }\n"
                               "int fcs(char **pp) { return *pp == 0 ? 7 : 1; }\n";
    for (const char *expected : {"7", "8"}) {
        const std::string script = head + "SCENARIO S\nCALL fpp (REF(0)) @ " + expected + "\nCALL fcs (REF(0)) @ " +
                                   expected + "\nEND SCENARIO\n";
        expect_both_drivers_run(script, interface, source, [&](const std::string &, const std::string &report) {
            const std::string verdict = std::string(expected == std::string("7") ? "PASS" : "FAIL") +
                                        " expected=" + expected + " got=7";
            const std::vector<std::string> checks = report_lines(report, "int_c ");
            ASSERT_FALSE(checks.empty()) << report;
            EXPECT_NE(checks[0].find(verdict), std::string::npos) << verdict << "\n" << report;
            // a failing check ends the scenario
            EXPECT_EQ(checks.size(), expected == std::string("7") ? 2u : 1u) << report;
            if (checks.size() == 2) {
                EXPECT_NE(checks[1].find(verdict), std::string::npos) << verdict << "\n" << report;
            }
            EXPECT_FALSE(report_lines(report, "pointer_c ").empty()) << report;
        });
    }
}

// The same where the driver assigns the value: to a CALL's argument
// variable (and passes that, or its address, for the parameter), to the
// variable it makes for a value given by address, to its return variable,
// to a procedure's parameter and in a VAR INIT. An EV
// compares addresses, which the driver does without a conversion.
TEST(RefusedValues, PointersToOtherTargetsAssigned)
{
    run_rows(
        {
            {"an argument variable of another pointer", "CALL fp (ip @ @ cp) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a value for an argument variable of another pointer", "CALL fp (cp @ @ ip) @ 0\n", "INCOMPTYP",
             "INCOMPTYP"},
            {"an argument variable of another type by address", "CALL fp (REF(v @ @ c)) @ 0\n", "INCOMPTYP",
             "INCOMPTYP"},
            {"a return for a variable of another pointer", "CALL rp () @ ip @ cp\n", "INCOMPTYP", "INCOMPTYP"},
            {"a const return for a variable without const", "CALL rcp () @ ip @ ip\n", "INCOMPTYP", "INCOMPTYP"},
            {"a procedure argument of another pointer", "CALL P (cp)\n", "INCOMPTYP", "INCOMPTYP", 0, -1,
             pointer_procedure},
            {"an INIT of another pointer", "VAR ip, INIT = cp\n", "INCOMPTYP", "INCOMPTYP"},
            {"an INIT of a string for an int pointer", "VAR ip, INIT = \"x\"\n", "INCOMPTYP", "INCOMPTYP"},
            {"an INIT of a const pointer", "VAR ip, INIT = cip\n", "INCOMPTYP", "INCOMPTYP"},
            {"an INIT of another structure's address", "VAR sp, INIT = &tv\n", "INCOMPTYP", "INCOMPTYP"},
            // by address without an argument variable, the value is put in a
            // variable of the type the parameter points to (a character for
            // a string parameter)
            {"a char pointer by address for an int pointer's pointer", "CALL fpp (REF(cp)) @ 0\n", "INCOMPTYP",
             "INCOMPTYP"},
            {"a char's address by address for an int pointer's pointer", "CALL fpp (REF(&c)) @ 0\n", "INCOMPTYP",
             "INCOMPTYP"},
            {"a string by address for an int pointer", "CALL fp (REF(\"x\")) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a number by address for a structure pointer", "CALL fs (REF(1)) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a number by address for a pointer's pointer", "CALL fpp (REF(1)) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an int pointer by address for a char pointer", "CALL fc (REF(ip)) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a number by address for a char pointer", "CALL fc (REF(1)) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a string by address for a char pointer", "CALL fc (REF(\"x\")) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a char by address for a signed char pointer", "CALL fsc (REF(c)) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            // C converts a void pointer to any other, C++ does not
            {"a void return for an int pointer variable", "CALL rv () @ ip @ ip\n", "INCOMPTYP", nullptr},
            // the conversions the compilers make
            {"an argument variable of the same pointer", "CALL fp (ip @ @ ip) @ 0\n", nullptr, nullptr},
            {"a variable of another type by address", "CALL fp (REF(c)) @ 0\n", nullptr, nullptr},
            {"a number by address", "CALL fp (REF(1)) @ 0\n", nullptr, nullptr},
            {"a pointer by address for its pointer", "CALL fpp (REF(ip)) @ 0\n", nullptr, nullptr},
            {"an address by address for a pointer's pointer", "CALL fpp (REF(&v)) @ 0\n", nullptr, nullptr},
            {"the null constant by address for a pointer's pointer", "CALL fpp (REF(0)) @ 0\n", nullptr, nullptr},
            {"the null constant by address for a char pointer's pointer", "CALL fp2 (REF(0)) @ 0\n", nullptr,
             nullptr},
            {"a char by address for a char pointer", "CALL fc (REF(c)) @ 0\n", nullptr, nullptr},
            {"a char by address for a const char pointer", "CALL fcc (REF(c)) @ 0\n", nullptr, nullptr},
            {"a char by address for an unsigned char pointer", "CALL fuc (REF(c)) @ 0\n", nullptr, nullptr},
            {"a return for a variable of its pointer", "CALL rp () @ ip @ ip\n", nullptr, nullptr},
            {"a return for a void pointer variable", "CALL rp () @ ip @ vp\n", nullptr, nullptr},
            {"a procedure argument of its pointer", "CALL P (ip)\n", nullptr, nullptr, 0, -1, pointer_procedure},
            {"an INIT of the same pointer", "VAR ip, INIT = ip\n", nullptr, nullptr},
            {"an INIT of an address", "VAR ip, INIT = &v\n", nullptr, nullptr},
            {"an INIT of a structure's address", "VAR sp, INIT = &sv\n", nullptr, nullptr},
            {"an EV of another pointer", "VAR ip, EV = cp\n", nullptr, nullptr},
        },
        pointer_header);
}

// Unnamed structures, unions and enumerations (through their typedefs) are
// each a type of its own: a pointer to one for a pointer to another, and in
// C++ a value of one for another, are refused (INCOMPTYP, an error) where
// their member or enumerator names show them apart. Two enumerations are two
// types for pointers in C too. Unnamed records of the same members are told
// apart by their declarations (UnnamedRecordsOfTheSameMembers).
TEST(RefusedValues, UnnamedRecordsAndEnumerations)
{
    const std::string interface = "typedef struct { int a; } A_t;\n"
                                  "typedef struct { int b; } B_t;\n"
                                  "typedef union { int a; } U_t;\n"
                                  "typedef union { long b; } V_t;\n"
                                  "typedef enum { X1, X2 } X_t;\n"
                                  "typedef enum { Y1, Y2 } Y_t;\n"
                                  "enum E { E1, E2 };\n"
                                  "enum F { F1, F2 };\n"
                                  "int fa(A_t *p);\n"
                                  "int fu(U_t *p);\n"
                                  "int fx(X_t *p);\n"
                                  "int fx2(X_t x);\n"
                                  "int fpe(enum E *e);\n"
                                  "extern A_t av;\n"
                                  "extern B_t bv;\n"
                                  "extern U_t uv;\n"
                                  "extern V_t vv;\n"
                                  "extern X_t xv;\n"
                                  "extern Y_t yv;\n"
                                  "extern enum E ev;\n"
                                  "extern enum F fv;\n";
    run_rows(
        {
            {"another unnamed structure's address", "CALL fa (&bv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"another unnamed union's address", "CALL fu (&vv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"another unnamed enumeration's address", "CALL fx (&yv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"another named enumeration's address", "CALL fpe (&fv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a value of another unnamed enumeration", "CALL fx2 (yv) @ 0\n", "INCOMPTYP", nullptr},
            {"an enumerator of another unnamed enumeration", "VAR xv, INIT = Y1\n", "INCOMPTYP", nullptr},
            // the same types
            {"the structure's own address", "CALL fa (&av) @ 0\n", nullptr, nullptr},
            {"the union's own address", "CALL fu (&uv) @ 0\n", nullptr, nullptr},
            {"the enumeration's own address", "CALL fx (&xv) @ 0\n", nullptr, nullptr},
            {"a named enumeration's own address", "CALL fpe (&ev) @ 0\n", nullptr, nullptr},
            {"a value of the unnamed enumeration", "CALL fx2 (xv) @ 0\n", nullptr, nullptr},
            {"its enumerator", "CALL fx2 (X2) @ 0\n", nullptr, nullptr},
            {"an INIT of its enumerator", "VAR xv, INIT = X1\n", nullptr, nullptr},
        },
        interface);
}

// Two unnamed structures or unions declared apart are two types even with
// the same members: a pointer to one for a pointer to the other (passed,
// assigned, inside a function's parameter list) is refused by both compilers
// (INCOMPTYP, an error), as g++ refuses it and gcc warns of it. The record
// reached through a typedef of its typedef, a typedef declared again, a
// member, an array element or a pointer variable is the same type.
TEST(RefusedValues, UnnamedRecordsOfTheSameMembers)
{
    const std::string interface = "typedef struct { int a; } A_t;\n"
                                  "typedef struct { int a; } B_t;\n"
                                  "typedef union { int a; long b; } U_t;\n"
                                  "typedef union { int a; long b; } V_t;\n"
                                  "typedef A_t A_t;\n"
                                  "typedef A_t A2_t;\n"
                                  "struct S { A_t m; B_t n; };\n"
                                  "int h(A_t *p);\n"
                                  "int h2(A2_t *p);\n"
                                  "int hu(U_t *p);\n"
                                  "int hf(int (*cb)(A_t *));\n"
                                  "int ga(A_t *p);\n"
                                  "int gb(B_t *p);\n"
                                  "extern A_t av;\n"
                                  "extern B_t bv;\n"
                                  "extern U_t uv;\n"
                                  "extern V_t vv;\n"
                                  "extern struct S s;\n"
                                  "extern A_t arr[2];\n"
                                  "extern A_t *ap;\n"
                                  "extern B_t *bp;\n";
    run_rows(
        {
            {"another structure's address", "CALL h (&bv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"through a typedef of the typedef", "CALL h2 (&bv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"another structure's member", "CALL h (&s.n) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a pointer variable to another", "CALL h (bp) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"another union's address", "CALL hu (&vv) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a function of another's pointer", "CALL hf (&gb) @ 0\n", "INCOMPTYP", "INCOMPTYP"},
            {"an INIT of another's address", "VAR ap, INIT = &bv\n", "INCOMPTYP", "INCOMPTYP"},
            // the same record
            {"its own address", "CALL h (&av) @ 0\n", nullptr, nullptr},
            {"through a typedef of the typedef", "CALL h2 (&av) @ 0\n", nullptr, nullptr},
            {"a member of its type", "CALL h (&s.m) @ 0\n", nullptr, nullptr},
            {"an element's address", "CALL h (&arr[1]) @ 0\n", nullptr, nullptr},
            {"a pointer variable", "CALL h (ap) @ 0\n", nullptr, nullptr},
            {"the union's own address", "CALL hu (&uv) @ 0\n", nullptr, nullptr},
            {"a function of its pointer", "CALL hf (&ga) @ 0\n", nullptr, nullptr},
            {"an INIT of its address", "VAR ap, INIT = &s.m\n", nullptr, nullptr},
        },
        interface);
}

// C converts a number, or another enumeration (its variable or enumerator),
// to an enumeration; C++ does not, and velkan_cpp refuses the value passed
// or assigned (an INIT, an argument or return variable) with INCOMPTYP as
// an error. An enumerator of
// the enumeration (alone, in parentheses or as a branch of a conditional),
// a variable of it and a cast to it convert; an EV only compares.
TEST(RefusedValues, NumbersForEnumerations)
{
    run_rows(
        {
            {"a number for an enumeration", "CALL fe (1) @ 0\n", "INCOMPTYP", nullptr},
            {"an int variable for an enumeration", "CALL fe (v) @ 0\n", "INCOMPTYP", nullptr},
            {"another enumeration", "CALL fe (fv2) @ 0\n", "INCOMPTYP", nullptr},
            {"an enumerator with a number added", "CALL fe (E1 + 0) @ 0\n", "INCOMPTYP", nullptr},
            {"an INIT of a number", "VAR ev, INIT = 1\n", "INCOMPTYP", nullptr},
            {"an INIT of an enumerator with a number added", "VAR ev, INIT = E1 + 1\n", "INCOMPTYP", nullptr},
            {"an int return for an enumeration variable", "CALL f (1) @ 0 @ ev\n", "INCOMPTYP", nullptr},
            {"a number for an argument variable of an enumeration", "CALL fe (1 @ @ ev) @ 0\n", "INCOMPTYP",
             nullptr},
            {"an enumerator of another enumeration", "CALL fe (F1) @ 0\n", "INCOMPTYP", nullptr},
            {"one in parentheses", "CALL fe ((F1)) @ 0\n", "INCOMPTYP", nullptr},
            // (velkan warns of the two types of the branches)
            {"one as a branch of a conditional", "CALL fe (v ? E1 : F1) @ 0\n", "INCOMPTYP", nullptr, 0, 3},
            {"an INIT of one", "VAR ev, INIT = F2\n", "INCOMPTYP", nullptr},
            // the conversions the compilers make
            {"an enumerator", "CALL fe (E2) @ 0\n", nullptr, nullptr},
            {"an enumerator in parentheses", "CALL fe ((E2)) @ 0\n", nullptr, nullptr},
            {"a conditional of enumerators", "CALL fe (v ? E1 : E2) @ 0\n", nullptr, nullptr},
            {"a cast to the enumeration", "CALL fe ((enum E) 1) @ 0\n", nullptr, nullptr},
            {"a variable of the enumeration", "CALL fe (ev) @ 0\n", nullptr, nullptr},
            {"an enumeration for an int", "CALL f (ev) @ 0\n", nullptr, nullptr},
            {"an EV of a number", "VAR ev, EV = 1\n", nullptr, nullptr},
            {"an INIT of an enumerator", "VAR ev, INIT = E2\n", nullptr, nullptr},
            {"an INIT of the enumeration", "VAR ev, INIT = ev\n", nullptr, nullptr},
            {"an INIT of a number for an int", "VAR v, INIT = 1\n", nullptr, nullptr},
        },
        pointer_header);
}

// C++ only: a class pointer converts to a pointer to its base, not to an
// unrelated class; an enumeration in a namespace or behind a typedef takes
// its enumerators and no number.
TEST(RefusedValues, ClassPointersAndEnumerationsOfCpp)
{
    const std::string classes = "class B { public: int x; };\n"
                                "class D : public B { public: int y; };\n"
                                "class O { public: int z; };\n"
                                "int fb(B *b);\n"
                                "extern D d;\n"
                                "extern O o;\n"
                                "extern B b;\n"
                                "namespace N { enum K { K1, K2 }; }\n"
                                "int fk(N::K k);\n"
                                "typedef enum { T1, T2 } te_t;\n"
                                "int fte(te_t t);\n";
    const struct {
        const char *what;
        const char *body;
        bool refused;
    } rows[] = {
        {"an unrelated class", "CALL fb (&o) @ 0\n", true},
        {"a number for an enumeration in a namespace", "CALL fk (1) @ 0\n", true},
        {"a number for an enumeration behind a typedef", "CALL fte (1) @ 0\n", true},
        {"a derived class for its base", "CALL fb (&d) @ 0\n", false},
        {"the base class", "CALL fb (&b) @ 0\n", false},
        {"a qualified enumerator", "CALL fk (N::K2) @ 0\n", false},
        {"an enumerator of the typedef's enumeration", "CALL fte (T2) @ 0\n", false},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        driver_case c;
        c.script = head + "SCENARIO S\n" + row.body + "END SCENARIO\n";
        c.header = classes;
        c.link = false;
        const driver_result r = build_and_run(dir, c);
        if (row.refused) {
            EXPECT_EQ(r.compile_status, 5) << row.what << "\n" << r.listing;
            EXPECT_NE(r.listing.find("-E-INCOMPTYP,"), std::string::npos) << row.what << "\n" << r.listing;
            EXPECT_FALSE(file_exists(dir.file("out.cc"))) << row.what;
        } else {
            EXPECT_EQ(r.compile_status, 0) << row.what << "\n" << r.listing;
            EXPECT_EQ(r.gxx_status, 0) << row.what << "\n" << r.gxx_errors;
        }
    }
}

// An integer constant past 64 bits (or a decimal one past 63 bits without
// an unsigned suffix) is refused wherever the driver writes it: a PAUSE, a
// PRINT, a condition; a VAR value that holds one (an expected or initial
// value, an element of a value list, a range bound) fails as VARNOGOOD.
TEST(RefusedValues, IntegerConstantsPastSixtyFourBitsOutsideCalls)
{
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    run_rows({
        {"a PAUSE past 64 bits", "PAUSE 18446744073709551616\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a PRINT past 64 bits", "PRINT p, 0x10000000000000000\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"an IF past 64 bits", std::string("IF (l == 99999999999999999999") + then, "ARGOUTRAN", "ARGOUTRAN"},
        {"a WHILE past 64 bits", "WHILE (l < 18446744073709551616)\nCALL f(1) @ 0\nEND WHILE\n", "ARGOUTRAN",
         "ARGOUTRAN"},
        {"a WAITTIL past 64 bits", "WAITTIL (l == 99999999999999999999, WTIME > 5)\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"a CASE past 64 bits", when_one("l + 99999999999999999999"), "ARGOUTRAN", "ARGOUTRAN"},
        {"a signed decimal one past 63 bits", "PAUSE 9223372036854775808\n", "ARGOUTRAN", "ARGOUTRAN"},
        {"an EV past 64 bits", "VAR l, EV= 99999999999999999999\n", "VARNOGOOD", "VARNOGOOD"},
        {"an INIT past 64 bits", "VAR l, INIT= 0x10000000000000000\n", "VARNOGOOD", "VARNOGOOD"},
        {"a list element past 64 bits", "VAR arr, EV= {1, 99999999999999999999, 2}\n", "VARNOGOOD", "VARNOGOOD"},
        {"a range bound past 64 bits", "VAR l, EV= [1 .. 99999999999999999999]\n", "VARNOGOOD", "VARNOGOOD"},
        // at the limits: each constant typed as g++ types it, no warning
        {"a signed decimal at 63 bits", "PAUSE 9223372036854775807\n", nullptr, nullptr},
        {"an unsigned decimal at 64 bits", "PAUSE 18446744073709551615U\n", nullptr, nullptr},
        {"a hexadecimal constant at 64 bits", "PAUSE 0xFFFFFFFFFFFFFFFF\n", nullptr, nullptr},
    });
}

// The C analyser parses all of C: a condition it cannot parse is refused by
// velkan (velkan_cpp's rows are in TextsTheAnalysersCannotParse).
TEST(RefusedValues, ConditionsTheCAnalyserCannotParse)
{
    const struct {
        const char *what;
        const char *body;
        int status;
    } rows[] = {
        {"an IF that does not parse", "IF (i === 0) THEN\nCALL f(1) @ 0\nEND IF\n", 5},
        {"a WHILE that does not parse", "WHILE (i +)\nCALL f(1) @ 0\nEND WHILE\n", 5},
        {"a WAITTIL that does not parse", "WAITTIL (i <> 1, WTIME > 5)\n", 5},
        {"an argument that does not parse", "CALL f (i ==) @ 0\n", 5},
        {"a cast, a remainder and a subscript", "IF ((unsigned char) i == 1 && l % 2 == 0 && \"ab\"[0] == c) THEN\n"
                                                "CALL f(1) @ 0\nEND IF\n",
         0},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        c_driver_case c;
        c.script = head + "SCENARIO S\n" + row.body + "END SCENARIO\n";
        c.header = header;
        c.link = false;
        const c_driver_result r = build_and_run_c(dir, c);
        EXPECT_EQ(r.compile_status, row.status) << row.what << "\n" << r.listing;
        if (row.status == 5) {
            EXPECT_NE(r.listing.find("-E-EXPERRONE,"), std::string::npos) << row.what << "\n" << r.listing;
            EXPECT_FALSE(file_exists(dir.file("out.c"))) << row.what;
        } else {
            EXPECT_EQ(r.gcc_status, 0) << row.what << "\n" << r.gcc_errors;
        }
    }
}

// A condition, a CASE selector, a PAUSE or PRINT value or a CALL text that
// the analyser cannot parse is refused by both compilers: a range or a
// missing operand is no expression any compiler of the driver takes. The
// named casts are C++ (velkan refuses them as C), and a name qualified by a
// namespace that no interface declares, the standard one included, names
// nothing the driver is known to hold.
TEST(RefusedValues, TextsTheAnalysersCannotParse)
{
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    run_rows({
        {"a WAITTIL on an unknown name and a range", "WAITTIL (b >= 1..2, z == 1)\n", "EXPERRONE", "EXPERRONE"},
        {"a WAITTIL on a range", "WAITTIL (z >= 1..2, z == 1)\n", "EXPERRONE", "EXPERRONE"},
        {"a WAITTIL on a range of a known name", "WAITTIL (i >= 1..2, WTIME > 5)\n", "EXPERRONE", "EXPERRONE"},
        {"an IF on a range", std::string("IF (z >= 1..2") + then, "EXPERRONE", "EXPERRONE"},
        {"a WHILE on a range of an unknown name", "WHILE (b >= 1..2)\nCALL f(1) @ 0\nEND WHILE\n", "EXPERRONE",
         "EXPERRONE"},
        {"an IF with an operator for an operand", std::string("IF (z +* ") + then, "EXPERRONE", "EXPERRONE"},
        {"an IF without a right operand", std::string("IF (z ==") + then, "EXPERRONE", "EXPERRONE"},
        {"an IF on a tripled equal sign", std::string("IF (i === 0") + then, "EXPERRONE", "EXPERRONE"},
        {"an IF on a name qualified by a variable", std::string("IF (i::x == 1") + then, "EXPERRONE", "EXPERRONE"},
        {"a CASE that does not parse", when_one("i +"), "EXPERRONE", "EXPERRONE"},
        {"a PAUSE that does not parse", "PAUSE i +\n", "EXPERRONE", "EXPERRONE"},
        {"a PRINT that does not parse", "PRINT p, i ==\n", "EXPERRONE", "EXPERRONE"},
        {"an expected return that does not parse", "CALL f (1) @ i +\n", "EXPERRONE", "EXPERRONE"},
        {"an argument that does not parse", "CALL f (i ==) @ 0\n", "EXPERRONE", "EXPERRONE"},
        // C reads the cast as comparisons of unknown names
        {"a named cast to an unknown type", std::string("IF (static_cast<nosuchtype>(i) == 1") + then, "EXPERRONE",
         "IDENTIINC"},
        {"a named cast without its operand", std::string("IF (static_cast<int>() == 1") + then, "EXPERRONE",
         "EXPERRONE"},
        // the sound forms beside them
        {"a static_cast", std::string("IF (static_cast<int>(d) == 1") + then, nullptr, "EXPERRONE"},
        {"a static_cast to a type name", std::string("IF (static_cast<count_t>(d) + 1 == 2") + then, nullptr,
         "EXPERRONE"},
        {"a reinterpret_cast", std::string("IF (reinterpret_cast<long>(ip) != 0") + then, nullptr, "EXPERRONE"},
        {"a const_cast", std::string("IF (*const_cast<int *>(ip) == 1") + then, nullptr, "EXPERRONE"},
        {"a WAITTIL on a named cast", "WAITTIL (static_cast<long>(d) == l, WTIME > 5)\n", nullptr, "EXPERRONE"},
        {"a CASE on a named cast", when_one("static_cast<int>(d)"), nullptr, "EXPERRONE"},
        {"a named cast as an argument", "CALL f (static_cast<int>(d)) @ 0\n", nullptr, "EXPERRONE"},
        {"a named cast as the expected return", "CALL f (1) @ static_cast<int>(d)\n", nullptr, "EXPERRONE"},
        {"a PAUSE of a named cast", "PAUSE static_cast<int>(d)\n", nullptr, "EXPERRONE"},
        // the standard namespace when no interface declares it: the
        // platform's run-time header need not either
        {"a function of a namespace no interface declares", std::string("IF (std::strlen(\"ab\") == 2") + then,
         "EXPERRONE", "EXPERRONE"},
        {"a name the standard headers do not hold", std::string("IF (std::nosuch(\"ab\") == 2") + then,
         "EXPERRONE", "EXPERRONE"},
        {"a cast to a type of such a namespace", "PAUSE (std::size_t) i\n", "EXPERRONE", "EXPERRONE"},
        {"a standard function qualified from the global namespace", "PAUSE ::std::strlen(\"ab\")\n", "EXPERRONE",
         "EXPERRONE"},
        {"a standard function as the expected return", "CALL f (1) @ std::strlen(\"ab\")\n", "EXPERRONE",
         "EXPERRONE"},
        {"a sizeof of a standard type", "CALL f (1) @ sizeof(std::size_t)\n", "EXPERRONE", "EXPERRONE"},
        {"a WHILE on a standard function", "WHILE (std::strlen(\"ab\") == 2)\nCALL f(1) @ 0\nEND WHILE\n",
         "EXPERRONE", "EXPERRONE"},
        // a namespace nothing declares
        {"a function of a namespace nothing declares", std::string("IF (nosuch::f(1) == 2") + then, "EXPERRONE",
         "EXPERRONE"},
        {"a variable of such a namespace", "PAUSE nosuch::x\n", "EXPERRONE", "EXPERRONE"},
        {"a cast to a type of a namespace nothing declares", "PAUSE (nosuch::size_t) i\n", "EXPERRONE", "EXPERRONE"},
        {"a name of such a namespace in an argument", "CALL f (i + nosuch::x) @ 0\n", "EXPERRONE", "EXPERRONE"},
        {"a range in an EV", "VAR i, EV= [1 .. 2]\n", nullptr, nullptr},
    });
}

// The names of the namespaces and classes an interface declares, and the
// named casts between its classes, give drivers that compile; a name that
// the declared scope does not hold is refused.
TEST(RefusedValues, QualifiedNamesAndNamedCastsOfTheInterface)
{
    const std::string classes = "namespace N { extern int v; int g(int a); enum K { K1, K2 }; }\n"
                                "struct C { static int m; int x; virtual ~C(); };\n"
                                "struct D : C { int y; };\n"
                                "extern C *pc;\n"
                                "extern int i;\n"
                                "int f(int a);\n";
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    const std::vector<value_row> rows = {
        {"a name the namespace does not hold, qualified", std::string("IF (N::nosuch::x == 1") + then, "EXPERRONE",
         nullptr},
        {"a name the class does not hold, qualified", std::string("IF (C::nosuch::x == 1") + then, "EXPERRONE",
         nullptr},
        {"a named cast without its type", std::string("IF (static_cast(i) == 1") + then, "EXPERRONE", nullptr},
        {"a dynamic_cast without its operand", std::string("IF (dynamic_cast<D *>() != 0") + then, "EXPERRONE",
         nullptr},
        {"a variable of a namespace", std::string("IF (N::v == 1") + then, nullptr, nullptr},
        {"a function of a namespace", std::string("IF (N::g(i) == N::K2") + then, nullptr, nullptr},
        {"a static member", std::string("IF (C::m == 1") + then, nullptr, nullptr},
        {"a dynamic_cast", std::string("IF (dynamic_cast<D *>(pc) != 0") + then, nullptr, nullptr},
        {"a static_cast and a member", std::string("IF (static_cast<D *>(pc)->y == 1") + then, nullptr, nullptr},
        {"a static_cast of a qualified name", "PAUSE static_cast<long>(N::v)\n", nullptr, nullptr},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", classes);
}

// A call is written into the driver as it stands: a function no declaration
// gives (velkan_cpp names it unknown, velkan no function), a variable or an
// unknown member called are refused wherever the text goes; the calls of a
// declared function, through its name or its pointer, compile.
TEST(RefusedValues, CallsOfWhatNoDeclarationMakesAFunction)
{
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    run_rows({
        {"an IF on an undeclared function", std::string("IF (nosuchfn(i) == 1") + then, "IDENTIINC", "NONFONCTI"},
        {"a PAUSE of an undeclared function", "PAUSE nosuchfn(1)\n", "IDENTIINC", "NONFONCTI"},
        {"a WHILE on an undeclared function", "WHILE (nosuchfn(z))\nCALL f(1) @ 0\nEND WHILE\n", "IDENTIINC",
         "NONFONCTI"},
        {"a WAITTIL on an undeclared function", "WAITTIL (nosuchfn(1) == 2, WTIME > 5)\n", "IDENTIINC",
         "NONFONCTI"},
        // the selector's class is int to velkan_cpp's silent question
        {"a CASE on an undeclared function", when_one("nosuchfn(1)"), "IDENTIINC", "NONFONCTI"},
        {"an argument calling an undeclared function", "CALL f (nosuchfn(1)) @ 0\n", "IDENTIINC", "NONFONCTI"},
        {"an expected return calling one", "CALL f (1) @ nosuchfn(2)\n", "IDENTIINC", "NONFONCTI"},
        {"a PRINT of an undeclared function", "PRINT p, nosuchfn(2)\n", "IDENTIINC", "NONFONCTI"},
        {"an INIT calling an undeclared function", "VAR z, INIT = nosuchfn(1)\n", "VARNOGOOD", "VARNOGOOD"},
        {"a variable called", "PAUSE i(1)\n", "NONFONCTI", "NONFONCTI"},
        {"a field called", std::string("IF (rv.id(1) == 1") + then, "NONFONCTI", "NONFONCTI"},
        {"an unknown member called", std::string("IF (rv.zz(1) == 1") + then, "CHAMPINCO", "NONFONCTI"},
        // the sound forms beside them
        {"a declared function", std::string("IF (f(i) == 1") + then, nullptr, nullptr},
        {"a function through its pointer", "PAUSE (*f)(1) + (**f)(2) + (&f)(3)\n", nullptr, nullptr},
        {"a CASE on a declared function", when_one("f(z)"), nullptr, nullptr},
        {"an INIT calling a declared function", "VAR z, INIT = f(1)\n", nullptr, nullptr},
    });
}

// Constants past 32 bits that their literal type holds (a long, an
// unsigned long long) draw no warning in a CALL: both compilers end 0, and
// both drivers check the values the script wrote.
TEST(RefusedValues, CallConstantsPastThirtyTwoBitsInTheirLiteralTypes)
{
    const std::string interface = "long long neg(long long v);\nunsigned long long top(void);\n";
    const std::string source = "#include \"sut.h\"\nlong long neg(long long v) { return -v; }\n"
                               "unsigned long long top(void) { return 18446744073709551615ULL; }\n";
    const std::string script = head + "SCENARIO S\nCALL neg (9000000000) @ -9000000000\n"
                                      "CALL top () @ 18446744073709551615U\nCALL neg (-4294967297) @ 4294967297\n"
                                      "END SCENARIO\n";
    expect_both_drivers_run(script, interface, source, [](const std::string &, const std::string &report) {
        EXPECT_TRUE(failing(report).empty()) << report;
        size_t passed = 0;
        for (const std::string &line : lines_of(report))
            if (line.find(" PASS ") != std::string::npos)
                ++passed;
        EXPECT_EQ(passed, 3u) << report;
    });
}

// "--" starts a comment to the end of the line after a VAR value and after
// a CALL's expected value too, outside strings; both drivers check the
// values alone and pass.
TEST(RefusedValues, CommentsAfterValues)
{
    const std::string interface = "extern int v;\nint len(const char *s);\n";
    const std::string source = "#include \"sut.h\"\n#include <string.h>\nint v;\n"
                               "int len(const char *s) { return (int)strlen(s); }\n";
    const std::string script = head + "SCENARIO S\n"
                                      "VAR v, INIT=2 -- two\n"
                                      "VAR v, EV=2 -- none -- more\n"
                                      "VAR v, EV=[1 .. 3]-- close\n"
                                      "CALL len (\"a -- b\") @ 6 -- six\n"
                                      "CALL len (\"x\") @ 1 @ v -- into v\n"
                                      "VAR v, EV = 1--\n"
                                      "END SCENARIO\n";
    expect_both_drivers_run(script, interface, source, [](const std::string &driver, const std::string &report) {
        EXPECT_EQ(driver.find("none"), std::string::npos) << driver;
        EXPECT_EQ(driver.find("six"), std::string::npos) << driver;
        EXPECT_TRUE(failing(report).empty()) << report;
        size_t passed = 0;
        for (const std::string &line : lines_of(report))
            if (line.find(" PASS ") != std::string::npos)
                ++passed;
        EXPECT_EQ(passed, 5u) << report;
    });
}

// A function-like macro of the called name is what the driver's compiler
// expands: more arguments than the macro takes are refused as for a
// function (NOMOREARG), whatever a function of the same name takes; the
// macro's own count compiles.
TEST(RefusedValues, CallsOfFunctionLikeMacros)
{
    const std::string interface = header + "int dbl(int v);\n"
                                           "#define dbl(v) ((v) * 2)\n"
                                           "#define sq(v) ((v) * (v))\n"
                                           "#define none() 7\n"
                                           "#define vsum(...) f(__VA_ARGS__)\n";
    run_rows(
        {
            {"one argument too many for a macro beside its function", "CALL dbl (1, 2) @ 2\n", "NOMOREARG",
             "NOMOREARG"},
            {"two too many for a macro alone", "CALL sq (1, 2, 3) @ 1\n", "NOMOREARG", "NOMOREARG"},
            {"an argument for a macro without parameters", "CALL none (1) @ 7\n", "NOMOREARG", "NOMOREARG"},
            {"the macro's own count beside its function", "CALL dbl (2) @ 4 @ z\n", nullptr, nullptr},
            {"a variable part takes any count", "CALL vsum (3) @ 3 @ z\n", nullptr, nullptr},
            {"a macro's return without a variable to hold it", "CALL sq (3) @ 9\n", "RETNOTYPE", "RETNOTYPE"},
            {"a macro's return into a variable", "CALL sq (3) @ 9 @ z\n", nullptr, nullptr},
        },
        interface);
}

// A typedef name of a function type is no function the driver can call
// (UKNFCTCLL, as for a typedef of an object type); a function declared
// through it is one.
TEST(RefusedValues, CallsOfTypedefNamesOfFunctionTypes)
{
    const std::string interface = header + "typedef int cb_t(int);\ncb_t twice;\n";
    run_rows(
        {
            {"a typedef of a function type", "CALL cb_t (1) @ 2\n", "UKNFCTCLL", "UKNFCTCLL"},
            {"a typedef of an object type", "CALL count_t (1) @ 1\n", "UKNFCTCLL", "UKNFCTCLL"},
            {"a function declared through the typedef", "CALL twice (1) @ 2\n", nullptr, nullptr},
        },
        interface);
}

// A CALL's name goes into the driver as written: a byte outside printable
// ASCII before it is refused (UKNFCTCLL naming the text). An argument the
// analyser cannot read is the statement's only fault: velkan_cpp names no
// declared function unknown beside it.
TEST(RefusedValues, CalledNamesAsWritten)
{
    run_rows({
        {"a Latin-1 byte before the name", "CALL \xe9" " f (1) @ 1\n", "UKNFCTCLL", "UKNFCTCLL"},
        {"a control character before the name", "CALL \x01" " f (1) @ 1\n", "UKNFCTCLL", "UKNFCTCLL"},
        {"blanks around the name", "CALL  \t f  (1) @ 1\n", nullptr, nullptr},
    });
    temp_dir dir;
    driver_case c;
    c.script = head + "SCENARIO S\nCALL f (std::strlen(\"ab\")) @ 2\nEND SCENARIO\n";
    c.header = header;
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    EXPECT_EQ(r.compile_status, 5) << r.listing;
    EXPECT_NE(r.listing.find("-E-EXPERRONE,"), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("UKNFCTCLL"), std::string::npos) << r.listing;
}

// An element of two subscripts as a CALL argument is no range: it is taken
// and the drivers compile.
TEST(RefusedValues, ElementsOfTwoSubscriptsAreNoRanges)
{
    const std::string interface = header + "extern int tab[3][4];\n";
    run_rows(
        {
            {"an element of two subscripts", "CALL f (tab[1][2]) @ 0\nCALL f (1) @ tab[2][3]\n", nullptr, nullptr},
            {"a range beside it", "CALL f ([1 .. 2]) @ 0\n", "SYNTAXERR", "SYNTAXERR"},
        },
        interface);
}

// The driver assigns a CALL's return to its variable and copies an INIT
// string, or an argument's string, into its array: an array takes no
// assignment, and a string must fit its array with its terminating zero
// (INISTRLNG, also for a field); a string compared with an array, or one
// that fits, compiles.
TEST(RefusedValues, CharacterArraysAssignedFromCallsAndStrings)
{
    const std::string interface = header + "char *rc(void);\n"
                                           "extern char carr[8];\n"
                                           "extern char *cp;\n"
                                           "extern char txt[4];\n"
                                           "typedef struct { char nm[4]; int k; } named_t;\n"
                                           "extern named_t nr;\n"
                                           "int fpa(int *p);\nextern int iarr[3];\n";
    run_rows(
        {
            {"a character array as return variable", "CALL rc () @ \"abc\" @ carr\n", "NOTSTRUCT", "NOTSTRUCT"},
            {"a character pointer as return variable", "CALL rc () @ \"abc\" @ cp\n", nullptr, nullptr},
            {"a string past the array", "VAR txt, INIT=\"abcdefghij\"\n", "INISTRLNG", "INISTRLNG"},
            {"a string filling the array without its zero", "VAR txt, INIT=\"abcd\"\n", "INISTRLNG", "INISTRLNG"},
            {"escapes counted as characters", "VAR txt, INIT=\"\\x41\\101\\n\\t\"\n", "INISTRLNG", "INISTRLNG"},
            {"a field's string past it", "VAR nr.nm, INIT=\"abcdefghij\"\n", "INISTRLNG", "INISTRLNG"},
            {"a field's string in a structure value", "VAR nr, INIT={nm => \"abcde\", k => 1}\n", "INISTRLNG",
             "INISTRLNG"},
            {"a string with its zero at the array's end", "VAR txt, INIT=\"abc\"\n", nullptr, nullptr},
            {"escapes that fit", "VAR txt, INIT=\"\\x41\\101\\n\"\n", nullptr, nullptr},
            {"a field's string that fits", "VAR nr, INIT={nm => \"abc\", k => 1}\n", nullptr, nullptr},
            {"a longer string compared", "VAR txt, EV=\"abcdefghij\"\n", nullptr, nullptr},
            {"a string past an argument's array", "CALL h (\"abcdefghij\" @ @ txt) @ 10\n", "INISTRLNG",
             "INISTRLNG"},
            {"a value for an argument's int array", "CALL fpa (0 @ @ iarr) @ 0\n", "NOTSTRUCT", "NOTSTRUCT"},
            {"a string that fits an argument's array", "CALL h (\"abc\" @ @ txt) @ 3\n", nullptr, nullptr},
        },
        interface);
}

// A number for a pointer (other than the null pointer constant 0) and an
// address for a number: neither C nor C++ converts one to the other where
// the driver assigns or casts a VAR value (INCOMPTYP, then VARNOGOOD); the
// null pointer, an address and a number of their own kinds compile.
TEST(RefusedValues, NumbersAndAddressesMeetingInVarValues)
{
    const std::string interface = header + "extern void (*fpv)(int);\n"
                                           "struct S { int a; };\n"
                                           "extern struct S *sp;\n";
    run_rows(
        {
            {"a real for a pointer", "VAR ip, INIT= 0.0\n", "INCOMPTYP", "INCOMPTYP"},
            {"a real for a structure pointer", "VAR sp, INIT= 0.5\n", "INCOMPTYP", "INCOMPTYP"},
            {"an integer other than 0 for a pointer", "VAR ip, INIT= 3\n", "INCOMPTYP", "INCOMPTYP"},
            {"a real compared with a pointer", "VAR ip, EV= 1.5\n", "INCOMPTYP", "INCOMPTYP"},
            {"a real for a function pointer", "VAR fpv, INIT= 1.5\n", "INCOMPTYP", "INCOMPTYP"},
            {"an address for a real", "VAR d, INIT= &i\n", "INCOMPTYP", "INCOMPTYP"},
            {"an address for an integer", "VAR i, INIT= &i\n", "INCOMPTYP", "INCOMPTYP"},
            {"the null pointer constant", "VAR ip, INIT= 0\nVAR ip, EV= 0\n", nullptr, nullptr},
            {"an address for a pointer", "VAR ip, INIT= &i\nVAR ip, EV= &i\n", nullptr, nullptr},
            {"a real for a real", "VAR d, INIT= 1.5\n", nullptr, nullptr},
        },
        interface);
}

// velkan's number scanner reads a malformed number with a warning and goes
// on: in a CALL the number would go into the driver as written, so the
// statement is refused (EXPERRONE), as velkan_cpp's analyser refuses it.
TEST(RefusedValues, MalformedNumbersInCalls)
{
    run_rows({
        {"no digits after 0x", "CALL f (1) @ 0x\n", "EXPERRONE", "EXPERRONE"},
        {"two points", "CALL f (1.2.3) @ 0\n", "EXPERRONE", "EXPERRONE"},
        {"an exponent without digits", "CALL f (1) @ 1e\n", "EXPERRONE", "EXPERRONE"},
        {"three l", "CALL f (1) @ 12lll\n", "EXPERRONE", "EXPERRONE"},
        {"two u", "CALL f (1uu) @ 0\n", "EXPERRONE", "EXPERRONE"},
        {"no digits as an argument", "CALL f (0x) @ 0\n", "EXPERRONE", "EXPERRONE"},
        {"well-formed numbers", "CALL f (0x1F) @ 1e2\nCALL f (12l) @ 1u\n", nullptr, nullptr},
    });
}

// The driver takes the address of a CALL's argument and assigns to a
// return variable or an INIT's variable: a constant, an enumerator or an
// operation is no object (VARNOGOOD for the address and the INIT, EXPRCONST
// for the return variable, errors); the objects beside them compile.
TEST(RefusedValues, ConstantsWhereTheDriverNeedsAnObject)
{
    const std::string interface = header + "int fp(int *p);\n";
    run_rows(
        {
            {"the address of an enumerator", "CALL fp (&E1) @ 0\n", "VARNOGOOD", "VARNOGOOD"},
            {"the address of a constant", "CALL fp (&(1)) @ 0\n", "VARNOGOOD", "VARNOGOOD"},
            {"an enumerator as return variable", "CALL f (1) @ 1 @ E1\n", "EXPRCONST", "EXPRCONST"},
            {"a constant as return variable", "CALL f (1) @ 1 @ 5\n", "EXPRCONST", "EXPRCONST"},
            {"an operation as return variable", "CALL f (1) @ 1 @ i + 1\n", "EXPRCONST", "EXPRCONST"},
            {"an enumerator as INIT's variable", "VAR E1, INIT = 1\n", "VARNOGOOD", "VARNOGOOD"},
            {"an operation as INIT's variable", "VAR i + 1, INIT = 1\n", "VARNOGOOD", "VARNOGOOD"},
            {"the address of an enumerator inside a value", "VAR i, INIT = &E1 == 0\n", "VARNOGOOD", "VARNOGOOD"},
            {"the address of a constant in a condition", "IF (&1 == ip) THEN\nCALL f (1) @ 1\nEND IF\n",
             "VARNOGOOD", "VARNOGOOD"},
            {"the address of a constant inside an argument", "CALL fp (1 + &2) @ 0\n", "VARNOGOOD", "VARNOGOOD"},
            {"the address of an enumerator before an operator", "CALL fp (&E1 - 1) @ 0\n", "VARNOGOOD",
             "VARNOGOOD"},
            {"a constant decremented in a condition", "IF (i =-- 1) THEN\nCALL f (1) @ 1\nEND IF\n", "VARNOGOOD",
             "VARNOGOOD"},
            {"an enumerator incremented in an argument", "CALL f (++E1) @ 1\n", "VARNOGOOD", "VARNOGOOD"},
            {"a difference of a negative number", "CALL f (i - -1) @ 1\n", nullptr, nullptr},
            {"addresses of members and elements, and a bitwise and",
             "CALL fp (&rv.id) @ 0\nCALL fp (&arr[1]) @ 0\nCALL f (i & 3) @ 1\nCALL f (i&1) @ 1\n", nullptr,
             nullptr},
            {"objects", "CALL fp (&i) @ 0\nCALL f (1) @ 1 @ i\nCALL f (1) @ 1 @ arr[1]\nVAR e, INIT = E1\n",
             nullptr, nullptr},
            {"an enumerator compared", "VAR i, EV = E2\n", nullptr, nullptr},
        },
        interface);
}

// An enumerator is judged by its value where a literal of that value is:
// one the target's integral type cannot hold is refused in an INIT and as
// an argument (ENTOUTRAN, ARGOUTRAN), one it holds compiles.
TEST(RefusedValues, EnumeratorsOutsideTheTargetsType)
{
    const std::string interface = header + "enum { HUGE = 1000, SMALL = 200, BELOW = -129 };\n"
                                           "int fu(unsigned char v);\n";
    run_rows(
        {
            {"an enumerator past an unsigned char", "VAR uc, INIT = HUGE\n", "ENTOUTRAN", "ENTOUTRAN"},
            {"its literal", "VAR uc, INIT = 1000\n", "ENTOUTRAN", "ENTOUTRAN"},
            {"an enumerator below a char", "VAR c, INIT = BELOW\n", "ENTOUTRAN", "ENTOUTRAN"},
            {"an enumerator compared past it", "VAR uc, EV = HUGE\n", "ENTOUTRAN", "ENTOUTRAN"},
            {"an enumerator argument past it", "CALL fu (HUGE) @ 232\n", "ARGOUTRAN", "ARGOUTRAN"},
            {"an enumerator that fits", "VAR uc, INIT = SMALL\nVAR uc, EV = SMALL\nCALL fu (SMALL) @ 200\n",
             nullptr, nullptr},
        },
        interface);
}

// OTHERS after every element of an array adds nothing (the warning
// OTHERSEMP, status 3): both drivers compile, check what the list names and
// nothing past the array, and pass.
TEST(RefusedValues, EmptyOthersAddsNothing)
{
    const std::string interface = "extern int a4[4];\nextern int m[2][2];\n"
                                  "typedef struct { int data[2]; int head; } ring_t;\nextern ring_t rg;\n";
    const std::string source = "#include \"sut.h\"\nint a4[4] = {1, 2, 3, 4};\nint m[2][2] = {{1, 2}, {3, 4}};\n"
                               "ring_t rg = {{5, 6}, 7};\n";
    const std::string script = head + "SCENARIO S\n"
                                      "VAR a4, EV={1, 2, 3, 4, OTHERS => 0}\n"
                                      "VAR a4, EV={0..3 => [1 .. 4], OTHERS => 9}\n"
                                      "VAR m, EV={{1, 2}, {3, 4}, OTHERS => {0, 0}}\n"
                                      "VAR rg, EV={data => {5, 6, OTHERS => 0}, head => 7}\n"
                                      "VAR a4, INIT={4, 3, 2, 1, OTHERS => 0}\n"
                                      "VAR a4, EV={4, 3, 2, 1}\n"
                                      "END SCENARIO\n";
    auto expect_run = [](const driver_run_result &r, int compiler_status, const std::string &errors) {
        EXPECT_EQ(r.compile_status, 3) << r.listing;
        EXPECT_EQ(r.listing.find("-E-"), std::string::npos) << r.listing;
        EXPECT_NE(r.listing.find("-W-OTHERSEMP,"), std::string::npos) << r.listing;
        ASSERT_EQ(compiler_status, 0) << errors;
        EXPECT_EQ(r.driver.find("OTHERS"), std::string::npos) << r.driver;
        EXPECT_EQ(r.run_status, 0) << r.report << r.run_errors;
        EXPECT_TRUE(failing(r.report).empty()) << r.report;
        // 4 + 4 + 4 + 3 + 4 checks, none past an array
        EXPECT_EQ(report_lines(r.report, "var_int_c ").size() + report_lines(r.report, "var_range_int_c ").size(),
                  19u)
            << r.report;
    };
    {
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = interface;
        c.source = source;
        const driver_result r = build_and_run(dir, c);
        expect_run(r, r.gxx_status, r.gxx_errors);
    }
    {
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = interface;
        c.source = source;
        const c_driver_result r = build_and_run_c(dir, c);
        expect_run(r, r.gcc_status, r.gcc_errors);
    }
}

// A declaration with a parenthesised initialiser whose first argument is a
// qualified name or a named cast is read as g++ reads it (an object, not a
// function): the objects declared after it are known and the driver
// compiles.
TEST(RefusedValues, DirectInitialisationsWithQualifiedArguments)
{
    const std::string classes = "enum class QPolicy { Reject, Overwrite };\n"
                                "namespace ns { extern const QPolicy v; }\n"
                                "class BoundedQueue { public: explicit BoundedQueue(QPolicy p); int size() const; };\n"
                                "static BoundedQueue q1(QPolicy::Overwrite);\n"
                                "static QPolicy p1(QPolicy::Reject);\n"
                                "static BoundedQueue q2(ns::v);\n"
                                "static BoundedQueue q3(static_cast<QPolicy>(1));\n"
                                "static BoundedQueue q4(QPolicy::Reject), q5(QPolicy::Overwrite);\n"
                                "int after(int a);\n";
    temp_dir dir;
    driver_case c;
    c.script = head + "SCENARIO S\nCALL q1.size () @ 0\nCALL q2.size () @ 0\nCALL q3.size () @ 0\n"
                      "CALL q5.size () @ 0\nCALL after (1) @ 1\nIF (p1 == QPolicy::Reject) THEN\nCALL after (2) @ 2\n"
                      "END IF\nEND SCENARIO\n";
    c.header = classes;
    c.link = false;
    const driver_result r = build_and_run(dir, c);
    EXPECT_EQ(r.compile_status, 0) << r.listing;
    EXPECT_EQ(r.listing.find("SYNTAXERR"), std::string::npos) << r.listing;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
}

// The C++ forms that call or take through what is neither a function nor a
// pointer: a typedef or an enumeration called converts, a function template
// is called, a class's operator * and a reference to a pointer take
// through; velkan_cpp gives drivers that compile.
TEST(RefusedValues, CallsAndIndirectionsOfCpp)
{
    const std::string classes = "typedef int count_t;\n"
                                "enum K { K1, K2 };\n"
                                "struct It { int operator*() const; int m(int a) const; };\n"
                                "extern It it;\n"
                                "extern It *pit;\n"
                                "extern int *&rp;\n"
                                "extern int i;\n"
                                "template <class T> T tid(T t);\n"
                                "int f(int a);\n";
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    const std::vector<value_row> rows = {
        {"an undeclared function", std::string("IF (nosuchfn(i) == 1") + then, "IDENTIINC", nullptr},
        {"an unknown member function", std::string("IF (it.zz(1) == 1") + then, "CHAMPINCO", nullptr},
        {"a variable taken through", "PAUSE *i\n", "NONPOINTE", nullptr},
        {"a typedef called", std::string("IF (count_t(i) == 1") + then, nullptr, nullptr},
        {"an enumeration called", std::string("IF (K(1) == K2") + then, nullptr, nullptr},
        {"a function template", std::string("IF (tid(i) == 1") + then, nullptr, nullptr},
        {"a class's operator *", std::string("IF (*it == 1 && **pit == 2") + then, nullptr, nullptr},
        {"a reference to a pointer", "PAUSE *rp\n", nullptr, nullptr},
        {"a member function", std::string("IF (it.m(1) + pit->m(2) == 3") + then, nullptr, nullptr},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", classes);
}

// An indirection of what is no pointer (nor an array, nor a function) is
// refused wherever the text goes into the driver.
TEST(RefusedValues, IndirectionsOfWhatIsNoPointer)
{
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    run_rows({
        {"a PAUSE through an operand", "PAUSE i +* 2\n", "NONPOINTE", "NONPOINTE"},
        {"an IF through a native variable", std::string("IF (*z == 1") + then, "NONPOINTE", "NONPOINTE"},
        {"a WHILE through a variable", "WHILE (*i)\nCALL f(1) @ 0\nEND WHILE\n", "NONPOINTE", "NONPOINTE"},
        {"a WAITTIL through a double", "WAITTIL (*d == 1, WTIME > 5)\n", "NONPOINTE", "NONPOINTE"},
        {"a CASE through a variable", when_one("*i"), "NONPOINTE", "NONPOINTE"},
        {"an argument through a variable", "CALL f (*i) @ 0\n", "NONPOINTE", "NONPOINTE"},
        {"an expected return through a structure", "CALL f (1) @ *rv\n", "NONPOINTE", "NONPOINTE"},
        {"a PRINT through a character", "PRINT p, *c\n", "NONPOINTE", "NONPOINTE"},
        {"an EV through a variable", "VAR i, EV = *i\n", "VARNOGOOD", "VARNOGOOD"},
        // the sound forms beside them
        {"through a pointer and an array", std::string("IF (*ip == 1 && *arr == 2") + then, nullptr, nullptr},
        {"a PAUSE through a pointer", "PAUSE i + *ip\n", nullptr, nullptr},
        {"an argument and a return through them", "CALL f (*ip) @ *arr\n", nullptr, nullptr},
    });
}

// The operand of a sizeof is written into the driver as it stands: a name
// the analyser does not know there (the scenario's own name among them) is
// refused as it is elsewhere; the sizes of variables, types and type words
// compile.
TEST(RefusedValues, SizeofOperandsOfUnknownNames)
{
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    run_rows({
        {"the scenario's own name", std::string("IF (sizeof(S) == 4") + then, "IDENTIINC", "IDENTIINC"},
        {"an unknown name without parentheses", "PAUSE sizeof nosuchname\n", "IDENTIINC", "IDENTIINC"},
        {"an unknown field", "WHILE (sizeof(rv.zz) > 0)\nCALL f(1) @ 0\nEND WHILE\n", "CHAMPINCO", "CHAMPINCO"},
        {"an argument of the scenario's size", "CALL f (sizeof(S)) @ 0\n", "IDENTIINC", "IDENTIINC"},
        {"a CASE on an unknown size", when_one("sizeof(nosuchname)"), "IDENTIINC", "IDENTIINC"},
        {"an INIT of an unknown size", "VAR z, INIT = sizeof(nosuchname)\n", "VARNOGOOD", "VARNOGOOD"},
        // the sound forms beside them
        {"sizes of variables and types",
         std::string("IF (sizeof(i) + sizeof(count_t) + sizeof rv == sizeof(rec_t) + sizeof(arr)") + then, nullptr,
         nullptr},
        {"sizes of type words and pointers", "PAUSE sizeof(int *) + sizeof(unsigned char) + sizeof *ip\n", nullptr,
         nullptr},
        {"an INIT of a size", "VAR z, INIT = sizeof(rv)\n", nullptr, nullptr},
    });
}

// A CASE without OTHERS on an enumeration names only some of its
// enumerators: the driver's switch does nothing for the others and draws
// no warning of the compilers for them; numbers and enumerators alike.
TEST(RefusedValues, CasesOnEnumerationsWithoutOthers)
{
    auto when_only = [](const std::string &selector, const std::vector<std::string> &labels) {
        std::string body = "CASE (" + selector + ") IS\n";
        for (const std::string &label : labels)
            body += "WHEN " + label + " =>\nCALL f(1) @ 0\n";
        return body + "END CASE\n";
    };
    run_rows({
        {"one number of two enumerators", when_only("e", {"1"}), nullptr, nullptr},
        {"every enumerator's number", when_only("e", {"0", "1"}), nullptr, nullptr},
        {"an int without OTHERS", when_only("i", {"1", "2"}), nullptr, nullptr},
        {"an enumerator", when_only("e", {"E1"}), nullptr, nullptr},
        {"an enumerator with OTHERS", when_each("e", {"E2"}), nullptr, nullptr},
    });
}

// The default branch the driver adds does nothing: a value no branch names
// skips the CASE and the scenario goes on; a value a branch names still
// runs it.
TEST(RefusedValues, CaseWithoutOthersSkipsTheValuesNoBranchNames)
{
    const std::string interface = "enum E { E1, E2, E3 };\nextern enum E e;\nint f(int a);\n";
    const std::string script = head + "SCENARIO S\nCASE (e) IS\nWHEN 0 =>\nCALL f(1) @ 1\nEND CASE\n"
                                      "CALL f(2) @ 2\nEND SCENARIO\n";
    const struct {
        const char *value;
        size_t calls; // the calls the report records
    } rows[] = {{"E3", 1}, {"E1", 2}};
    for (const auto &row : rows) {
        const std::string source = std::string("enum E e = ") + row.value + ";\nint f(int a) { return a; }\n";
        {
            temp_dir dir;
            driver_case c;
            c.script = script;
            c.header = interface;
            c.source = "#include \"sut.h\"\n" + source;
            const driver_result r = build_and_run(dir, c);
            ASSERT_EQ(r.compile_status, 0) << row.value << "\n" << r.listing;
            ASSERT_EQ(r.gxx_status, 0) << row.value << "\n" << r.gxx_errors;
            EXPECT_TRUE(failing(r.report).empty()) << row.value << "\n" << r.report;
            EXPECT_EQ(report_lines(r.report, "bcf ").size(), row.calls) << row.value << "\n" << r.report;
        }
        {
            temp_dir dir;
            c_driver_case c;
            c.script = script;
            c.header = interface;
            c.source = "#include \"sut.h\"\n" + source;
            const c_driver_result r = build_and_run_c(dir, c);
            ASSERT_EQ(r.compile_status, 0) << row.value << "\n" << r.listing;
            ASSERT_EQ(r.gcc_status, 0) << row.value << "\n" << r.gcc_errors;
            EXPECT_TRUE(failing(r.report).empty()) << row.value << "\n" << r.report;
            EXPECT_EQ(report_lines(r.report, "bcf ").size(), row.calls) << row.value << "\n" << r.report;
        }
    }
}

// A CASE under an execution filter is skipped whole when the filter is off
// and runs its branch when it is on: the switch stands under the filter's
// condition, its labels under none of their own.
TEST(RefusedValues, CaseUnderAnExecutionFilter)
{
    const std::string interface = "int f(int a);\n";
    const struct {
        const char *set; // the statement that sets the filters, or none
        const char *filter;
        size_t calls;    // the calls the report records
    } rows[] = {{"", "%A ", 1}, {"SET (\"A\")\n", "%A ", 2}, {"SET (\"B\")\n", "%A+B ", 2}, {"", "%~A ", 2}};
    for (const auto &row : rows) {
        const std::string script = head + "SCENARIO S\n" + row.set + row.filter +
                                   "CASE (z) IS\nWHEN 0 =>\nCALL f(1) @ 1\nWHEN 1 =>\nCALL f(3) @ 3\n"
                                   "WHEN OTHERS =>\nCALL f(4) @ 4\nEND CASE\nCALL f(2) @ 2\nEND SCENARIO\n";
        const std::string what = std::string(row.set) + row.filter;
        const std::string source = "#include \"sut.h\"\nint f(int a) { return a; }\n";
        {
            temp_dir dir;
            driver_case c;
            c.script = script;
            c.header = interface;
            c.source = source;
            const driver_result r = build_and_run(dir, c);
            ASSERT_EQ(r.compile_status, 0) << what << "\n" << r.listing;
            ASSERT_EQ(r.gxx_status, 0) << what << "\n" << r.gxx_errors;
            EXPECT_TRUE(failing(r.report).empty()) << what << "\n" << r.report;
            EXPECT_EQ(report_lines(r.report, "bcf ").size(), row.calls) << what << "\n" << r.report;
        }
        {
            temp_dir dir;
            c_driver_case c;
            c.script = script;
            c.header = interface;
            c.source = source;
            const c_driver_result r = build_and_run_c(dir, c);
            ASSERT_EQ(r.compile_status, 0) << what << "\n" << r.listing;
            ASSERT_EQ(r.gcc_status, 0) << what << "\n" << r.gcc_errors;
            EXPECT_TRUE(failing(r.report).empty()) << what << "\n" << r.report;
            EXPECT_EQ(report_lines(r.report, "bcf ").size(), row.calls) << what << "\n" << r.report;
        }
    }
}

// The size of a structure or union that the interface only declares, or of
// a tag no interface declares, is one neither compiler knows: refused
// wherever a text goes into the driver, through typedef names, array
// elements and the object a pointer points at; the sizes of complete types,
// of pointers to incomplete ones and of a type completed after its
// declaration compile.
TEST(RefusedValues, SizesOfIncompleteTypes)
{
    const std::string interface = "struct T;\n"
                                  "union U;\n"
                                  "typedef struct T t_t;\n"
                                  "struct S { int a; };\n"
                                  "struct D;\n"
                                  "struct D { int x; };\n"
                                  "extern struct T *tp;\n"
                                  "extern struct S *sp;\n"
                                  "extern int i;\n"
                                  "int f(int a);\n";
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    run_rows({
        {"an IF on a tag no interface declares", std::string("IF (sizeof(struct nosuch) == 4") + then, "EXPERRONE",
         "EXPERRONE"},
        {"a PAUSE of a structure only declared", "PAUSE sizeof(struct T)\n", "EXPERRONE", "EXPERRONE"},
        {"a WHILE on a union only declared", "WHILE (sizeof(union U) > i)\nCALL f(1) @ 0\nEND WHILE\n",
         "EXPERRONE", "EXPERRONE"},
        {"a CASE on a typedef of one", when_one("sizeof(t_t)"), "EXPERRONE", "EXPERRONE"},
        {"an argument of an array of them", "CALL f (sizeof(struct T[2])) @ 0\n", "EXPERRONE", "EXPERRONE"},
        {"an expected return of one", "CALL f (1) @ sizeof(const struct T)\n", "EXPERRONE", "EXPERRONE"},
        {"a WAITTIL on one", "WAITTIL (sizeof(struct T) == i, WTIME > 5)\n", "EXPERRONE", "EXPERRONE"},
        {"a PRINT of an unknown tag", "PRINT p, sizeof(union nosuch)\n", "EXPERRONE", "EXPERRONE"},
        {"the object a pointer points at", "PAUSE sizeof *tp\n", "EXPERRONE", "EXPERRONE"},
        {"an argument of that object", "CALL f (sizeof(tp[0])) @ 0\n", "EXPERRONE", "EXPERRONE"},
        {"an INIT of one", "VAR i, INIT = sizeof(struct T)\n", "VARNOGOOD", "VARNOGOOD"},
        {"an EV of an unknown tag", "VAR i, EV = sizeof(struct nosuch)\n", "VARNOGOOD", "VARNOGOOD"},
        // the sound forms beside them
        {"sizes of complete types and variables",
         std::string("IF (sizeof(struct S) + sizeof(int) + sizeof(i) + sizeof *sp > 0") + then, nullptr, nullptr},
        {"sizes of pointers to incomplete types", "PAUSE sizeof(struct T *) + sizeof tp + sizeof(t_t *)\n", nullptr,
         nullptr},
        {"a structure defined after its declaration", "CALL f (sizeof(struct D)) @ sizeof(struct D[2])\n", nullptr,
         nullptr},
        {"an INIT of a complete size", "VAR i, INIT = sizeof(struct S)\n", nullptr, nullptr},
    },
             interface);
}

// The size of an array declared without its bound is none the compilers
// know either: refused wherever the text goes into the driver, through a
// typedef too. An array whose initialiser or later declaration gives its
// bound, an element of the array and its address have sizes.
TEST(RefusedValues, SizesOfArraysWithoutBound)
{
    const std::string interface = "extern int arr[];\n"
                                  "extern int m[][3];\n"
                                  "typedef int open_t[];\n"
                                  "extern open_t ot;\n"
                                  "int ia[] = {1, 2};\n"
                                  "extern int late[];\n"
                                  "int late[4];\n"
                                  "extern int i;\n"
                                  "int f(int a);\n";
    run_rows(
        {
            {"an INIT of the size", "VAR i, INIT = sizeof(arr)\n", "VARNOGOOD", "VARNOGOOD"},
            {"an IF on the size", "IF (sizeof(arr) == 4) THEN\nCALL f(1) @ 0\nEND IF\n", "EXPERRONE", "EXPERRONE"},
            {"an argument of the size", "CALL f (sizeof arr) @ 0\n", "EXPERRONE", "EXPERRONE"},
            {"an expected return of the size", "CALL f (1) @ sizeof(arr)\n", "EXPERRONE", "EXPERRONE"},
            {"the size of an array of arrays", "PAUSE sizeof(m)\n", "EXPERRONE", "EXPERRONE"},
            {"the size through a typedef", "PAUSE sizeof(ot)\n", "EXPERRONE", "EXPERRONE"},
            // the sizes the compilers know
            {"an element, an address and a row", "PAUSE sizeof(arr[0]) + sizeof(&arr) + sizeof(m[0])\n", nullptr,
             nullptr},
            {"an array bound by its initialiser", "VAR i, INIT = sizeof(ia)\n", nullptr, nullptr},
            {"an array bound by a later declaration", "CALL f (sizeof(late)) @ 0\n", nullptr, nullptr},
        },
        interface);
}

// A class whose body is empty is complete: its size compiles, one only
// declared is refused, in both orders of declaration and definition.
TEST(RefusedValues, SizesOfEmptyClasses)
{
    const std::string interface = "struct E {};\n"
                                  "struct L;\n"
                                  "struct L {};\n"
                                  "struct M {};\n"
                                  "struct M;\n"
                                  "struct N;\n"
                                  "extern int i;\n"
                                  "int f(int a);\n";
    const std::vector<value_row> rows = {
        {"an empty class", "PAUSE sizeof(E) + sizeof(struct E)\n", nullptr, nullptr},
        {"an empty class after its declaration", "PAUSE sizeof(L)\n", nullptr, nullptr},
        {"an empty class declared again", "PAUSE sizeof(M)\n", nullptr, nullptr},
        {"a class only declared", "PAUSE sizeof(N)\n", "EXPERRONE", nullptr},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", interface);
}

// The subscript of an array or a pointer is an integer for both compilers:
// a floating one, an address or a string there is refused (OPERENTIE)
// wherever the text goes into the driver, and a VAR value holding one fails
// with VARNOGOOD; the names of a subscript are looked up as any other.
// Integer subscripts of every kind compile.
TEST(RefusedValues, SubscriptsThatAreNoIntegers)
{
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    run_rows({
        {"a CASE on a floating subscript", when_one("arr[0.5] + 1"), "OPERENTIE", "OPERENTIE"},
        {"an IF on a negative floating subscript", std::string("IF (arr[-0.5] == 1") + then, "OPERENTIE",
         "OPERENTIE"},
        {"a WHILE on a double subscript", "WHILE (arr[d] > 0)\nCALL f(1) @ 0\nEND WHILE\n", "OPERENTIE",
         "OPERENTIE"},
        {"a WAITTIL on a float subscript", "WAITTIL (arr[1.5f] == 2, WTIME > 5)\n", "OPERENTIE", "OPERENTIE"},
        {"an argument with a floating subscript", "CALL f (arr[d * 2]) @ 0\n", "OPERENTIE", "OPERENTIE"},
        {"an expected return with one", "CALL f (1) @ arr[0.5]\n", "OPERENTIE", "OPERENTIE"},
        {"a PAUSE through a pointer's floating subscript", "PAUSE ip[0.5]\n", "OPERENTIE", "OPERENTIE"},
        {"an address as a subscript", "PAUSE arr[ip]\n", "OPERENTIE", "OPERENTIE"},
        {"a string as a subscript", "PAUSE arr[\"x\"]\n", "OPERENTIE", "OPERENTIE"},
        {"an INIT with a floating subscript", "VAR z, INIT = arr[0.5]\n", "VARNOGOOD", "VARNOGOOD"},
        {"an EV with a double subscript", "VAR i, EV = arr[d] + 1\n", "VARNOGOOD", "VARNOGOOD"},
        {"an unknown name as a subscript", std::string("IF (arr[nosuchname] == 1") + then, "IDENTIINC",
         "IDENTIINC"},
        {"an INIT with an unknown subscript", "VAR z, INIT = arr[nosuchname]\n", "VARNOGOOD", "VARNOGOOD"},
        // the sound forms beside them
        {"integer subscripts of every kind", "PAUSE arr[(int) d] + arr[i % 3] + arr[e] + arr[LIMIT - 1] + ip[uc]\n",
         nullptr, nullptr},
        {"a CASE on an element", when_one("arr[i] + ip[l]"), nullptr, nullptr},
        {"an argument and a return of elements", "CALL f (arr[z]) @ arr[1]\n", nullptr, nullptr},
        {"an EV of an element", "VAR i, EV = arr[(long) d]\n", nullptr, nullptr},
    });
}

// velkan_cpp takes any subscript of a class: its operator [] may take a
// floating one, and a class object may convert to an integer.
TEST(RefusedValues, SubscriptsOfCppClasses)
{
    const std::string classes = "struct M { int operator[](double k) const; };\n"
                                "struct K { operator int() const; };\n"
                                "extern M m;\n"
                                "extern K k;\n"
                                "extern int arr[3];\n"
                                "extern double d;\n"
                                "int f(int a);\n";
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    const std::vector<value_row> rows = {
        {"a floating subscript of an array", std::string("IF (arr[d] == 1") + then, "OPERENTIE", nullptr},
        {"a floating subscript of a class", std::string("IF (m[0.5] + m[d] == 1") + then, nullptr, nullptr},
        {"a class object converting to an integer", "CALL f (arr[k]) @ 0\n", nullptr, nullptr},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", classes);
}

// A range's bounds are expressions: a negative low bound needs no
// parentheses in either compiler, and is measured against the variable's
// type as any bound is (a char holds -128 to 255, either signedness).
TEST(RefusedValues, RangesWithNegativeBounds)
{
    run_rows({
        {"a native int's range", "VAR z, EV = [-128..127]\n", nullptr, nullptr},
        {"a char at its limits", "VAR c, EV = [-128..255]\n", nullptr, nullptr},
        {"a char one below the bottom", "VAR c, EV = [-129..0]\n", "VARNOGOOD", "VARNOGOOD"},
        {"a char one past the top", "VAR c, EV = [-128..256]\n", "VARNOGOOD", "VARNOGOOD"},
        {"an int at its lowest value", "VAR i, EV = [-2147483648..-1]\n", nullptr, nullptr},
        {"an int one below it", "VAR i, EV = [-2147483649..-1]\n", "VARNOGOOD", "VARNOGOOD"},
        {"no high bound", "VAR i, EV = [-5..]\n", nullptr, nullptr},
        {"no low bound", "VAR i, EV = [..-5]\n", nullptr, nullptr},
        {"hexadecimal bounds", "VAR sh, EV = [-0x8000..-0x1]\n", nullptr, nullptr},
        {"operations as bounds", "VAR i, EV = [-i - 1..~i]\n", nullptr, nullptr},
        {"an element's range", "VAR arr, EV = {0..1 => [-3..3], OTHERS => -1}\n", nullptr, nullptr},
        {"an unknown name as a negative bound", "VAR i, EV = [-nosuchname..0]\n", "VARNOGOOD", "VARNOGOOD"},
    });
    const char *m = message_declarations;
    run_rows({{"a message field's range at its limits", defined_as("{c => [-128..255]}"), nullptr, nullptr, 0, -1, m},
              {"a message field's range one below", defined_as("{c => [-129..0]}"), "VARNOGOOD", "VARNOGOOD", 0, -1,
               m}},
             message_header);
}

// A range with a negative low bound is checked by the driver as the script
// states it: the values inside pass, one outside fails (the last check, as
// a failed check ends the scenario).
TEST(RefusedValues, RangesWithNegativeBoundsRun)
{
    const std::string interface = "extern int i;\nextern short sh;\n";
    const std::string source = "#include \"sut.h\"\nint i = -5;\nshort sh = -32768;\n";
    const std::string script = head + "SCENARIO S\nVAR i, EV = [-10..-5]\nVAR sh, EV = [-32768..-1]\n"
                                      "VAR i, EV = [..-5]\nVAR sh, EV = [-32767..]\nEND SCENARIO\n";
    auto expect_verdicts = [](const std::string &report) {
        size_t passed = 0;
        for (const std::string &line : lines_of(report))
            if (line.rfind("var_range_", 0) == 0 && line.find(" PASS ") != std::string::npos)
                ++passed;
        EXPECT_EQ(passed, 3u) << report;
        const std::vector<std::string> failed = failing(report);
        ASSERT_EQ(failed.size(), 1u) << report;
        EXPECT_NE(failed[0].find("expected=-32767.."), std::string::npos) << report;
    };
    expect_both_drivers_run(script, interface, source,
                            [&](const std::string &, const std::string &report) { expect_verdicts(report); });
}

// A constant folded to the most negative long long is written into the
// driver in a form the compilers read as a signed constant (its magnitude
// is none): the driver compiles without a warning, and the values of a
// variable at the limit compare equal. One below the limit no long long
// holds: the fold keeps the value past the type (C leaves the overflow
// undefined) and the value is refused.
TEST(RefusedValues, TheMostNegativeLongLong)
{
    const std::string interface = header + "extern long long ll;\nint gl(long long a);\n";
    run_rows(
        {
            {"an INIT folded to the limit", "VAR ll, INIT = -9223372036854775807 - 1\n", nullptr, nullptr},
            {"an INIT with its suffix", "VAR ll, INIT = -9223372036854775807LL - 1\n", nullptr, nullptr},
            {"an EV folded to the limit", "VAR ll, EV = -9223372036854775807 - 1\n", nullptr, nullptr},
            {"a range from the limit", "VAR ll, EV = [-9223372036854775807 - 1..0]\n", nullptr, nullptr},
            {"the top of the type", "VAR ll, EV = 9223372036854775807\n", nullptr, nullptr},
            {"an INIT one below the limit", "VAR ll, INIT = -9223372036854775807 - 2\n", "VARNOGOOD", "VARNOGOOD"},
            // the argument is written as it stands, each constant typed as
            // g++ types it (no warning)
            {"an argument folded to the limit", "CALL gl (-9223372036854775807 - 1) @ 0\n", nullptr, nullptr},
        },
        interface);
    const std::string script = head + "SCENARIO S\nVAR ll, INIT = -9223372036854775807 - 1\n"
                                      "VAR ll, EV = -9223372036854775807 - 1\nEND SCENARIO\n";
    const std::string source = "#include \"sut.h\"\nlong long ll;\n";
    {
        temp_dir dir;
        driver_case c;
        c.script = script;
        c.header = "extern long long ll;\n";
        c.source = source;
        const driver_result r = build_and_run(dir, c);
        ASSERT_EQ(r.compile_status, 0) << r.listing;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.driver.find("9223372036854775808"), std::string::npos) << r.driver;
        EXPECT_TRUE(failing(r.report).empty()) << r.report;
        EXPECT_EQ(report_lines(r.report, "var_long_c ").size(), 1u) << r.report;
    }
    {
        temp_dir dir;
        c_driver_case c;
        c.script = script;
        c.header = "extern long long ll;\n";
        c.source = source;
        const c_driver_result r = build_and_run_c(dir, c);
        ASSERT_EQ(r.compile_status, 0) << r.listing;
        ASSERT_EQ(r.gcc_status, 0) << r.gcc_errors;
        EXPECT_EQ(r.driver.find("9223372036854775808"), std::string::npos) << r.driver;
        EXPECT_TRUE(failing(r.report).empty()) << r.report;
        EXPECT_EQ(report_lines(r.report, "var_long_c ").size(), 1u) << r.report;
    }
}

// A VAR value or range bound that is an operation is converted to the
// variable's type whole, as an assignment of it would be: with a floating
// operand, the cast of its first operand alone would give another value
// (1.5 * 2 is 3, (int) 1.5 * 2 is 2).
TEST(RefusedValues, OperationsAsVarValuesConvertWhole)
{
    const std::string interface = "extern int i;\nextern double d;\n";
    const std::string source = "#include \"sut.h\"\nint i;\ndouble d = 1.5;\n";
    const std::string script = head + "SCENARIO S\nVAR i, INIT = d * 2\nVAR i, EV = 3\nVAR i, EV = d * 2\n"
                                      "VAR i, EV = [d * 2..d * 2 + 1]\nVAR i, EV = [..d + d]\nEND SCENARIO\n";
    auto expect_verdicts = [](const std::string &report) {
        size_t passed = 0;
        for (const std::string &line : lines_of(report))
            if (line.rfind("var_", 0) == 0 && line.find(" PASS ") != std::string::npos)
                ++passed;
        EXPECT_EQ(passed, 4u) << report;
        EXPECT_TRUE(failing(report).empty()) << report;
    };
    expect_both_drivers_run(script, interface, source,
                            [&](const std::string &, const std::string &report) { expect_verdicts(report); });
}

// A folded constant past the signed type of its operands is written as one
// the compilers read without a warning: a shift into the sign bit gives
// the negative value velkan's fold gives it, and a sum past the largest
// long long (taken, as the unsigned type of its width holds it) is written
// as an unsigned constant.
TEST(RefusedValues, FoldedConstantsPastTheirSignedTypes)
{
    const std::string interface = header + "extern long long ll;\n";
    run_rows(
        {
            {"a shift into an int's sign bit", "VAR i, INIT = 1 << 31\n", nullptr, nullptr},
            {"an operation on it", "VAR i, EV = (1 << 31) + 1\n", nullptr, nullptr},
            {"a long long shifted into its sign bit", "VAR ll, EV = 1LL << 63\n", nullptr, nullptr},
            {"a sum one past the largest long long", "VAR ll, INIT = 9223372036854775807 + 1\n", nullptr, nullptr},
        },
        interface);
}

// An address moves by whole elements: a floating operand added to or
// subtracted from a pointer or an array (or a pointer subtracted from one)
// is refused by both compilers of the driver, and so by both script
// compilers; an integer offset compiles.
TEST(RefusedValues, FloatingOffsetsOfAddresses)
{
    run_rows({
        {"a pointer plus a double", "PAUSE ip + d\n", "OPERARITH", "OPERARITH"},
        {"a double plus a pointer", "CALL f (*(d + ip)) @ 0\n", "OPERARITH", "OPERARITH"},
        {"an array minus a double", "CALL f (*(arr - d)) @ 0\n", "OPERARITH", "OPERARITH"},
        {"a double minus a pointer", "IF (d - ip > 0) THEN\nCALL f(1) @ 0\nEND IF\n", "OPERARITH", "OPERARITH"},
        {"a pointer plus an int", "CALL f (*(ip + i)) @ *(arr + 1)\n", nullptr, nullptr},
        {"a double plus an int", "CALL f (d + i) @ 0\n", nullptr, nullptr},
    });
}

// An operand of an arithmetic, bitwise or shift operator that every
// compiler refuses is refused where the text goes into the driver: a
// structure (OPERARITH for + - * / and unary -, OPERENTIE for the integer
// operators), a floating operand of an integer operator, a pointer or an
// array where arithmetic on addresses has no meaning, two of them added
// and one subtracted from an integer. Integers, enumerations, pointer
// arithmetic and comparisons (ints, in C too) under - and ~ compile, as
// do the operands of a class whose operators take them (velkan_cpp), and a
// callback's test is checked as a scenario's is.
TEST(RefusedValues, OperandsOfArithmeticBitwiseAndShiftOperators)
{
    const char *then = ") THEN\nCALL f(1) @ 0\nEND IF\n";
    auto if_of = [&](const std::string &test) { return "IF (" + test + then; };
    run_rows({
        // a structure, for every operator
        {"a structure added", if_of("z + rv"), "OPERARITH", "OPERARITH"},
        {"a structure subtracted from", "PAUSE rv - 1\n", "OPERARITH", "OPERARITH"},
        {"a structure multiplied", "CALL f (2 * rv) @ 0\n", "OPERARITH", "OPERARITH"},
        {"a structure divided", "WHILE (rv / 2)\nCALL f(1) @ 0\nEND WHILE\n", "OPERARITH", "OPERARITH"},
        {"a structure's remainder", if_of("rv % 2"), "OPERENTIE", "OPERENTIE"},
        {"a structure and an integer", if_of("(rv & 1) == 1"), "OPERENTIE", "OPERENTIE"},
        {"an integer or a structure", "CALL f (1 | rv) @ 0\n", "OPERENTIE", "OPERENTIE"},
        {"a structure exclusive or", "WAITTIL ((rv ^ 1) == 0, WTIME > 5)\n", "OPERENTIE", "OPERENTIE"},
        {"a structure shifted left", "PAUSE rv << 1\n", "OPERENTIE", "OPERENTIE"},
        {"a shift by a structure", if_of("(1 >> rv) == 0"), "OPERENTIE", "OPERENTIE"},
        {"a structure negated", "WHILE (-rv)\nCALL f(1) @ 0\nEND WHILE\n", "OPERARITH", "OPERARITH"},
        {"a structure complemented", "CALL f (~rv) @ 0\n", "OPERENTIE", "OPERENTIE"},
        // a floating operand of the integer operators
        {"a double's remainder", if_of("d % 2"), "OPERENTIE", "OPERENTIE"},
        {"a double and an integer", if_of("(d & 1) == 1"), "OPERENTIE", "OPERENTIE"},
        {"an integer or a double", "CALL f (1 | d) @ 0\n", "OPERENTIE", "OPERENTIE"},
        {"a double exclusive or", "PAUSE d ^ 1\n", "OPERENTIE", "OPERENTIE"},
        {"a double shifted left", if_of("d << 1"), "OPERENTIE", "OPERENTIE"},
        {"a shift by a floating constant", "PAUSE 1 >> 1.5\n", "OPERENTIE", "OPERENTIE"},
        {"a double complemented", "CALL f (~d) @ 0\n", "OPERENTIE", "OPERENTIE"},
        // a pointer or an array where addresses take no arithmetic
        {"a pointer multiplied", if_of("ip * 2"), "OPERARITH", "OPERARITH"},
        {"a number divided by an array", "PAUSE 2 / arr\n", "OPERARITH", "OPERARITH"},
        {"a pointer's remainder", if_of("ip % 2"), "OPERENTIE", "OPERENTIE"},
        {"an array and an integer", if_of("(arr & 1) == 1"), "OPERENTIE", "OPERENTIE"},
        {"a pointer or an integer", "CALL f (ip | 1) @ 0\n", "OPERENTIE", "OPERENTIE"},
        {"an integer exclusive or a pointer", "PAUSE 1 ^ ip\n", "OPERENTIE", "OPERENTIE"},
        {"a pointer shifted left", if_of("ip << 1"), "OPERENTIE", "OPERENTIE"},
        {"a shift by an array", "PAUSE 1 >> arr\n", "OPERENTIE", "OPERENTIE"},
        {"a pointer complemented", "WHILE (~ip)\nCALL f(1) @ 0\nEND WHILE\n", "OPERENTIE", "OPERENTIE"},
        {"an array negated", if_of("-arr"), "OPERARITH", "OPERARITH"},
        {"a pointer added to an array", if_of("ip + arr"), "OPERARITH", "OPERARITH"},
        {"a pointer subtracted from an integer", "PAUSE 1 - ip\n", "OPERARITH", "OPERARITH"},
        // the sound forms beside them
        {"integers of every width", if_of("i + l * c / 2 % 3 - uc == sh") , nullptr, nullptr},
        {"integer bitwise operators and shifts", "PAUSE ((i & 1) | (c ^ l)) << 2 >> bt\n", nullptr, nullptr},
        {"integers negated and complemented", "CALL f (-i + ~c) @ -ui\n", nullptr, nullptr},
        {"enumerations", if_of("(e + 1) * E2 - (E1 | e) % 2 + (e << 1) == 0"), nullptr, nullptr},
        {"a double's arithmetic", if_of("-d * 2 / i + 1 - d > 0"), nullptr, nullptr},
        {"a pointer plus and minus an integer", if_of("*(ip + 1) + *(arr - 1 + 2) + *(1 + ip) == 0"), nullptr,
         nullptr},
        {"pointers subtracted", "PAUSE ip - arr\n", nullptr, nullptr},
        {"comparisons and logical operations negated", if_of("-(i < 2) + -(!ip) + -(i && l) == 0"), nullptr,
         nullptr},
        {"comparisons complemented as ints", "PAUSE ~-(i < 1) + ~(i != 0 ? 1 : 0) + ~((i == 1) + 0)\n", nullptr,
         nullptr},
        // (gcc sees through the cast, g++ does not)
        {"a comparison cast and complemented", "PAUSE ~(int)(i == 1)\n", nullptr, "OPERENTIE"},
        // the complement of a truth value: the compilers' -Wbool-operation
        {"a comparison complemented", if_of("~(i == 1)"), "OPERENTIE", "OPERENTIE"},
        {"a negation complemented", "PAUSE ~!ip\n", "OPERENTIE", "OPERENTIE"},
        {"a logical operation complemented", "CALL f (~((i && l))) @ 0\n", "OPERENTIE", "OPERENTIE"},
    });
    // a callback's test, and a scenario's on a structure the interface declares
    const std::string messages = "typedef struct T { int a; int b; } T;\n"
                                 "extern int sut_conn;\n"
                                 "extern T tv;\n"
                                 "int sut_poll(int id, T *m);\n";
    auto callback_on = [](const std::string &test) {
        return "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\nCALLBACK T : mv ON c : id\nIF (" + test +
               ") THEN\nNO_MESSAGE\nEND IF\nMESSAGE_DATE\nEND CALLBACK\n";
    };
    const std::string waits = "ADD_ID (ch, sut_conn)\nWAITTIL (MATCHING (m, ch), WTIME > 5)\n";
    const std::string and_ed = callback_on("sut_poll(id &mv) == 0");
    const std::string added = callback_on("mv + 1");
    const std::string sound = callback_on("sut_poll(id + 1, &mv + 0) - (mv.a << 1) == 0");
    run_rows(
        {
            {"a callback's address and-ed", waits, "OPERENTIE", "OPERENTIE", 0, -1, and_ed.c_str()},
            {"a callback's message added", waits, "OPERARITH", "OPERARITH", 0, -1, added.c_str()},
            {"a structure added in a scenario", std::string("IF (z + tv") + then, "OPERARITH", "OPERARITH"},
            {"a callback's call and arithmetic", waits, nullptr, nullptr, 0, -1, sound.c_str()},
        },
        messages + "int f(int a);\n");
}

// velkan_cpp asks a class or union operand for its operators: one that
// declares the operator (a member, a base's member or a free function) or
// a conversion function compiles, one that offers neither is refused, a
// class operand decides a shift of a pointer into it, and the complement
// of a class's comparison is its operator's result's; a bool complemented
// is refused as a comparison is.
TEST(RefusedValues, OperandsOfCppClassesAndTheirOperators)
{
    const std::string classes = "struct P { int v; int operator+(int k) const; int operator-() const; };\n"
                                "struct Q : P { };\n"
                                "struct F { int v; };\n"
                                "int operator&(const F &a, int k);\n"
                                "struct K { operator int() const; };\n"
                                "struct O { O &operator<<(const int *p); };\n"
                                "struct N { int v; int operator*(int k) const; };\n"
                                "union U { int a; double b; };\n"
                                "struct W { int operator==(int k) const; };\n"
                                "extern W w;\n"
                                "extern P p;\n"
                                "extern Q qv;\n"
                                "extern F fv;\n"
                                "extern K k;\n"
                                "extern O o;\n"
                                "extern N n;\n"
                                "extern U u;\n"
                                "extern bool bv;\n"
                                "extern int *ip;\n"
                                "extern int i;\n"
                                "int f(int a);\n";
    const std::vector<value_row> rows = {
        {"a member operator", "PAUSE p + 1\n", nullptr, nullptr},
        {"a member unary operator", "CALL f (-p) @ 0\n", nullptr, nullptr},
        {"a base's operator", "PAUSE qv + 2\n", nullptr, nullptr},
        {"a free operator", "PAUSE fv & 1\n", nullptr, nullptr},
        {"a conversion function", "PAUSE (k % 2) + ~k\n", nullptr, nullptr},
        {"a class shifted a pointer into", "CALL f (sizeof(o << ip)) @ 0\n", nullptr, nullptr},
        {"a class without that operator", "PAUSE n + 1\n", "OPERARITH", nullptr},
        {"a class with another operator only", "PAUSE n % 2\n", "OPERENTIE", nullptr},
        {"a class complemented", "PAUSE ~n\n", "OPERENTIE", nullptr},
        {"a union negated", "PAUSE -u\n", "OPERARITH", nullptr},
        {"a union or an integer", "PAUSE i | u\n", "OPERENTIE", nullptr},
        {"a bool complemented", "PAUSE ~bv + ~true\n", "OPERENTIE", nullptr},
        {"a bool negated", "PAUSE -bv\n", nullptr, nullptr},
        {"a class's comparison complemented", "PAUSE ~(w == 1)\n", nullptr, nullptr},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", classes);
}

// A function operand stands for its address: where arithmetic on
// addresses has no meaning both compilers of the driver refuse it, and so
// do both script compilers.
TEST(RefusedValues, FunctionOperandsOfArithmeticAndBitwiseOperators)
{
    run_rows({
        {"a function multiplied", "PAUSE f * 2\n", "OPERARITH", "OPERARITH"},
        {"a number divided by a function", "CALL f (2 / f) @ 0\n", "OPERARITH", "OPERARITH"},
        {"a function negated", "PAUSE -f\n", "OPERARITH", "OPERARITH"},
        {"a function subtracted from an integer", "PAUSE 1 - f\n", "OPERARITH", "OPERARITH"},
        {"a function's remainder", "PAUSE f % 2\n", "OPERENTIE", "OPERENTIE"},
        {"a function or an integer", "CALL f (f | 1) @ 0\n", "OPERENTIE", "OPERENTIE"},
        {"a function complemented", "PAUSE ~f\n", "OPERENTIE", "OPERENTIE"},
        {"a function shifted", "PAUSE f << 1\n", "OPERENTIE", "OPERENTIE"},
        {"a function's result in arithmetic", "CALL f (f(1) * 2 | ~f(2)) @ 0\n", nullptr, nullptr},
    });
}

// velkan_cpp: a scoped enumeration converts to no number, so an
// arithmetic, bitwise or shift operator takes it only through an operator
// function declared for it; cast to an integer it computes as one.
TEST(RefusedValues, OperandsOfScopedEnumerations)
{
    const std::string interface = "enum class E { A, B };\n"
                                  "extern E e;\n"
                                  "enum class G { X = 1, Y = 2 };\n"
                                  "G operator|(G a, G b);\n"
                                  "extern G g;\n"
                                  "int f(int a);\n"
                                  "int fg(G v);\n";
    const std::vector<value_row> rows = {
        {"a scoped enumeration complemented", "PAUSE ~e\n", "OPERENTIE", nullptr},
        {"a scoped enumeration negated", "CALL f (-e) @ 0\n", "OPERARITH", nullptr},
        {"a scoped enumeration added", "CALL f (e + 1) @ 0\n", "OPERARITH", nullptr},
        {"a scoped enumerator shifted", "CALL f (E::B << 1) @ 0\n", "OPERENTIE", nullptr},
        {"a scoped enumeration cast", "CALL f ((int) e + ~(int) E::B) @ 0\n", nullptr, nullptr},
        {"a scoped enumeration's own operator", "CALL fg (g | G::X) @ 0\n", nullptr, nullptr},
    };
    for (const value_row &row : rows)
        expect_cpp_row(row, head + "SCENARIO S\n" + row.body + "END SCENARIO\n", interface);
}

// A FORMAT re-typing changes what the checker reads, while the driver still
// reads the variable with its declared type: a statement that reaches
// through the re-typed view into members or elements the declared type
// lacks is refused (VAR INIT and checks, call arguments and expected
// returns, conditions, waits); one the declared type reaches (a display
// format, a member of the declared structure, a re-typed pointer compared
// as a pointer) gives a driver that compiles.
TEST(RefusedValues, FormatRetypingsTheDeclaredTypeCannotReach)
{
    const std::string interface = "typedef struct ring { int count; } ring;\n"
                                  "typedef struct other { int size; } other;\n"
                                  "extern void *raw;\nextern int n;\nextern ring r;\nextern other o;\n"
                                  "extern int vals[3];\nint f(int a);\n";
    const char *const format = "FORMAT raw = ring *\n";
    const std::vector<value_row> rows = {
        {"member through a re-typed pointer, INIT", std::string(format) + "VAR raw->count, INIT = 1\n",
         "VARNOGOOD", "VARNOGOOD"},
        {"member through a re-typed pointer, check", std::string(format) + "VAR raw->count, EV = 1\n",
         "VARNOGOOD", "VARNOGOOD"},
        {"structure through a re-typed pointer", std::string(format) + "VAR *raw, EV = {count => 1}\n",
         "VARNOGOOD", "VARNOGOOD"},
        {"a scalar seen as a structure", "FORMAT n = ring\nVAR n, EV = {count => 1}\n", "VARNOGOOD", "VARNOGOOD"},
        {"a structure seen as another", "FORMAT o = ring\nVAR o, EV = {count => 1}\n", "VARNOGOOD", "VARNOGOOD"},
        {"a scalar seen as an array", "FORMAT n = int[3]\nVAR n, EV = {1, 2, 3}\n", "VARNOGOOD", "VARNOGOOD"},
        {"member in a call's argument", std::string(format) + "CALL f(raw->count) @ 1\n", "VARNOGOOD", "VARNOGOOD"},
        {"member as a call's expected return", std::string(format) + "CALL f(1) @ raw->count\n", "VARNOGOOD",
         "VARNOGOOD"},
        {"member in a condition", std::string(format) + "IF (raw->count == 1) THEN\nEXIT\nEND IF\n", "VARNOGOOD",
         "VARNOGOOD"},
        {"member in a wait", std::string(format) + "WAITTIL (raw->count == 1, WTIME > 10)\n", "VARNOGOOD",
         "VARNOGOOD"},
        {"the re-typed pointer itself", std::string(format) + "VAR raw, EV = NIL\nIF (raw == 0) THEN\nEXIT\n"
                                        "END IF\n", nullptr, nullptr},
        {"a re-typed scalar in a call", "FORMAT n = int#H\nCALL f(n) @ n\n", nullptr, nullptr},
        {"a display format", "FORMAT n = int#H\nVAR n, INIT = 1\nVAR n, EV = 1\n", nullptr, nullptr},
        {"a member of the declared structure", "FORMAT r.count = unsigned#H\nVAR r.count, EV = 1\n"
                                               "VAR r, EV = {count => 1}\n", nullptr, nullptr},
        {"a structure in its own type", "FORMAT r = #H\nVAR r, EV = {count => 1}\n", nullptr, nullptr},
        {"elements of the declared array", "FORMAT vals[] = unsigned#H\nVAR vals, EV = {1, 2, 3}\n",
         nullptr, nullptr},
        {"after the block the declared type again", "FORMAT raw = ring *\nEND SCENARIO\nSCENARIO T\n"
                                                   "VAR n, EV = 1\n", nullptr, nullptr},
    };
    run_rows(rows, interface);
}

// The driver writes a CALL's argument value, argument variable and return
// variable into the call and again into its checks: an increment, a
// decrement or an assignment there would act each time, and the check
// judge another value than the one passed (gcc: "operation on 'i' may be
// undefined"). Both compilers keep the analyser's warning and refuse the
// text after it (VARNOGOOD, status 5, no driver); the same operators in a
// string, and the comparisons beside them, give a driver that runs and
// passes.
TEST(RefusedValues, CallTextsWithASideEffect)
{
    const std::string interface = "int f(int a);\nint h(const char *s);\nextern int i;\nextern int arr[3];\n";
    const struct {
        const char *statement;
        const char *warning; // the analyser's, kept before the error
    } rows[] = {
        {"CALL f (++i) @ 1", "POSTINCRE"},
        {"CALL f (i++) @ 1", "POSTINCRE"},
        {"CALL f ((--i)) @ 1", "POSTDECRE"}, // ` --` after a blank opens a comment
        {"CALL f (i--) @ 1", "POSTDECRE"},
        {"CALL f (arr[i++]) @ 1", "POSTINCRE"},
        {"CALL f (arr[--i] + 1) @ 1", "POSTDECRE"},
        {"CALL f (i = 3) @ 4", "AFFECTATI"},
        {"CALL f (i += 1) @ 1", "AFFECTATI"},
        {"CALL f (1 @ 1 @ arr[i++]) @ 2", "POSTINCRE"},
        {"CALL f (1) @ 2 @ arr[++i]", "POSTINCRE"},
    };
    for (const auto &row : rows) {
        const std::string script = head + "SCENARIO S\n" + row.statement + "\nEND SCENARIO\n";
        const std::string warned = std::string("-W-") + row.warning + ",";
        const std::string refused = "-E-VARNOGOOD,  [s.pts:4] Incorrect expression";
        {
            temp_dir dir;
            driver_case c;
            c.script = script;
            c.header = interface;
            c.link = false;
            const driver_result r = build_and_run(dir, c);
            EXPECT_EQ(r.compile_status, 5) << row.statement << "\n" << r.listing;
            EXPECT_NE(r.listing.find(warned), std::string::npos) << row.statement << "\n" << r.listing;
            EXPECT_NE(r.listing.find(refused), std::string::npos) << row.statement << "\n" << r.listing;
            EXPECT_FALSE(file_exists(dir.file("out.cc"))) << row.statement;
        }
        {
            temp_dir dir;
            c_driver_case c;
            c.script = script;
            c.header = interface;
            c.link = false;
            const c_driver_result r = build_and_run_c(dir, c);
            EXPECT_EQ(r.compile_status, 5) << row.statement << "\n" << r.listing;
            EXPECT_NE(r.listing.find(refused), std::string::npos) << row.statement << "\n" << r.listing;
            EXPECT_FALSE(file_exists(dir.file("out.c"))) << row.statement;
        }
    }
    const std::string source = "int i = 1;\nint arr[3] = {1, 2, 3};\nint f(int a) { return a + 1; }\n"
                               "int h(const char *s) { return s[0] == 'a'; }\n";
    const std::string script = head + "SCENARIO S\nCALL f (arr[i] @ 2) @ 3\nCALL f (i <= 1) @ 2\n"
                                      "CALL f (i == 1 && i >= 1 && i != 2) @ 2\nCALL f (h(\"a++=\")) @ 2\n"
                                      "CALL f (1 @ 1 @ arr[i]) @ 2 @ arr[0]\nEND SCENARIO\n";
    expect_both_drivers_run(script, interface, source, [](const std::string &, const std::string &report) {
        EXPECT_TRUE(failing(report).empty()) << report;
        size_t passed = 0;
        for (const std::string &line : lines_of(report))
            if (line.find(" PASS ") != std::string::npos)
                ++passed;
        EXPECT_EQ(passed, 7u) << report;
    });
}
