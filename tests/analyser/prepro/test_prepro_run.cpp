// End-to-end tests of the analyser's preprocessor through the prepro_run
// test command: input texts against their preprocessed text, messages and
// exit status.
#include "run_program.h"

#include <gtest/gtest.h>

#include <glob.h>
#include <sys/stat.h>

#include <sstream>

namespace {

struct pp_result {
    int status = -1;
    std::string out;                    // the output as written
    std::string text;                   // the significant lines of the output
    std::string messages;               // message lines without the end-of-run line
};

std::string replace_all(std::string s, const std::string &from, const std::string &to)
{
    if (from.empty())
        return s;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Lines with their trailing blanks removed; empty lines and line markers left out.
std::string significant(const std::string &out)
{
    std::istringstream in(out);
    std::string line, result;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line.rfind("#line ", 0) == 0)
            continue;
        result += line + "\n";
    }
    return result;
}

std::string message_lines(const std::string &err)
{
    std::istringstream in(err);
    std::string line, result;
    while (std::getline(in, line)) {
        if (line.find("-ENDNOENWR,") != std::string::npos || line.find("-ENDNOEWAR,") != std::string::npos ||
            line.find("-ENDERRNWR,") != std::string::npos || line.find("-ENDERRWAR,") != std::string::npos)
            continue;
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        result += line + "\n";
    }
    return result;
}

// Runs prepro_run in dir (the temporary folder shows as "$T").
pp_result run_in(const temp_dir &dir, std::vector<std::string> args, std::map<std::string, std::string> env = {})
{
    program_run run;
    run.program = PREPRO_RUN;
    run.args = std::move(args);
    run.env = std::move(env);
    run.env.emplace("RAREZIZED", stage_dir());
    run.env.emplace("LANG", "C");
    run.env.emplace("LC_ALL", "\x01unset");
    run.env.emplace("XVSTGT", "\x01unset");
    run.env.emplace("XVLTGT", "\x01unset");
    run.env.emplace("XVW_ADD_USR_INCLUDE", "\x01unset");
    run.cwd = dir.path();
    const program_result r = run_program(run);
    pp_result p;
    p.status = r.status;
    p.out = replace_all(r.out, dir.path(), "$T");
    p.text = significant(p.out);
    p.messages = replace_all(message_lines(r.err), dir.path(), "$T");
    return p;
}

// Preprocesses one text, given as the text itself (named t.c).
pp_result run_text(const std::string &text, std::vector<std::string> args = {})
{
    temp_dir dir;
    dir.write("t.c", text);
    args.push_back("-text=t.c");
    return run_in(dir, args);
}

// Preprocesses many texts in one run of prepro_run, each from a file of its
// own (t0.c, t1.c, ...) by its own call, as the compiler preprocesses one
// interface file after another: the macros one text defines stay defined for
// the texts after it. The outputs, one per text (their significant lines in
// `text`), and the run's messages and status in the first.
std::vector<pp_result> run_texts(const std::vector<std::string> &texts)
{
    temp_dir dir;
    std::vector<std::string> args = {"-mark"};
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string name = "t" + std::to_string(i) + ".c";
        dir.write(name, texts[i]);
        args.push_back("-text=" + name);
    }
    const pp_result run = run_in(dir, args);
    std::vector<pp_result> out(texts.size());
    if (!out.empty()) {
        out[0].status = run.status;
        out[0].messages = run.messages;
    }
    // the output between one "#input" line and the next is the named text's
    std::istringstream in(run.out);
    std::string line;
    pp_result *current = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("#input -text=t", 0) == 0) {
            const size_t i = std::stoul(line.substr(14));
            current = i < out.size() ? &out[i] : nullptr;
            continue;
        }
        if (current)
            current->out += line + "\n";
    }
    for (pp_result &r : out)
        r.text = significant(r.out);
    return out;
}

struct text_case {
    const char *what;
    const char *input;
    std::vector<std::string> args;
    const char *text;      // significant output lines
    const char *messages;  // message lines
    int status;
};

void check_cases(const std::vector<text_case> &cases)
{
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.what);
        const pp_result r = run_text(c.input, c.args);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.messages, c.messages);
        EXPECT_EQ(r.status, c.status);
    }
}

} // namespace

TEST(PreproMacros, ObjectAndFunctionLikeWithOperators)
{
    check_cases({
        {"object-like", "#define A 1\nA;\n", {}, "1 ;\n", "", 0},
        {"function-like", "#define A 1\n#define F(x) (x+A)\nF(2)\n", {}, "(2+1 )\n", "", 0},
        {"variadic anonymous", "#define V(...) f(__VA_ARGS__)\nV(1,2)\n", {}, "f(1,2)\n", "", 0},
        {"variadic named", "#define W(a, r...) g(a, r)\nW(1,2,3)\n", {}, "g(1, 2,3)\n", "", 0},
        {"stringizing", "#define S(x) #x\nS(a  \"b\\c\")\n", {}, "\"a \\\"b\\\\c\\\"\"\n", "", 0},
        {"charizing", "#define C(x) #@x\nC(z)\n", {}, "'z'\n", "", 0},
        {"pasting", "#define P(a,b) a##b\nP(x,y) P(1, 2)\n", {}, "xy  12\n", "", 0},
        {"pasting keeps the operands unexpanded", "#define x 9\n#define P(a,b) a ## b\nP(x,y)\n", {}, "xy\n", "", 0},
        {"arguments are expanded first", "#define A 7\n#define F(x) [x]\nF(A)\n", {}, "[7 ]\n", "", 0},
        {"bracket macro", "#define IDX[i] t[i]\nIDX[3] IDX(4)\n", {}, "t[3]  t[4]\n", "", 0},
        {"function-like name without a call", "#define F(x) x\nF [1] F\n", {}, "F [1] F\n", "", 0},
        {"call spread over lines", "#define F(a,b) a+b\nF(1,\n2)\nz\n", {}, "1+\n2\nz\n", "", 0},
        {"self reference stops", "#define foo foo+1\nfoo\n#define f(x) f(x)*2\nf(f(1))\n", {},
         "foo+1\nf(f(1)*2 )*2\n", "", 0},
        {"no expansion inside literals", "#define A 1\n\"A\" 'A'\n", {}, "\"A\" 'A'\n", "", 0},
        {"numbers are not names", "#define e1 x\n1e1 0x1e1 1..5\n", {}, "1e1 0x1e1 1..5\n", "", 0},
        {"same body with other blanks", "#define A  1 \n#define A 1\nA\n", {}, "1\n", "", 0},
        {"redefinition with another body", "#define A 1\n#define A 2\nA\n", {}, "2\n",
         "Veldra-W-IDENREDEF,  [t.c:2] Warning: A redefined\n", 3},
        {"option definitions", "N M E.\n", {"-DN", "-DM=4", "-DE="}, "1  4   .\n", "", 0},
        {"malformed option", "N\n", {"-DN+1"}, "N\n", "Veldra-W-MALFOROPT,  [*Initialization*:1] Malformed option -DN+1\n", 3},
        {"special names", "__LINE__ __FILE__ __STDC__ __INCLUDE_LEVEL__\n", {}, "1 \"t.c\" 0 0\n", "", 0},
        {"undefining a special name", "#undef __LINE__\n__LINE__\n", {}, "__LINE__\n",
         "Veldra-W-UNDEFININ,  [t.c:1] Undefining __LINE__\n", 3},
        {"undef", "#define A 1\n#undef A\nA\n", {}, "A\n", "", 0},
        {"too many arguments", "#define F(x) x\nF(1,2)\n", {}, "1\n",
         "Veldra-W-TOMANYARG,  [t.c:2] Too many args to macro F\n", 3},
        {"too few arguments", "#define F(x,y) x y\nF(1)\n", {}, "1\n",
         "Veldra-W-NBARGMACR,  [t.c:2] Bad number of arg(s) to macro F\n", 3},
        {"unterminated call", "#define F(x) x\nF(1\n", {}, "1\n",
         "Veldra-W-ERRINLINE,  [t.c:3] Error in line: unterminated macro call\n", 3},
        {"invalid names", "#define 1x 2\n#define defined 3\n", {}, "",
         "Veldra-W-INVAMACRO,  [t.c:1] invalid macro name 1x\n"
         "Veldra-W-INVDEFINE,  [t.c:2] Impossible defining `defined' as a macro\n"
         "Veldra-W-UNDEFININ,  [*undef*:1] Undefining defined\n", 3},
        {"stray # operator", "#define F(x) #y\n", {}, "",
         "Veldra-W-OPERMACRO,  [t.c:1] `#' operator should be followed by a macro argument name:\n", 3},
        {"unterminated parameter list", "#define F(x\nF\n", {}, "F\n",
         "Veldra-W-UNTPARDEF,  [t.c:1] Unterminated parameter list in `#define' directive:\n", 3},
    });
}

