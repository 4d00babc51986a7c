// The result-file writers of declarations, types and macros (their exact
// elements and the escaping of every text attribute), the type code of every
// kind of type the front end gives, and the header-name character test.
#include "analysis.h"
#include "name_checks.h"
#include "registries.h"
#include "rule_catalogue.h"
#include "rule_ids.h"
#include "run_program.h"
#include "xob.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// A result file written by the calls of the test, read back whole.
class Writers : public ::testing::Test {
protected:
    temp_dir dir;
    program_options options{};
    std::string text;

    void SetUp() override { xob_open(dir.file("w.res").c_str(), &options); }
    std::string close()
    {
        xob_close();
        return read_file(dir.file("w.xob"));
    }
};

// The attribute values of every element, in document order, as an XML
// reader reads them (so escaping is undone); empty on a malformed document.
std::vector<std::map<std::string, std::string>> elements(const std::string &xml, std::string *error)
{
    std::vector<std::map<std::string, std::string>> out;
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        std::map<std::string, std::string> e;
        e["<"] = r.name().toString().toStdString();
        for (const QXmlStreamAttribute &a : r.attributes())
            e[a.name().toString().toStdString()] = a.value().toString().toStdString();
        out.push_back(e);
    }
    if (r.hasError())
        *error = r.errorString().toStdString();
    return out;
}

TEST_F(Writers, ElementsAsWritten)
{
    std::vector<std::string> params = {"a", "b"}, none;
    xob_function_declaration("decl", 1, nullptr);
    xob_macro("OBJ", nullptr, nullptr, -1, "fallback");
    xob_macro("FN0", &none, nullptr, 0, "fallback");
    xob_macro("FN2", &params, nullptr, 2, "fallback");
    xob_macro(nullptr, nullptr, nullptr, -1, "fallback");
    xob_macro_use("USED");
    xob_label("here", nullptr, 2);
    std::string out = close();
    for (const char *want : {
             "<function name=\"decl\" storageclass =\"extern\" >\n<position filenum=\"0\"  line=\"0\"  row=\"0\" />\n"
             "</function>\n",
             "<macro name = \"OBJ\"  param=\"\" >\n",
             "<macro name = \"FN0\"  param=\"()\" >\n",
             "<macro name = \"FN2\"  param=\"(a,b)\" >\n",
             "<macro name = \"fallback\"  param=\"\" >\n",
             "<macrouse name = \"USED\"  />\n",
             "<label name = \"here\"  level=\"2\" >\n",
         })
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
}

TEST_F(Writers, EveryTextAttributeIsEscaped)
{
    // texts holding each of the five characters XML needs escaped
    const std::string hostile = "a<b>c&d\"e'f";
    std::vector<std::string> params = {hostile};
    xob_function_declaration(hostile.c_str(), 0, nullptr);
    xob_macro(hostile.c_str(), &params, nullptr, 1, nullptr);
    xob_macro_use(hostile.c_str());
    xob_label(hostile.c_str(), nullptr, 0);
    xob_field(hostile.c_str(), nullptr, nullptr, nullptr);
    xob_define(hostile.c_str(), 1, 0, 0, nullptr, nullptr, 0);
    xob_define(hostile.c_str(), 0, 0, 1, nullptr, nullptr, 0);
    source_position obj{1, 1};
    xob_reference(hostile.c_str(), XOB_CALL, &obj, &obj);
    std::string error;
    auto found = elements(close(), &error);
    ASSERT_EQ(error, "");
    std::map<std::string, int> seen;
    for (const auto &e : found) {
        auto name = e.find("name");
        if (name == e.end() || e.at("<") == "XOBJ" || e.at("<") == "trap")
            continue;
        EXPECT_EQ(name->second, hostile) << e.at("<");
        ++seen[e.at("<")];
        if (e.at("<") == "macro") {
            EXPECT_EQ(e.at("param"), "(" + hostile + ")");
        }
    }
    EXPECT_EQ(seen["function"], 1);
    EXPECT_EQ(seen["macro"], 1);
    EXPECT_EQ(seen["macrouse"], 1);
    EXPECT_EQ(seen["label"], 1);
    EXPECT_EQ(seen["field"], 1);
    EXPECT_EQ(seen["define"], 1);
    EXPECT_EQ(seen["declare"], 1);
    EXPECT_EQ(seen["object"], 1);
}