// A macro is found by the text, by #ifdef, by defined and after #undef,
// whatever the length of its name (names are hashed in more than one place).
TEST(PreproMacros, NamesOfEveryLengthAreFound)
{
    for (size_t n = 1; n <= 13; ++n) {
        SCOPED_TRACE(n);
        std::string name;
        for (size_t i = 0; i < n; ++i)
            name += char("Zy_9Qx$b"[i % 8]);
        const std::string text = "#define " + name + " v\n" + name + "\n#ifdef " + name + "\nd\n#endif\n#if defined " +
                                 name + "\ne\n#endif\n#undef " + name + "\n" + name + "\n#ifndef " + name + "\nu\n#endif\n";
        const pp_result r = run_text(text);
        EXPECT_EQ(r.text, "v\nd\ne\n" + name + "\nu\n");
        EXPECT_EQ(r.messages, "");
    }
}

// Thousands of macros, past each doubling of the macro table's chains:
// each is found, undefined and redefined as with a few, names that differ
// in their first characters only behind a long common tail included.
TEST(PreproMacros, ManyMacrosThroughEveryGrowthOfTheTable)
{
    constexpr int count = 20000;
    const auto name = [](int i) { return "P" + std::to_string(i) + "_behind_a_tail_every_name_shares"; };
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "#define " + name(i) + " " + std::to_string(i) + "\n";
    for (int i = 1; i < count; i += 2)
        text += "#undef " + name(i) + "\n";
    text += "#define " + name(0) + " 0\n#define " + name(2) + " two\n";
    std::string expected;
    for (int i : {0, 1, 2, 3, 4095, 4096, 8191, 8192, 16383, 16384, 19998, 19999}) {
        text += name(i) + "\n";
        expected += i == 2 ? "two\n" : i % 2 ? name(i) + "\n" : std::to_string(i) + "\n";
    }
    text += "#if defined(" + name(19998) + ") && !defined " + name(19999) + "\nyes\n#endif\n";
    expected += "yes\n";
    const pp_result r = run_text(text);
    EXPECT_EQ(r.text, expected);
    EXPECT_NE(r.messages.find("P2_behind_a_tail_every_name_shares"), std::string::npos) << r.messages;
    EXPECT_EQ(r.messages.find("P0_behind"), std::string::npos) << r.messages;
}

// Pieces of output of every length up to past the short-copy sizes (1-3,
// 4-7, 8-16, longer), each character different, come out whole: a name
// that is no macro, a macro's body, and both inside a line.
TEST(PreproMacros, OutputPiecesOfEveryLengthAreWrittenWhole)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    for (size_t n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        const std::string body = letters.substr(0, n);
        const std::string plain = "_" + letters.substr(40 - n + 1 > 39 ? 39 : 40 - n, n) + "_";
        const pp_result r = run_text("#define M " + body + "\nM\n" + plain + "\n(" + plain + ")-M-\n");
        // (a blank after an expansion keeps it apart from the '-' after it)
        EXPECT_EQ(r.text, body + "\n" + plain + "\n(" + plain + ")-" + body + " -\n");
        EXPECT_EQ(r.messages, "");
    }
}

// Each parameter used twice, its argument a macro: up to 16 arguments the
// record of the expanded ones is kept in place, beyond that apart.
TEST(PreproMacros, ArgumentsExpandedOnceEachAtEveryCount)
{
    for (const int n : {1, 16, 17, 40}) {
        SCOPED_TRACE(n);
        std::string params, body, args, expected;
        for (int i = 0; i < n; ++i) {
            const std::string p = "a" + std::to_string(i);
            params += (i ? "," : "") + p;
            body += (i ? " " : "") + p + " " + p;
            args += (i ? "," : "") + std::string("V") + char('0' + i % 3);
            static const char *const values[] = {"x", "(y)", "z z"};
            expected += (i ? "  " : "") + std::string(values[i % 3]) + "  " + values[i % 3];
        }
        const pp_result r = run_text("#define V0 x\n#define V1 (y)\n#define V2 z z\n#define F(" + params + ") " + body +
                                     "\nF(" + args + ")\n");
        EXPECT_EQ(r.text, expected + "\n");
        EXPECT_EQ(r.messages, "");
    }
}

TEST(PreproMacros, TraditionalSelfReferenceHitsTheStackLimit)
{
    const pp_result r = run_text("#define X X\nX\n", {"-traditional"});
    EXPECT_EQ(r.messages, "Veldra-F-NBRECURSI,  [t.c:2] There are too many macro or include recursions\n");
    EXPECT_EQ(r.status, 7);
}

TEST(PreproMacros, DeepArgumentNestingGivesAClearMessage)
{
    std::string deep = "#define F(x) (x)\n";
    for (int i = 0; i < 2500; ++i)
        deep += "F(";
    deep += "1";
    deep += std::string(2500, ')') + "\n";
    const pp_result r = run_text(deep);
    EXPECT_EQ(r.messages, "Veldra-F-NBRECURSI,  [t.c:2] There are too many macro or include recursions\n");
    EXPECT_EQ(r.status, 7);

    std::string fine = "#define F(x) (x)\n";
    for (int i = 0; i < 300; ++i)
        fine += "F(";
    fine += "1" + std::string(300, ')') + "\n";
    const pp_result ok = run_text(fine);
    EXPECT_EQ(ok.messages, "");
    EXPECT_EQ(ok.status, 0);
    EXPECT_NE(ok.text.find("(((1) ) )"), std::string::npos);
}