TEST_F(Writers, EscapesAtEveryPlaceOfAText)
{
    // escapes first, last, side by side and none; UTF-8 text kept as it is
    const std::vector<std::string> names = {"", "&", "<<>>", "x&&y", "&x&", "plain", "\xc3\xa9t\xc3\xa9<\"", "'"};
    for (const std::string &n : names)
        xob_macro_use(n.c_str());
    std::string error;
    auto found = elements(close(), &error);
    ASSERT_EQ(error, "");
    std::vector<std::string> read;
    for (const auto &e : found)
        if (e.at("<") == "macrouse")
            read.push_back(e.at("name"));
    EXPECT_EQ(read, names);
}

TEST_F(Writers, TrapRecordsAtTheTextLengthsOfTheirOneWrite)
{
    // identifiers up to 64 bytes and parameters up to 128 without escapes
    // take one write; longer, escaped or non-ASCII texts the general path:
    // both must give the same record
    struct row {
        std::string identifier;
        const char *param;   // null: no parameter
    };
    const std::string p128(128, 'p'), p129(129, 'p');
    const std::vector<row> rows = {
        {"QVR_1_1", nullptr},
        {"QVR_1_1", ""},
        {"QVR_1_1", "name"},
        {std::string(64, 'i'), "x"},
        {std::string(65, 'i'), "x"},
        {"QVR_1_1", p128.c_str()},
        {"QVR_1_1", p129.c_str()},
        {"QVR_1_1", "a<b>c&d\"e'f"},
        {"Q<1>", "x"},
        {"QVR_1_1", "\xc3\xa9t\xc3\xa9"},
    };
    source_position pos{0, 7}, second{0, 9};
    for (const row &r : rows)
        xob_trap(r.identifier.c_str(), &pos, r.param, nullptr);
    xob_trap("QVR_2_2", &pos, "n", &second);
    const std::string out = close();
    EXPECT_NE(out.find("<trap name = \"QVR_1_1\"  >\n<position filenum=\"0\"  line=\"0\"  row=\"7\" />\n</trap>\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("<trap name = \"QVR_2_2\" param = \"n\"  >\n<position filenum=\"0\"  line=\"0\"  row=\"7\" />\n"
                       "<position filenum=\"0\"  line=\"0\"  row=\"9\" />\n</trap>\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("<trap name = \"QVR_1_1\" param = \"a&lt;b&gt;c&amp;d&quot;e&apos;f\"  >\n"), std::string::npos)
        << out;
    std::string error;
    auto found = elements(out, &error);
    ASSERT_EQ(error, "");
    std::vector<std::pair<std::string, std::string>> read;
    for (const auto &e : found)
        if (e.at("<") == "trap")
            read.push_back({e.at("name"), e.count("param") ? e.at("param") : std::string("(none)")});
    ASSERT_EQ(read.size(), rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(read[i].first, rows[i].identifier) << i;
        EXPECT_EQ(read[i].second, rows[i].param ? std::string(rows[i].param) : std::string("(none)")) << i;
    }
}

TEST_F(Writers, RuleTrapsAreTheRecordsOfTheirIdentifiers)
{
    // a rule's trap keeps parts of its record from one trap to the next (its
    // start, the file and line numbers of the line asked last): every trap
    // must still be the record xob_trap_mapped writes for the rule's
    // identifier, whatever came before it
    fe_source_file first, other;
    first.result_number = 1;
    other.result_number = 100001;
    struct row {
        int rule;
        fe_source_file *file;
        uint32_t line;
        uint16_t column;
        uint32_t sequence;     // 0: the position is not mapped
        const char *names;
        bool second;
        int renumber;          // > 0: the file's result number becomes this first
    };
    const std::vector<row> rows = {
        {QVR_130_20, &first, 1, 9, 1, nullptr, false, 0},
        {QVR_120_510, &first, 1, 11, 1, nullptr, false, 0},   // another rule, the same line
        {QVR_120_10, &first, 1, 11, 1, nullptr, false, 0},
        {QVR_130_20, &first, 1, 17, 1, nullptr, false, 0},    // a rule met before
        {QVR_130_20, &first, 2, 0, 2, nullptr, false, 0},     // the next line, column 0
        {QVR_130_20, &other, 2, 65535, 3, nullptr, false, 0}, // another file, the same line
        {QVR_130_20, &other, 2, 5, 3, nullptr, false, 7},     // the same file renumbered
        {QVR_130_20, &other, 4294967295u, 5, 3, nullptr, false, 0},
        {QVR_130_20, &first, 3, 4, 4, "n", false, 0},         // with a parameter
        {QVR_130_20, &first, 3, 4, 4, "a<b", false, 0},
        {QVR_130_20, &first, 3, 4, 4, nullptr, true, 0},      // with a second position
        {QVR_130_20, &first, 3, 4, 0, nullptr, false, 0},     // unmapped
        {QVR_130_20, nullptr, 3, 4, 4, nullptr, false, 0},    // no file known
        {QVR_130_20, &first, 3, 4, 4, nullptr, false, 0},
    };
    auto write = [&](bool by_rule) {
        first.result_number = 1;
        other.result_number = 100001;
        const source_position second{0, 3};
        for (const row &r : rows) {
            if (r.renumber > 0)
                other.result_number = r.renumber;
            fe_line_info where;
            where.file = r.file;
            where.line = r.line;
            const source_position pos{r.sequence, r.column};
            if (by_rule)
                xob_rule_trap_mapped(r.rule, &pos, where, r.names, r.second ? &second : nullptr);
            else
                xob_trap_mapped(rule_identifier_table[r.rule], &pos, where, r.names, r.second ? &second : nullptr);
        }
    };
    auto traps = [](const std::string &xml) {
        const size_t at = xml.find("<trap ");
        return at == std::string::npos ? std::string() : xml.substr(at);
    };
    write(true);
    const std::string by_rule = traps(close());
    xob_open(dir.file("v.res").c_str(), &options);
    write(false);
    xob_close();
    const std::string by_identifier = traps(read_file(dir.file("v.xob")));
    EXPECT_EQ(by_rule, by_identifier);
    EXPECT_NE(by_rule.find("<trap name = \"QVR_120_510\"  >\n<position filenum=\"1\"  line=\"1\"  row=\"11\" />\n"
                           "</trap>\n"),
              std::string::npos)
        << by_rule;
    EXPECT_NE(by_rule.find("<position filenum=\"7\"  line=\"2\"  row=\"5\" />"), std::string::npos) << by_rule;
    EXPECT_NE(by_rule.find("row=\"65535\""), std::string::npos) << by_rule;
}

TEST_F(Writers, ReferenceRecordsAtTheNameLengthOfTheirOneWrite)
{
    // a name up to 128 bytes without escapes takes one write, any other the
    // general path: the same record either way
    const std::vector<std::string> names = {"", "v", std::string(128, 'n'), std::string(129, 'n'), "a<b&c",
                                            "\xc3\xa9t\xc3\xa9"};
    source_position obj{1, 3}, ref{1, 5};
    for (const std::string &n : names)
        xob_reference(n.c_str(), XOB_WRITE, &obj, &ref);
    xob_reference(nullptr, XOB_READ, &obj, &ref);
    const std::string out = close();
    EXPECT_NE(out.find("<reference mode=\"Write\" >\n<object name =\"v\" mode=\"Write\">\n<position filenum="),
              std::string::npos) << out;
    std::string error;
    auto found = elements(out, &error);
    ASSERT_EQ(error, "");
    std::vector<std::string> read;
    for (const auto &e : found)
        if (e.at("<") == "object")
            read.push_back(e.at("name"));
    std::vector<std::string> want = names;
    want.push_back("");
    EXPECT_EQ(read, want);
}