TEST(PreproIf, ExpressionsAndTheirMessages)
{
    check_cases({
        {"precedence", "#if 1 + 2 * 3 == 7\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"right-grouping conditional", "#if (1 ? 2 : 3 ? 4 : 5) == 2\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"64-bit values", "#if 0x100000000\nbig\n#endif\n#if 0x100000000 >> 32 == 1\nshift\n#endif\n", {},
         "big\nshift\n", "", 0},
        {"unsigned compare", "#if -1 < 0u\nsigned\n#else\nunsigned\n#endif\n", {}, "unsigned\n", "", 0},
        {"division by zero", "#if 1/0\nyes\n#endif\n", {}, "yes\n",
         "Veldra-W-DIVISZERO,  [t.c:1] Division by zero in #if\n", 3},
        {"most negative over -1", "#if (-9223372036854775807 - 1) / -1 < 0\nwrapped\n#endif\n", {}, "wrapped\n", "", 0},
        {"empty expression", "#if\nyes\n#endif\nz\n", {}, "z\n",
         "Veldra-W-EMPTYEXPR,  [t.c:1] Empty #if expression\n", 3},
        {"floating number", "#if 1.0\nyes\n#endif\n", {}, "", "Veldra-W-EXPERRONE,  [t.c:1] Bad expression:  1.0\n", 3},
        {"two numbers", "#if 1 2\nyes\n#endif\n", {}, "", "Veldra-W-EXPERRONE,  [t.c:1] Bad expression:  1 2\n", 3},
        {"sizeof defaults", "#if sizeof(int) == 4 && sizeof(char) == 1 && sizeof(long long) == 8\nyes\n#endif\n", {},
         "yes\n", "", 0},
        {"sizeof as written", "#if sizeof( int) == 0\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"defined forms", "#define A\n#if defined A && defined(A) && !defined B\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"undefined names count 0", "#if UNKNOWN\nno\n#else\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"macros expand", "#define N 3\n#if N * 2 == 6\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"character constants", "#if 'a' == 97 && '\\377' < 0 && 'ab' == 'ab' && 'ab' != 'ac'\nyes\n#endif\n", {},
         "yes\n", "", 0},
        {"unsigned char", "#define __CHAR_UNSIGNED__\n#if '\\377' == 255\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"wide character constants", "#if L'\\0' == 0 && L'a' == 97 && L'\\377' == 255 && L'x' == 'x'\nyes\n#endif\n", {},
         "yes\n", "", 0},
        {"a name beginning with L", "#define Lx 2\n#if Lx == 2 && L == 0\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"elif chain", "#if 0\na\n#elif 1\nb\n#elif 1/0\nc\n#else\nd\n#endif\n", {}, "b\n", "", 0},
        {"nested skipped", "#if 0\n#ifdef X\nx\n#else\ny\n#endif\n#else\nz\n#endif\n", {}, "z\n", "", 0},
    });
}

// Every operator and kind of token of the expression reader, each in a
// group it decides, and the texts it refuses.
TEST(PreproIf, EveryOperatorAndToken)
{
    check_cases({
        {"or", "#if 0 || 2\nyes\n#endif\n#if 0 || 0\nno\n#endif\n", {}, "yes\n", "", 0},
        {"and", "#if 1 && 2\nyes\n#endif\n#if 1 && 0\nno\n#endif\n", {}, "yes\n", "", 0},
        {"bit or, xor, and", "#if (1 | 2) == 3 && (3 ^ 1) == 2 && (6 & 3) == 2\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"equal, not equal", "#if 2 == 2 && 2 != 3 && !(2 != 2) && !(2 == 3)\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"orderings", "#if 2 <= 2 && 3 >= 3 && 1 < 2 && 2 > 1 && !(2 < 2) && !(2 > 2) && !(3 <= 2) && !(2 >= 3)\n"
                      "yes\n#endif\n", {}, "yes\n", "", 0},
        {"shifts", "#if (1 << 4) == 16 && (16 >> 2) == 4\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"arithmetic", "#if 7 % 4 + 6 / 2 - 2 * 1 == 4\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"unary", "#if -1 + +2 == 1 && ~0 == -1 && !0\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"comma and brackets", "#if (0, 1)\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"lone digits", "#if 9\na\n#endif\n#if 0\nb\n#endif\n#if \t1 \t\nc\n#endif\n#if 1a\nd\n#endif\n", {}, "a\nc\n",
         "Veldra-W-EXPERRONE,  [t.c:10] Bad expression:  1a\n", 3},
        {"tabs are blanks", "#if\t1 ==\t1\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"names with underscores, digits and dollars", "#if _a1 == 0 && $x == 0 && a$1 == 0\nyes\n#endif\n", {},
         "yes\n", "", 0},
        {"number forms", "#if 0x1F == 31 && 017 == 15 && 10UL == 10 && 0XaB == 171 && 5u - 6 > 0\nyes\n#endif\n",
         {}, "yes\n", "", 0},
        {"letters in a number", "#if 12ab\nyes\n#endif\n", {}, "",
         "Veldra-W-EXPERRONE,  [t.c:1] Bad expression:  12ab\n", 3},
        {"string", "#if \"a\"\nyes\n#endif\n", {}, "", "Veldra-W-EXPERRONE,  [t.c:1] Bad expression:  \"\n", 3},
        {"a character that is no token", "#if 1 ` 2\nyes\n#endif\n", {}, "",
         "Veldra-W-EXPERRONE,  [t.c:1] Bad expression:  1 `\n", 3},
        {"a byte above ASCII", "#if 1 \xe9 2\nyes\n#endif\n", {}, "",
         "Veldra-W-EXPERRONE,  [t.c:1] Bad expression:  1 \xef\xbf\xbd\n", 3},
        {"an operator of no expression", "#if 1 @ 2\nyes\n#endif\n", {}, "",
         "Veldra-W-EXPERRONE,  [t.c:1] Bad expression:  1 @\n", 3},
        {"only blanks", "#if  \t \nyes\n#endif\nz\n", {}, "z\n", "Veldra-W-EMPTYEXPR,  [t.c:1] Empty #if expression\n",
         3},
    });
}

// #machine(NAME) asks whether NAME is defined and #lint(on) is 0, wherever
// they stand in the condition's text and however often; a lone '#' is no
// operator.
TEST(PreproIf, MachineAndLintForms)
{
    check_cases({
        {"machine", "#define X\n#if #machine(X) && #machine( Y ) == 0 && !#machine(Z)\nyes\n#endif\n", {}, "yes\n", "",
         0},
        {"lint", "#if #lint(on)\nno\n#else\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"lint twice", "#if !#lint(on) && !#lint(on)\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"lone hash", "#if 1 # 2\nyes\n#endif\n", {}, "", "Veldra-W-EXPERRONE,  [t.c:1] Bad expression:  1 #\n", 3},
    });
}

TEST(PreproIf, SizeofPragmaChangesTheDefault)
{
    temp_dir dir;
    dir.write("a.c", "#pragma orlim sizeof int 16\n");
    dir.write("b.c", "#if sizeof(int) == 2\nsixteen\n#endif\n");
    const pp_result r = run_in(dir, {"-apply", "-text=a.c", "-text=b.c"});
    EXPECT_EQ(r.text, "#pragma orlim sizeof int 16\nsixteen\n");
    EXPECT_EQ(r.status, 0);
}

TEST(PreproLexical, GraphsCommentsAndContinuations)
{
    check_cases({
        {"trigraphs", "a?\?!b\n?\?\?=\n?\?=define X 1\nX\n", {}, "a|b\n?#\n1\n", "", 0},
        {"digraphs", "x<:1:> <%%>\n%:define Y 2\nY\n", {}, "x[1] {}\n2\n", "", 0},
        {"digraphs are tokens", "\"<:\" '<%' /* <: */ <:\n", {}, "\"<:\" '<%'   [\n", "", 0},
        // each pair alone in its text, at the start of the text and after text
        {"digraph <: alone", "a<:1]\n", {}, "a[1]\n", "", 0},
        {"digraph :> alone", "a[1:>\n", {}, "a[1]\n", "", 0},
        {"digraph :> first", ":> x\n", {}, "] x\n", "", 0},
        {"digraph <% alone", "s <% int i; }\n", {}, "s { int i; }\n", "", 0},
        {"digraph %> alone", "s { int i; %>\n", {}, "s { int i; }\n", "", 0},
        {"digraph %> first", "%>\n", {}, "}\n", "", 0},
        {"digraph %: alone", "%:define Z 3\nZ\n", {}, "3\n", "", 0},
        {"no pair", "a ? b : c % d < e <= f :: g %= h\n", {}, "a ? b : c % d < e <= f :: g %= h\n", "", 0},
        // both kinds in one text, either first
        {"a digraph, then a trigraph", "x<:1:>\n?\?=define Z 3\nZ ?\?( <%\n", {}, "x[1]\n3   [ {\n", "", 0},
        {"a trigraph, then a digraph", "?\?=define Z 3\nZ ?\?( <%\nx<:1:>\n", {}, "3   [ {\nx[1]\n", "", 0},
        {"continued comment opener", "x /\\\n* c */ y\n", {}, "x   y\n", "", 0},
        {"line comment", "a // b\nc\n", {}, "a\nc\n", "", 0},
        {"continued line", "#define A 1 \\\n + 2\nA\n", {}, "1 + 2\n", "", 0},
        {"unterminated comment", "a /* b\n", {}, "a\n", "Veldra-W-UNTERCOMM,  [t.c:2] unterminated comment\n", 3},
        {"unterminated character constant", "'a\nb\n", {}, "'a\nb\n",
         "Veldra-W-UNTERSTRI,  [t.c:1] A string or character constant unterminated\n", 3},
        {"GNU line marker and unknown directive", "# 12 \"gnu.c\"\n#define M m\n#ident M\n", {},
         "# 12 \"gnu.c\"\n#ident m\n", "", 0},
        {"line holding only #", "#\nx\n", {}, "x\n", "", 0},
    });
}

// Comments, directive texts and the lines of skipped groups are searched
// block by block for the characters that end them: with bodies of 0 to 40
// characters, the end falls at every place of a block, and so does the end
// of the text.
TEST(PreproLexical, EndsFoundAtEveryPlaceOfABlock)
{
    for (int n = 0; n <= 40; ++n) {
        SCOPED_TRACE(n);
        const std::string body(size_t(n), 'x');
        std::string text = "a /*" + body + "*/ b /*" + body + "*\n*/ c // " + body + "\n";
        text += "#define D" + std::to_string(n) + " d /* " + body + " */ \"" + body + "\" /\n";
        text += "#if 0\n" + body + " \"#endif\" /* #endif" + body + " */ '\\'' " + body + "\n#endif /*" + body + "*/\n";
        text += "D" + std::to_string(n) + " e\n";
        const pp_result r = run_text(text);
        EXPECT_EQ(r.text, "a   b\n c\nd   \"" + body + "\" /  e\n") << r.out;
        EXPECT_EQ(r.messages, "");
        // a text that ends inside a comment, at each place
        const pp_result open = run_text("f /*" + body);
        EXPECT_EQ(open.messages, "Veldra-W-UNTERCOMM,  [t.c:1] unterminated comment\n") << open.out;
    }
}

// Where a block comment ends: at the first star of its body that a '/'
// follows, continuations allowed between them; each line of the comment,
// continued or not, counts once (__LINE__ shows it), in the text, in a
// directive and in a skipped group.
TEST(PreproLexical, BlockCommentEndsAndLines)
{
    check_cases({
        {"empty", "a /**/ b\n__LINE__\n", {}, "a   b\n2\n", "", 0},
        {"the opener's star is not the body's", "a /*/ b */ c\n__LINE__\n", {}, "a   c\n2\n", "", 0},
        {"continuation between star and slash", "a /* x *\\\n/ b\n__LINE__\n", {}, "a   b\n3\n", "", 0},
        {"two continuations between star and slash", "a /* x *\\\n\\\n/ b\n__LINE__\n", {}, "a   b\n4\n", "", 0},
        {"continuation after a star that ends nothing", "a /* x *\\\ny */ b\n__LINE__\n", {}, "a\n b\n3\n", "", 0},
        {"continuation before the star", "a /* x \\\n*/ b\n__LINE__\n", {}, "a\n b\n3\n", "", 0},
        {"carriage-return continuation", "a /* x *\\\r\n/ b\n__LINE__\n", {}, "a   b\n3\n", "", 0},
        {"stars and slashes apart", "a /* ** ** \n ** / * */ b\n__LINE__\n", {}, "a\n b\n3\n", "", 0},
        {"the first end counts", "a /* x */ */ b\n__LINE__\n", {}, "a   */ b\n2\n", "", 0},
        {"the opener's star before a continuation", "a /*\\\n/ b */ c\n__LINE__\n", {}, "a\n c\n3\n", "", 0},
        {"line comment inside", "a /* x // y */ b\n__LINE__\n", {}, "a   b\n2\n", "", 0},
        {"unterminated after a continued star", "a /* x *\\\n", {}, "a\n",
         "Veldra-W-UNTERCOMM,  [t.c:2] unterminated comment\n", 3},
        {"in a directive", "#define X 1 /* c *\\\n/ 2\nX __LINE__\n", {}, "1   2  3\n", "", 0},
        {"directive after a comment in a skipped group", "#if 0\n/* *\\\n/ #endif */\n#endif\nz __LINE__\n", {},
         "z 5\n", "Veldra-W-UNBAENDIF,  [t.c:4] unbalanced endif\n", 3},
        {"continued star, then a line", "/* *\\\ny\n*/ __LINE__\n", {}, " 3\n", "", 0},
        {"continued star in a skipped group", "#if 0\n/* *\\\ny */\n#endif\n__LINE__\n", {}, "5\n", "", 0},
        {"continuations around a star and a blank", "a /* \\\n\\\n* \\\n/ b */ __LINE__\n", {}, "a\n 4\n", "", 0},
        {"double star, continuation, slash", "a /**\\\n/ b __LINE__\n", {}, "a   b 2\n", "", 0},
    });
}

// The search for trigraph and digraph pairs reads the text in blocks of up
// to 32 bytes: a pair, a lone ':' and the end of the text fall at every
// place of a block.
// Every text is preprocessed by a call of its own, from a buffer of its own,
// so the places fall in a block as in a run of one text; the texts share
// one run of prepro_run (each trigraph text defines a name of its own).
TEST(PreproLexical, GraphsFoundAtEveryPlaceOfABlock)
{
    std::vector<std::string> texts, expected;
    for (int n = 0; n <= 70; ++n) {
        const std::string body(size_t(n), 'x');
        const std::string name = "T" + std::to_string(n);
        for (const auto &[text, text_out] : std::vector<std::pair<std::string, std::string>>{
                 {body + "<:1]\n", body + "[1]\n"},
                 {body + " a:>\n", body + " a]\n"},
                 {body + " b ? c : d\n", body + " b ? c : d\n"},
                 {body + " e\n?\?=define " + name + " 1\n" + name + "\n", body + " e\n1\n"},
                 {body + " f\n", body + " f\n"}}) {
            texts.push_back(text);
            expected.push_back(text_out);
        }
    }
    const std::vector<pp_result> r = run_texts(texts);
    ASSERT_EQ(r.size(), texts.size());
    EXPECT_EQ(r[0].status, 0);
    EXPECT_EQ(r[0].messages, "");
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(r[i].text, expected[i]) << "text " << i << " (after " << i / 5 << " x):\n"
                                          << texts[i] << r[i].out;
}

TEST(PreproLexical, CommentKeepsLinesAndMarkersFollowLines)
{
    EXPECT_EQ(run_text("a /* one\ntwo\nthree */ b\n").out, "a  \n\n b\n");
    // a #line names the following lines at once
    const pp_result r = run_text("#line 40 \"x.c\"\n__LINE__ __FILE__\n#line 7\n__LINE__\n");
    EXPECT_EQ(r.out, "#line 40 \"x.c\"\n40 \"x.c\"\n\n42\n");
    // the lines of a false group are kept: up to 7 by line ends, more by a
    // marker
    EXPECT_EQ(run_text("#if 0\n1\n2\n#endif\nx\n").out, "\n\n\n\nx\n");
    EXPECT_EQ(run_text("#if 0\n1\n2\n3\n4\n5\n6\n#endif\nx\n").out, "\n\n\n\n\n\n\n\nx\n");
    EXPECT_EQ(run_text("#if 0\n1\n2\n3\n4\n5\n6\n7\n#endif\nx\n").out, "#line 9 \"t.c\"\n\nx\n");
}

TEST(PreproDirectives, ConditionalsAndMessages)
{
    check_cases({
        {"lone endif", "#endif\nx\n", {}, "x\n", "Veldra-W-UNBAENDIF,  [t.c:1] unbalanced endif\n", 3},
        {"lone else", "#else\n", {}, "", "Veldra-W-NOCONDITI,  [t.c:1] #else directive not within conditional\n", 3},
        {"unclosed if", "x\n#if 1\ny\n", {}, "x\ny\n", "Veldra-W-UNTERCOND,  [t.c:2] unterminated #if conditional\n", 3},
        {"else after else", "#if 0\n#else\n#else\n#endif\n", {}, "",
         "Veldra-W-ELIFAELSE,  [t.c:3]  #else after else\nVeldra-I-MATCHLINE,  [t.c:3] Matches line  1\n", 3},
        {"ifdef without argument", "#ifdef\nx\n#endif\n", {}, "", "Veldra-W-NOARGUMEN,  [t.c:1] #ifdef with no argument\n", 3},
        {"ifndef with extra text", "#ifndef A B\nx\n#endif\n", {}, "x\n",
         "Veldra-W-INVALIEND,  [t.c:1] Bad end of line after #ifndef argument\n", 3},
        {"ifndef with punctuation", "#ifndef (X)\nx\n#endif\n", {}, "x\n",
         "Veldra-W-ARGPUNCTU,  [t.c:1] #ifndef argument starts with punctuation\n", 3},
        {"error is an error", "#error stop here\nafter\n", {}, "#error stop here\nafter\n",
         "Veldra-E-WARNERR,  [t.c:1] #error stop here\n", 5},
        {"warning", "#warning careful\n", {}, "#warning careful\n", "Veldra-W-WARNERR,  [t.c:1] #warning careful\n", 3},
        {"missing include", "#include \"nothere.h\"\nz\n", {}, "",
         "Veldra-F-IMPOUVFIC,  [t.c:1] Cannot open the file nothere.h\n", 7},
        {"include without a name", "#define H 3\n#include H\n", {}, "",
         "Veldra-W-ERINCLUDE,  [t.c:2] #include expects a filename:\n", 3},
    });
}

// Every directive name is known by its whole name: a name one letter off,
// shorter or longer (of the same length and first letter as a known one)
// is copied as text, and is no conditional inside a skipped group.
TEST(PreproDirectives, EveryDirectiveNameAndItsNearMisses)
{
    check_cases({
        {"define", "#define X 1\nX\n", {}, "1\n", "", 0},
        {"undef", "#define X 1\n#undef X\nX\n", {}, "X\n", "", 0},
        {"if, elif, else, endif", "#if 0\n#elif 1\nx\n#else\ny\n#endif\n", {}, "x\n", "", 0},
        {"ifdef", "#define X\n#ifdef X\nx\n#endif\n#ifdef Y\ny\n#endif\n", {}, "x\n", "", 0},
        {"ifndef", "#ifndef X\nx\n#endif\n", {}, "x\n", "", 0},
        {"include", "#include \"u.h\"\n", {}, "", "Veldra-F-IMPOUVFIC,  [t.c:1] Cannot open the file u.h\n", 7},
        {"include_next", "#include_next \"u.h\"\n", {}, "", "Veldra-F-IMPOUVFIC,  [t.c:1] Cannot open the file u.h\n",
         7},
        {"pragma", "#pragma orlim\n", {}, "", "Veldra-W-PRAGMAINC,  [t.c:1] UnknownUnit Testing pragma:\n", 3},
        {"warning", "#warning w\n", {}, "#warning w\n", "Veldra-W-WARNERR,  [t.c:1] #warning w\n", 3},
        {"error", "#error e\n", {}, "#error e\n", "Veldra-E-WARNERR,  [t.c:1] #error e\n", 5},
        {"line", "#line 40 \"f.c\"\n__FILE__ __LINE__\n", {}, "\"f.c\" 40\n", "", 0},
        {"near misses as text",
         "#endix\n#ifdeg X\n#e\n#elsf\n#lin 5\n#include_nexts <a.h>\n#pragmb\n#errorx\n#define_ X\n#undefs X\n#iff 1\n"
         "#warnings\n",
         {}, "#endix\n#ifdeg X\n#e\n#elsf\n#lin 5\n#include_nexts <a.h>\n#pragmb\n#errorx\n#define_ X\n#undefs X\n"
         "#iff 1\n#warnings\n", "", 0},
        {"near misses in a skipped group", "#if 0\n#endix\n#ifdeg X\n#undeg\n#elsf\n#elis\n#ifndeff\n#iff\n#endif\nyes\n",
         {}, "yes\n", "", 0},
        {"directives after blanks that begin a line, text after a name",
         "a\n  #define Z 3\nZ\ny #define W 1\nW\n\t# define V 4\nV\n", {}, "a\n3\ny #define W 1\nW\n4\n", "", 0},
        {"a hash after other characters of the line", "  ( #define X 1\nX\n  a #define Y 2\nY\n", {},
         "  ( #define X 1\nX\n  a #define Y 2\nY\n", "", 0},
        // continuations before and inside the name
        {"split name", "#def\\\nine X 1\nX\n", {}, "1\n", "", 0},
        {"split twice after a split blank", "# \\\n def\\\ni\\\nne X 2\nX\n", {}, "2\n", "", 0},
        {"split names in a skipped group", "#if 0\n#if\\\ndef X\n#endif\nno\n#en\\\ndif\nyes\n", {}, "yes\n", "", 0},
        {"split name that is no directive", "#def\\\nines X\n", {}, "#defines X\n", "", 0},
        {"split else that ends a skipped group", "#if 0\n#else\\\n\nyes\n#endif\n", {}, "yes\n", "", 0},
        {"only a hash and a continuation", "#\\\n\nz\n", {}, "z\n", "", 0},
    });
}

TEST(PreproDirectives, Pragmas)
{
    check_cases({
        {"unknown orlim keyword", "#pragma orlim foo\nk\n", {}, "k\n",
         "Veldra-W-PRAGMAINC,  [t.c:1] UnknownUnit Testing pragma: foo\n", 3},
        {"once and foreign pragmas", "#pragma once\n#pragma pack(1)\nk\n", {}, "k\n", "", 0},
        {"sizeof passes through", "#pragma orlim siz (long) = 64\n", {}, "#pragma orlim siz (long) = 64\n", "", 0},
        {"type modifier", "#pragma orlim type_modifier far\n#pragma orlim type_modifier = far\n", {}, "",
         "Veldra-W-TYPMODINC,  [t.c:1] Incorrect type modifier\n", 3},
        {"empty include list", "#pragma orlim incl_std =\n", {}, "",
         "Veldra-W-SYNTAXERR,  [t.c:1] Syntax error: empty pragma orlim incl_std\n", 3},
        {"stop and start change no text", "#pragma orlim stop_analyse\na\n#pragma orlim start_analyse\nb\n", {},
         "a\nb\n", "", 0},
    });
}

TEST(PreproDirectives, PragmaAliasRunsItsDirectives)
{
    const pp_result r = run_text("#pragma orlim pragma \"my def\" = \"#define Z 5\"\n#pragma my  def\nZ\n");
    EXPECT_EQ(r.text, "5\n");
    EXPECT_EQ(r.messages, "");
}

TEST(PreproDirectives, IncludeDirectoriesPragma)
{
    temp_dir dir;
    mkdir(dir.file("b c").c_str(), 0700);
    mkdir(dir.file("a").c_str(), 0700);
    dir.write("b c/x.h", "from_bc\n");
    dir.write("t.c", "#pragma orlim incl_std = a, \"b c\"\n#include <x.h>\n");
    const pp_result r = run_in(dir, {"-text=t.c"});
    EXPECT_EQ(r.text, "from_bc\n");
    EXPECT_EQ(r.status, 0);
}

TEST(PreproInclude, SearchFollowsC)
{
    temp_dir dir;
    for (const char *d : {"sys", "sub", "d1", "d2", "d3", "work"})
        mkdir(dir.file(d).c_str(), 0700);
    dir.write("sys/b.h", "sys_b\n");
    dir.write("sub/a.h", "#include \"b.h\"\n");
    dir.write("sub/b.h", "sub_b\n");
    dir.write("work/c.h", "cwd_c\n");
    dir.write("sys/c.h", "sys_c\n");
    dir.write("d1/n.h", "d1\n#include_next <n.h>\n");
    dir.write("d2/n.h", "d2\n#include_next <n.h>\n");
    dir.write("d3/n.h", "d3\n");
    dir.write("work/t.c", "#include <c.h>\n#include \"c.h\"\n#include <c.h>\n");
    dir.write("work/n.c", "#include <n.h>\n");
    dir.write("sub/loop.h", "#include \"loop.h\"\n");
    dir.write("twice.c", "#include \"sys/b.h\"\n#include \"sys/b.h\"\n");

    // a quoted include looks first beside the including file
    EXPECT_EQ(run_in(dir, {"-I" + dir.file("sys"), "sub/a.h"}).text, "sub_b\n");
    // an angled include is not shadowed by the working directory; a quoted one
    // from a text finds the working directory's file first
    temp_dir work;
    work.write("c.h", "cwd_c\n");
    work.write("t.c", "#include <c.h>\n#include \"c.h\"\n");
    EXPECT_EQ(run_in(work, {"-I" + dir.file("sys"), "-text=t.c"}).text, "sys_c\ncwd_c\n");
    // include_next goes on after the directory the file was found in
    EXPECT_EQ(run_in(dir, {"-I" + dir.file("d1"), "-I" + dir.file("d2"), "-I" + dir.file("d3"), "-text=work/n.c"}).text,
              "d1\nd2\nd3\n");
    // a file is read each time it is included
    EXPECT_EQ(run_in(dir, {"-text=twice.c"}).text, "sys_b\nsys_b\n");
    // markers enter and leave included files
    EXPECT_EQ(run_in(dir, {"-text=twice.c"}).out,
              "#line 1 \"sys/b.h\"\nsys_b\n#line 1 \"twice.c\"\n\n#line 1 \"sys/b.h\"\nsys_b\n#line 2 \"twice.c\"\n\n");
    // an include loop ends with a clear message
    const pp_result loop = run_in(dir, {"sub/loop.h"});
    EXPECT_EQ(loop.messages, "Veldra-F-NBRECURSI,  [sub/loop.h:1] There are too many macro or include recursions\n");
    EXPECT_EQ(loop.status, 7);
}

TEST(PreproInclude, HeadersIncludedAgainReadAsTheFirstTime)
{
    // A header included again, by the same or another path, gives what a
    // first reading gives: a guarded body is skipped with the same markers,
    // a group skipped once is taken when its condition now holds, and the
    // messages of a skipped group are reported at each inclusion.
    temp_dir dir;
    mkdir(dir.file("sub").c_str(), 0700);
    mkdir(dir.file("d1").c_str(), 0700);
    mkdir(dir.file("d2").c_str(), 0700);
    dir.write("guard.h", "/* guarded */\n#ifndef GUARD_H\n#define GUARD_H\nint g;\n#if defined(X)\nint x;\n#else\n"
                         "int nx;\n#endif\n#endif\n/* tail */\n");
    dir.write("sub/inc.h", "#include \"../guard.h\"\nsub_inc\n");
    dir.write("need.h", "#ifdef WANT_A\nint a;\n#undef WANT_A\n#endif\n#ifdef WANT_B\nint b;\n#undef WANT_B\n#endif\n");
    dir.write("bad.h", "#ifdef NEVER\n#if 1\n#else\n#elif 1\n#endif\nchar c = 'x;\n#endif\nbad_end\n");
    dir.write("t.c", "#include \"guard.h\"\n#include \"guard.h\"\nmid\n#include \"sub/inc.h\"\n#include \"need.h\"\n"
                     "#define WANT_A\n#include \"need.h\"\n#define WANT_B\n#include \"need.h\"\n#define WANT_A\n"
                     "#define WANT_B\n#include \"need.h\"\n#include \"bad.h\"\n#include \"bad.h\"\n");
    const pp_result r = run_in(dir, {"-text=t.c"});
    EXPECT_EQ(r.out, "#line 1 \"guard.h\"\n \n\n\nint g;\n\n\n\nint nx;\n\n\n \n#line 1 \"t.c\"\n\n"
                     "#line 1 \"guard.h\"\n \n#line 10 \"guard.h\"\n\n \n#line 2 \"t.c\"\n\nmid\n"
                     "#line 1 \"sub/inc.h\"\n#line 1 \"sub/../guard.h\"\n \n#line 10 \"sub/../guard.h\"\n\n \n"
                     "#line 1 \"sub/inc.h\"\n\nsub_inc\n#line 4 \"t.c\"\n\n"
                     "#line 1 \"need.h\"\n\n\n\n\n\n\n\n\n#line 5 \"t.c\"\n\n\n"
                     "#line 1 \"need.h\"\n\nint a;\n\n\n\n\n\n\n#line 7 \"t.c\"\n\n\n"
                     "#line 1 \"need.h\"\n\n\n\n\n\nint b;\n\n\n#line 9 \"t.c\"\n\n\n\n"
                     "#line 1 \"need.h\"\n\nint a;\n\n\n\nint b;\n\n\n#line 12 \"t.c\"\n\n"
                     "#line 1 \"bad.h\"\n\n\n\n\n\n\n\nbad_end\n#line 13 \"t.c\"\n\n"
                     "#line 1 \"bad.h\"\n\n\n\n\n\n\n\nbad_end\n#line 14 \"t.c\"\n\n");
    const std::string bad = "Veldra-W-ELIFAELSE,  [bad.h:4]  else or elif after else\n"
                            "Veldra-W-UNTERSTRI,  [bad.h:6] A string or character constant unterminated\n";
    EXPECT_EQ(r.messages, bad + bad);
    EXPECT_EQ(r.status, 3);

    // the search finds a file past the directories that lack it at each
    // inclusion; a name found nowhere is reported
    dir.write("d2/m.h", "d2_m\n");
    dir.write("m.c", "#include <m.h>\n#include <m.h>\n#include <gone.h>\n");
    const pp_result m = run_in(dir, {"-I" + dir.file("d1"), "-I" + dir.file("d2"), "-text=m.c"});
    EXPECT_EQ(m.messages, "Veldra-F-IMPOUVFIC,  [m.c:3] Cannot open the file gone.h\n");
    EXPECT_EQ(m.status, 7);
    dir.write("m.c", "#include <m.h>\n#include <m.h>\n");
    EXPECT_EQ(run_in(dir, {"-I" + dir.file("d1"), "-I" + dir.file("d2"), "-text=m.c"}).text, "d2_m\nd2_m\n");
}

TEST(PreproInclude, DefinitionsFileAndPersistenceBetweenTexts)
{
    temp_dir dir;
    dir.write("defs.h", "text that is dropped\n#define D 4\n#if 1\n#define E 5\n#endif\n");
    dir.write("a.c", "#define A 1\n#if 1\n");
    dir.write("b.c", "A D E\n#endif\n");
    const pp_result r = run_in(dir, {"-defs=defs.h", "-text=a.c", "-text=b.c"});
    EXPECT_EQ(r.text, "1  4  5\n");
    EXPECT_EQ(r.messages, "");
    EXPECT_EQ(r.status, 0);
    // the text of a definitions file is not expanded, names after blanks or
    // brackets included (the call would be reported twice)
    dir.write("calls.h", "#define F(x) x\ntext F(1,2) (F(1,2)) that\n#define G 6\n");
    dir.write("c.c", "G\n");
    const pp_result calls = run_in(dir, {"-defs=calls.h", "-text=c.c"});
    EXPECT_EQ(calls.text, "6\n");
    EXPECT_EQ(calls.messages, "");
    EXPECT_EQ(calls.status, 0);
}

TEST(PreproInclude, LongWordsAreHandledWhole)
{
    const std::string name(100000, 'x');
    const pp_result r = run_text("#line 5 \"" + name + "\"\n#pragma orlim type_modifier = " + std::string(100000, 'y') +
                                 "\n__LINE__\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("#line 5 \"" + name + "\"\n"), std::string::npos);
    EXPECT_EQ(r.text.substr(r.text.size() - 2), "6\n");
}

// Long and short directives in turn, in a file and in one it includes
// (whose directives are read while the #include is handled): each directive
// reads its own text, whatever the length of the one before.
TEST(PreproInclude, LongAndShortDirectivesInTurn)
{
    for (const size_t length : {size_t(16), size_t(65536), size_t(100000)}) {
        SCOPED_TRACE(length);
        const std::string big(length, 'x');
        temp_dir dir;
        dir.write("a.h", "#define INNER_BIG " + std::string(length, 'y') + "\n#define INNER 3\n");
        dir.write("t.c", "#define BIG " + big + "\n#include \"a.h\"\n#define S 2\nBIG\nS INNER\n#define BIG2 " + big +
                             "z\nBIG2 INNER_BIG\n");
        const pp_result r = run_in(dir, {"-text=t.c"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.messages, "");
        // (an expansion ends with a blank)
        EXPECT_TRUE(r.text == big + "\n2  3\n" + big + "z  " + std::string(length, 'y') + "\n");
    }
}

namespace {

// The system directories: the multiarch folder, /usr/include and the
// compiler's own headers (stddef.h, stdarg.h).
std::vector<std::string> system_dirs()
{
    std::vector<std::string> dirs;
    struct stat info;
    if (stat("/usr/include/x86_64-linux-gnu", &info) == 0)
        dirs.push_back("-I/usr/include/x86_64-linux-gnu");
    dirs.push_back("-I/usr/include");
    glob_t g;
    if (glob("/usr/lib/gcc/x86_64-linux-gnu/*/include", 0, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; ++i)
            dirs.push_back(std::string("-I") + g.gl_pathv[i]);
        globfree(&g);
    }
    return dirs;
}

} // namespace

TEST(PreproSystemHeaders, StdioAndStdlib)
{
    struct stat info;
    if (stat("/usr/include/stdio.h", &info) != 0 || stat("/usr/include/stdlib.h", &info) != 0)
        GTEST_SKIP() << "no system headers";
    temp_dir dir;
    for (const char *header : {"/usr/include/stdio.h", "/usr/include/stdlib.h"}) {
        SCOPED_TRACE(header);
        // The preprocessor predefines no machine names: the headers take
        // their 32-bit branch and ask for gnu/stubs-32.h, missing on a
        // 64-bit-only system, which is fatal.
        std::vector<std::string> args = system_dirs();
        args.push_back(header);
        const pp_result plain = run_in(dir, args);
        if (stat("/usr/include/gnu/stubs-32.h", &info) != 0 &&
            stat("/usr/include/x86_64-linux-gnu/gnu/stubs-32.h", &info) != 0) {
            EXPECT_EQ(plain.messages.substr(0, 18), "Veldra-F-IMPOUVFIC") << plain.messages;
            EXPECT_NE(plain.messages.find("Cannot open the file gnu/stubs-32.h\n"), std::string::npos);
            EXPECT_EQ(plain.status, 7);
        }
        // With the machine named, both headers go through without a message.
        args.insert(args.begin(), "-D__x86_64__");
        const pp_result r = run_in(dir, args);
        EXPECT_EQ(r.messages, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.text.find(std::string(header).find("stdio") != std::string::npos ? "extern int printf"
                                                                                      : "extern void *malloc"),
                  std::string::npos);
    }
}

TEST(PreproInclude, TargetLibraryDirectoryAndSkippingAcrossTexts)
{
    temp_dir dir;
    mkdir(dir.file("s").c_str(), 0700);
    mkdir(dir.file("s/lib").c_str(), 0700);
    mkdir(dir.file("l").c_str(), 0700);
    mkdir(dir.file("l/lib").c_str(), 0700);
    dir.write("s/lib/x.h", "from_xvstgt\n");
    dir.write("l/lib/x.h", "from_xvltgt\n");
    dir.write("t.c", "#include <x.h>\n");
    // XVSTGT wins over XVLTGT
    EXPECT_EQ(run_in(dir, {"-text=t.c"}, {{"XVSTGT", dir.file("s")}, {"XVLTGT", dir.file("l")}}).text, "from_xvstgt\n");
    EXPECT_EQ(run_in(dir, {"-text=t.c"}, {{"XVLTGT", dir.file("l")}}).text, "from_xvltgt\n");
    EXPECT_EQ(run_in(dir, {"-text=t.c"}).status, 7);

    // a text that starts while an earlier one skips starts by skipping
    dir.write("a.c", "#if 0\n");
    dir.write("b.c", "hidden\n#else\nshown\n#endif\n");
    const pp_result r = run_in(dir, {"-text=a.c", "-text=b.c"});
    EXPECT_EQ(r.text, "shown\n");
    EXPECT_EQ(r.messages, "");

    // a conditional left open in an included file is reported with its name
    dir.write("open.h", "#ifdef X\n");
    dir.write("c.c", "#include \"open.h\"\n");
    EXPECT_EQ(run_in(dir, {"-text=c.c"}).messages, "Veldra-W-UNTERCOND,  [open.h:1] unterminated #if conditional\n");
}

TEST(PreproDirectives, StopPragmasSkipWhenAsked)
{
    check_cases({
        {"stop and start", "a\n#pragma orlim stop_analyse\nhidden\n#pragma orlim start_analyze\nb\n", {"-stop"}, "a\nb\n", "", 0},
        {"shortened start", "#pragma orlim stop_analyze\nhidden\n#pragma orlim sta\nb\n", {"-stop"}, "b\n", "", 0},
        {"alias of the stop pragma",
         "#pragma orlim pragma \"my stop\" = \"#pragma orlim stop_analyse\"\n"
         "#pragma orlim pragma \"my go\" = \"#pragma orlim start_analyse\"\n"
         "a\n#pragma my  stop\nhidden\n#pragma my go\nb\n",
         {"-stop"}, "a\nb\n", "", 0},
        {"stop without -stop", "a\n#pragma orlim stop_analyse\nshown\n", {}, "a\nshown\n", "", 0},
        {"stop to the end", "a\n#pragma orlim stop_analyse\nhidden\n", {"-stop"}, "a\n", "", 0},
        {"names after blanks and brackets while stopped", "#define M x y\na\n#pragma orlim stop_analyse\n  M (M)\n"
         "#pragma orlim start_analyse\n  M (M)\n", {"-stop"}, "a\n  x y  (x y )\n", "", 0},
        {"macros after a start", "#define M x y\na\n#pragma orlim stop_analyse\nM\n#pragma orlim start_analyse\nM\n",
         {"-stop"}, "a\nx y\n", "", 0},
    });
}

TEST(PreproDirectives, IncludeOfAMacroAndTheDate)
{
    temp_dir dir;
    mkdir(dir.file("inc").c_str(), 0700);
    dir.write("inc/x.h", "x_h\n");
    dir.write("t.c", "#define Q \"inc/x.h\"\n#define A <x.h>\n#include Q\n#include A\n__DATE__ __TIME__\n");
    const pp_result r = run_in(dir, {"-I" + dir.file("inc"), "-text=t.c"});
    EXPECT_EQ(r.messages, "");
    const std::string lines = r.text;
    EXPECT_EQ(lines.substr(0, 8), "x_h\nx_h\n");
    const std::string stamp = lines.substr(8);
    // "Mmm dd yyyy" and "hh:mm:ss"
    ASSERT_EQ(stamp.size(), std::string("\"Dec 15 2026\" \"04:22:50\"\n").size()) << stamp;
    EXPECT_EQ(stamp[0], '"');
    EXPECT_EQ(stamp[12], '"');
    EXPECT_EQ(stamp[17], ':');
    EXPECT_EQ(stamp[20], ':');
}

TEST(PreproModes, TraditionalAndPedantic)
{
    check_cases({
        {"traditional: parameters inside strings, comments paste, # is ordinary",
         "#define S(x) \"x is\"\nS(a b)\n#define C(a,b) a/**/b\nC(x,y)\n#define H(x) #x\nH(1)\n__STDC__\n",
         {"-traditional"}, "\"a b is\"\nxy\n#1\n__STDC__\n", "", 0},
        {"pedantic: digit argument and newline in a string", "#ifdef 1x\n#endif\n\"abc\n", {"-pedantic"}, "\"abc\n",
         "Veldra-W-STARTDIGI,  [t.c:1] #ifdef argument starts with a digit\n"
         "Veldra-W-UNTERSTRI,  [t.c:3] A string or character constant unterminated\n", 3},
    });
}

TEST(PreproBuilds, CBuildPredefinitionsAndArgumentLimit)
{
    const std::string text = "#if XVL_CPLUSPLUS_LANGUAGE\ncpp\n#else\nc\n#endif\n#ifdef XVL_LINUX\nlinux\n#endif\n";
    check_cases({
        {"C++ build", text.c_str(), {}, "cpp\nlinux\n", "", 0},
        {"C build", text.c_str(), {"-cbuild"}, "c\nlinux\n", "", 0},
    });
    const std::string joined(1000, 'a');
    const std::string call = "#define F(x, ...) x\nF(y," + joined + ")\n";
    EXPECT_EQ(run_text(call).status, 0);
    const pp_result c = run_text(call, {"-cbuild"});
    EXPECT_EQ(c.status, 7);
    EXPECT_NE(c.messages.find("TOMANYARG"), std::string::npos) << c.messages;
}