// Numbers are written without a format: every count of digits, both ends
// of the ranges and negative values read as "%d" writes them (levels are
// ints; a position's column has 16 bits).
TEST_F(Writers, NumbersOfEveryLength)
{
    std::vector<long long> levels = {0, -1, -9, -10, INT32_MIN, INT32_MAX};
    for (long long p = 1; p <= 1000000000; p *= 10) {
        levels.push_back(p - 1);
        levels.push_back(p);
        levels.push_back(p + 1);
    }
    const std::vector<uint16_t> columns = {0, 1, 9, 10, 11, 99, 100, 999, 1000, 9999, 10000, 65534, 65535};
    for (long long l : levels)
        xob_label("n", nullptr, int(l));
    for (uint16_t c : columns) {
        source_position pos{0, c};
        xob_position(&pos);
    }
    const std::string out = close();
    std::string error;
    auto found = elements(out, &error);
    ASSERT_EQ(error, "");
    std::vector<std::string> read_levels, read_columns;
    for (const auto &e : found) {
        if (e.at("<") == "label")
            read_levels.push_back(e.at("level"));
        else if (e.at("<") == "position")
            read_columns.push_back(e.at("row"));
    }
    std::vector<std::string> want_levels, want_columns;
    for (long long l : levels)
        want_levels.push_back(std::to_string(int(l)));
    for (uint16_t c : columns)
        want_columns.push_back(std::to_string(c));
    EXPECT_EQ(read_levels, want_levels);
    // each label has its own position (column 0) before the columns asked for
    ASSERT_EQ(read_columns.size(), levels.size() + columns.size());
    read_columns.erase(read_columns.begin(), read_columns.begin() + std::ptrdiff_t(levels.size()));
    EXPECT_EQ(read_columns, want_columns);
}

// Definition and declaration records: a name up to 128 bytes of ASCII
// without escapes takes one write, any other the general path; the record's
// bytes are the same either way (names, levels, storage classes, scopes).
TEST_F(Writers, DefineRecordsAtTheNameLengthOfTheirOneWrite)
{
    struct row {
        std::string name;
        int definition, level, storage, scope;
    };
    const std::vector<row> rows = {
        {"", 1, 0, 0, 0},   {"v", 1, 0, 0, 0},  {"v", 0, 0, 1, 0},   {std::string(128, 'n'), 1, 1, 2, 0},
        {std::string(129, 'n'), 1, 1, 2, 0},      {"a<b", 0, 2, 3, 0}, {"caf\xc3\xa9", 1, 0, 5, 7},
        {"w", 1, -3, 0, -12},
    };
    for (const row &r : rows)
        xob_define(r.name.c_str(), r.definition, r.level, r.storage, nullptr, nullptr, r.scope);
    xob_define(nullptr, 1, 0, 0, nullptr, nullptr, 0);
    const std::string out = close();
    std::string error;
    auto found = elements(out, &error);
    ASSERT_EQ(error, "");
    std::vector<std::string> names;
    for (const auto &e : found)
        if (e.at("<") == "define" || e.at("<") == "declare")
            names.push_back(e.at("<") + " " + e.at("name") + " " + e.at("level") + " " + e.at("storageclass") +
                            (e.count("scope") ? " " + e.at("scope") : std::string()));
    ASSERT_EQ(names.size(), rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(names[i].substr(0, names[i].find(' ')), rows[i].definition ? "define" : "declare") << i;
        EXPECT_NE(names[i].find(" " + rows[i].name + " " + std::to_string(rows[i].level) + " "), std::string::npos)
            << names[i];
    }
    // the general path's bytes for the names it takes, the one write's for the others: the same layout
    EXPECT_NE(out.find("<define name = \"v\" level =\"0\" storageclass =\""), std::string::npos) << out;
    EXPECT_NE(out.find("<define name = \"" + std::string(129, 'n') + "\" level =\"1\" storageclass =\""),
              std::string::npos);
    EXPECT_NE(out.find("<declare name = \"a&lt;b\" level =\"2\" storageclass =\""), std::string::npos) << out;
    EXPECT_NE(out.find("\" scope=\"-12\" scopepath=\""), std::string::npos) << out;
    EXPECT_NE(out.find("\" scope=\"7\" scopepath=\""), std::string::npos) << out;
}

TEST_F(Writers, NothingWhileTheFileIsClosed)
{
    close();
    // none of these may write or fail once the stream is gone
    xob_macro("M", nullptr, nullptr, -1, nullptr);
    xob_macro_use("M");
    xob_label("l", nullptr, 0);
    xob_function_declaration("f", 0, nullptr);
    note_macro_use("M");
    EXPECT_EQ(xob_stream(), nullptr);
}

TEST(NameServices, IncludeNameSpecialCharacters)
{
    struct row {
        const char *text;
        int want;
    };
    const row rows[] = {
        {"dir/sub/file.h", 0}, {"a\\b.h", 1}, {"a\"b.h", 1}, {"a'b.h", 1}, {"dir//file.h", 1},
        {"dir/*x*/file.h", 1}, {"ends/", 0}, {"", 0}, {nullptr, 0}, {"/abs/path.h", 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(include_name_has_special_chars(r.text), r.want) << (r.text ? r.text : "(none)");
}

// The type code of each file-scope variable's type, by name.
class type_code_hooks : public checker_hooks {
public:
    std::map<std::string, std::pair<int, std::string>> codes;
    void declaration(fe_decl d) override
    {
        if (fe_decl_kind_of(d) != fe_dk_variable)
            return;
        std::string ind;
        int code = xob_type_code(fe_decl_type(d), &ind);
        codes[fe_decl_name(d)] = {code, ind};
    }
};

struct code_row {
    const char *declaration;
    const char *name;
    int code;
    const char *indirection;
};

void check_codes(const std::vector<code_row> &rows, bool cplusplus)
{
    temp_dir dir;
    std::string source = "typedef int BOOL;\ntypedef BOOL BOOL2;\ntypedef int INT_T;\n";
    for (const code_row &r : rows)
        source += std::string(r.declaration) + "\n";
    dir.write("def.h", "");
    dir.write(cplusplus ? "t.cpp" : "t.c", source);
    fe_settings settings;
    settings.cplusplus = cplusplus;
    settings.gnu_mode = true;
    settings.preincludes = {dir.file("def.h")};
    settings.primary_source = dir.file(cplusplus ? "t.cpp" : "t.c");
    add_boolean_type_name("BOOL");
    type_code_hooks hooks;
    testing::internal::CaptureStdout();
    fe_compile_translation_unit(settings, hooks);
    testing::internal::GetCapturedStdout();
    clear_boolean_type_names();
    for (const code_row &r : rows) {
        auto it = hooks.codes.find(r.name);
        ASSERT_NE(it, hooks.codes.end()) << r.declaration;
        EXPECT_EQ(it->second.first, r.code) << r.declaration;
        EXPECT_EQ(it->second.second, r.indirection) << r.declaration;
    }
    fe_terminate();
}

TEST(TypeCodes, EveryKindOfCType)
{
    check_codes(
        {
            {"char c;", "c", -5, ""},
            {"signed char sc;", "sc", -6, ""},
            {"unsigned char uc;", "uc", -7, ""},
            {"short s;", "s", -8, ""},
            {"unsigned short us;", "us", -9, ""},
            {"int i;", "i", -10, ""},
            {"unsigned u;", "u", -11, ""},
            {"long l;", "l", -12, ""},
            {"unsigned long ul;", "ul", -13, ""},
            {"long long ll;", "ll", -14, ""},
            {"unsigned long long ull;", "ull", -15, ""},
            // wider than long long: no code of its own, not float's nor double's
            {"__int128 i128;", "i128", 0, ""},
            {"unsigned __int128 u128;", "u128", 0, ""},
            {"float f;", "f", -16, ""},
            {"double d;", "d", -17, ""},
            {"long double ld;", "ld", -18, ""},
            // not the codes of the imaginary and complex types
            {"__float128 f128;", "f128", 0, ""},
            {"_Complex double cd;", "cd", -20, ""},
            {"_Bool b;", "b", -21, ""},
            {"BOOL bb;", "bb", -21, ""},
            {"BOOL2 bb2;", "bb2", -21, ""},
            {"INT_T it;", "it", -10, ""},
            {"void *vp;", "vp", -22, "*"},
            {"enum e { E0 } ev;", "ev", -4, ""},
            {"struct s { int m; } sv;", "sv", -1, ""},
            {"union un { int m; } unv;", "unv", -2, ""},
            {"struct s **spp;", "spp", -1, "**"},
            {"char *cpa[2];", "cpa", -5, "[*"},
            {"int (*fnp)(void);", "fnp", 0, "*"},
            {"const volatile int cvi;", "cvi", -10, ""},
        },
        false);
}

TEST(TypeCodes, CxxKinds)
{
    check_codes(
        {
            {"bool b;", "b", -21, ""},
            {"wchar_t w;", "w", -10, ""},
            {"char16_t c16;", "c16", -9, ""},
            {"char32_t c32;", "c32", -11, ""},
            {"class k { int m; } kv;", "kv", -3, ""},
            {"int &ir = *(int *)0;", "ir", -10, "*"},
            {"decltype(nullptr) np;", "np", 0, ""},
        },
        true);
}

} // namespace
