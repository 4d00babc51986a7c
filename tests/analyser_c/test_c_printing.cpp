// Printing of C declarations (the three parts of the engine, the four
// forms of C_print_declaration), the symbol listing in its languages, and
// the C build's preprocessor differences, through c_analyse_run.
#include "c_run_helpers.h"

#include <gtest/gtest.h>

namespace {

// Every row runs the same text with its own -ctx value, because the context alone can change the
// three parts printed for one symbol. The parts are the text before the declarator, the pointer
// mark and the text after the name, each in its own quotes, so an empty part still shows as "". No
// row may produce a message.
TEST(CPrinting, EngineParts)
{
    // The sizes in the rows come from this text: b has three initialisers and prints [3], and t
    // holds "abc" plus its terminating zero and prints [4]. Array a has neither size nor
    // initialiser, so its printed size depends on the context: 100 in context 0, 10 in contexts 4
    // and 7.
    const std::string text = "int (*p)[3];\nchar *s;\nint a[];\nstruct S { int x; } *ps;\nint (*fp)(int, char *);\n"
                             "const char *cs;\nint b[] = {1, 2, 3};\nchar t[] = \"abc\";\n";
    struct row {
        const char *name;
        const char *context;
        const char *parts;
    };
    // Pairs of rows with one name show what a context changes. In context 0 s keeps its "*", while
    // in context 7 the pointer becomes an array of 200; ps in context 7 loses its "*" and gains no
    // array. For cs the const is printed in context 0 and dropped in context 1. The spaces inside
    // the quotes count, as in " const char".
    const row rows[] = {
        {"p", "0", "\"int (\" \"*\" \")[3]\""},
        {"s", "0", "\"char\" \"*\" \"\""},
        {"s", "7", "\"char \" \"\" \"[200]\""},
        {"ps", "7", "\"struct S \" \"\" \"\""},
        {"a", "0", "\"int\" \"\" \"[100]\""},
        {"a", "4", "\"int\" \"\" \"[10]\""},
        {"a", "7", "\"int\" \"\" \"[10]\""},
        {"fp", "0", "\"int (\" \"*\" \")(int, char *)\""},
        {"cs", "0", "\" const char\" \"*\" \"\""},
        {"cs", "1", "\"char\" \"*\" \"\""},
        {"b", "0", "\"int\" \"\" \"[3]\""},
        {"t", "0", "\"char\" \"\" \"[4]\""},
    };
    for (const row &r : rows) {
        const c_run_result out = c_run_text(text, {"-quiet", std::string("-ctx=") + r.context,
                                                   std::string("-parts=") + r.name});
        // The search text runs from "parts " to the closing quote of the third part, so a row for
        // s cannot be satisfied by the line of ps, and extra text after a part's closing bracket
        // fails.
        EXPECT_NE(out.out.find(std::string("parts ") + r.name + " | " + r.parts), std::string::npos)
            << r.name << " in context " << r.context << "\n" << out.out;
        EXPECT_EQ(out.messages, "");
    }
}

// The form number decides what is printed for a symbol: 1 gives a variable for the function's
// result, 2 a call, 3 the declaration again, and 4 a header with _in and _inout marks on
// parameters.
TEST(CPrinting, DeclarationForms)
{
    const std::string text = "int (*p)[3];\nextern int x = 4;\nstatic int y = 3;\nint f(int a, int *b, ...);\n"
                             "void g(int, char *);\nint h(void);\nchar *k(char *s, const int *c, void (*cb)(int));\n"
                             "typedef struct { int q; } Q;\nQ qv;\nvoid *vp;\n";
    struct row {
        const char *form;
        const char *ansi;
        const char *name;
        const char *line;
    };
    // Several rows fix rules that are easy to lose. In form 3 extern x drops its "= 4" while
    // static y keeps "= 3". In form 2 the int * parameter is passed as &b and the ellipsis
    // disappears. Form 1 of g is empty, since a void function has no result to hold. In form 4 the
    // unnamed parameters of g become p1 and p2, and a char * turns into an array of 200.
    const row rows[] = {
        {"3", "", "p", "p | int (*p)[3];"},
        {"3", "", "x", "x | extern int x;"},
        {"3", "", "y", "y | static int y = 3;"},
        {"2", "", "f", "f | ret_f = f(a, &b);"},
        {"1", "", "f", "f | int ret_f;"},
        {"1", "", "g", "g |  |"},
        {"4", "", "g", "g | void g(int  _in p1, char  _inout p2[200]);"},
        {"4", "", "k", "k | char *k(char  _inout s[200],  const int * _in c, void ( * cb)(int));"},
        {"3", "", "h", "h | int h();"},
        {"3", "-ansi", "h", "h | int h(void);"},
        {"3", "-ansi", "f", "f | int f(int a, int *b, ...);"},
        {"3", "", "Q", "Q | typedef struct {\nint q;\n} Q;"},
        {"3", "", "qv", "qv | Q qv;"},
        {"3", "", "vp", "vp | void *vp;"},
    };
    for (const row &r : rows) {
        std::vector<std::string> args = {std::string("-form=") + r.form, std::string("-show=") + r.name};
        // An empty ansi column means the option is left out; pushing it regardless would hand the
        // program an empty argument. The rows for h depend on this: h() without -ansi, h(void)
        // with it.
        if (*r.ansi)
            args.push_back(r.ansi);
        const c_run_result out = c_run_text(text, args);
        EXPECT_NE(out.out.find(r.line), std::string::npos) << r.name << " form " << r.form << "\n" << out.out;
    }
}

// A void that is not alone in the parameter list has no name to print, so form 4 reports it as a
// warning naming the function. The code and the message text are searched separately, which leaves
// whatever stands between them free.
TEST(CPrinting, UnnamedVoidAmongParameters)
{
    const c_run_result r = c_run_text("int f(int, void);\n", {"-form=4", "-show=f"});
    EXPECT_NE(r.messages.find("Veldra-W-PARAMINCO,"), std::string::npos) << r.messages;
    EXPECT_NE(r.messages.find("] Unknown parameter name f\n"), std::string::npos) << r.messages;
}

// Expansion has to stop on types that lead back to themselves, whether through a pointer (L) or by
// direct containment (S). For S the inner member is printed as a plain "struct S  s;" with two
// spaces, and is not opened again.
TEST(CPrinting, SelfReferenceAndDepth)
{
    // a member pointing to its own structure, and a structure that contains itself
    const c_run_result r = c_run_text("struct L { struct L *next; int v; } l;\nstruct S { struct S s; } x;\n",
                                      {"-expand"});
    EXPECT_NE(r.out.find("struct L *next;"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tag S | struct S {\nstruct S  s;\n}"), std::string::npos) << r.out;
    // The exact exit status is left open. The bound follows the shell convention in which 128 and
    // above stands for a process ended by a signal.
    EXPECT_LT(r.status, 128);
}

// One text is listed three times: -listing=2 gives English, 0 gives French in plain ASCII and 1
// gives French with accents. The expected lines include their padding and line end, so a change of
// column width or box width breaks them as surely as a change of wording.
TEST(CListing, EnglishAndFrench)
{
    const std::string text = "int x;\nstruct S { int a; struct S *next; } s;\nenum E { A, B = 5 } e;\n"
                             "unsigned u; double d; char buf[10]; int *p; int f(int);\ntypedef int T;\n";
    const c_run_result en = c_run_text(text, {"-quiet", "-listing=2"});
    EXPECT_EQ(en.messages, "");
    for (const char *line :
         {"/**********************************************************************/\n",
          "/*  TOOL: c_analyse_run        VERSION: 1.0                           */\n",
          "/*                SYMBOLS TABLE                                       */\n",
          "/*        Global variables                                            */\n", "x :                      integer\n",
          "u :                      unsigned integer\n", "buf :                    array [10] of character\n",
          "p :                      pointer on integer\n", "s :                      structure S\n",
          "/*        Declared types                                              */\n",
          "S : structure {\n\ta integer;\n\tnext pointer on the current structure;\n}\n",
          "E : enum {\n\tA\n\tB = 5\n}\n"})
        EXPECT_NE(en.out.find(line), std::string::npos) << line << "\n" << en.out;
    // functions and typedefs are not variables
    EXPECT_EQ(en.out.find("\nf :"), std::string::npos);
    // In this search and the one before it, the leading newline ties the name to the start of a
    // line. Without it "f :" would be found at the end of "buf :", and the test would fail on a
    // correct listing.
    EXPECT_EQ(en.out.find("\nT :"), std::string::npos);
    const c_run_result fr = c_run_text(text, {"-quiet", "-listing=0"});
    for (const char *line : {"/*  OUTIL: c_analyse_run        VERSION: 1.0                          */\n",
                             "/*                TABLE DES SYMBOLES                                  */\n",
                             "/*        Variables globales                                          */\n",
                             "u :                      entier non signe\n", "buf :                    tableau [10] de caractere\n",
                             "/*        Types declares                                              */\n"})
        EXPECT_NE(fr.out.find(line), std::string::npos) << line << "\n" << fr.out;
    // The accented letter is written as its two UTF-8 bytes, c3 and a9. The escape can be followed
    // directly by "s" because s is not a hexadecimal digit and so ends it.
    const c_run_result accents = c_run_text(text, {"-quiet", "-listing=1"});
    EXPECT_NE(accents.out.find("/*        Types declar\xc3\xa9s                                              */\n"),
              std::string::npos)
        << accents.out;
}

TEST(CListing, ServiceVariables)
{
    temp_dir dir;
    dir.write("g.c", "int g;\n");
    dir.write("s.c", "int count; char name[8]; int helper(int);\nstruct { int a; } anon;\n");
    // The order of the options matters: g.c is named before -owner=SVC and s.c after it, so the
    // two texts are read under different owners. The function in s.c is there to provoke the error
    // about nested procedures, and the variables around it must still be listed.
    const c_run_result r =
        c_run(dir, {"-quiet", "-listing=2", "-service=SVC", "-text=g.c", "-owner=SVC", "-text=s.c"});
    EXPECT_NE(r.out.find("/*        Variables for SVC's service                                 */\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("count :                  integer\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("name :                   array [8] of character\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("g :                      integer\n"), std::string::npos) << r.out;
    EXPECT_NE(r.messages.find("Veldra-E-PROCIMBRI,"), std::string::npos) << r.messages;
    EXPECT_NE(r.messages.find("Imbricated procedures not allowed in C language helper"), std::string::npos)
        << r.messages;
}

TEST(CBuildPreprocessor, PredefinitionsAndPragmas)
{
    const std::string text = "#if XVL_CPLUSPLUS_LANGUAGE\nint cpp;\n#endif\n#ifdef XVL_LINUX\nint lin;\n#endif\n"
                             "#ifdef USE_XVS\nint xvs;\n#endif\n"
                             "long l0;\n#pragma orlim sizeof long 64\nlong l1;\nlong long ll;\n"
                             "#pragma orlim sizeof longlong 128\nlong long ll2;\n"
                             "char *s0;\n#pragma orlim signof char unsigned\nchar *s1; char c1;\n"
                             "typedef int T;\n#pragma orlim sizeof T 16\nT t;\n"
                             "typedef int V;\n#pragma orlim sizeof V 16\n#pragma orlim signof V signed\nV v;\n";
    const c_run_result r = c_run_text(text);
    EXPECT_EQ(r.messages, "");
    EXPECT_EQ(c_symbol_line(r.out, "cpp"), "");
    EXPECT_NE(c_symbol_line(r.out, "lin"), "");
    EXPECT_NE(c_symbol_line(r.out, "xvs"), "");
    EXPECT_NE(c_symbol_line(r.out, "l0").find("bits=-32"), std::string::npos);
    EXPECT_NE(c_symbol_line(r.out, "l1").find("bits=-64"), std::string::npos);
    EXPECT_NE(c_symbol_line(r.out, "ll").find("bits=-64"), std::string::npos);
    EXPECT_NE(c_symbol_line(r.out, "ll2").find("bits=-128"), std::string::npos);
    EXPECT_NE(c_symbol_line(r.out, "s0").find("string"), std::string::npos);
    EXPECT_EQ(c_symbol_line(r.out, "s1").find("string"), std::string::npos) << c_symbol_line(r.out, "s1");
    EXPECT_NE(c_symbol_line(r.out, "c1").find("bits=8 char"), std::string::npos);
    EXPECT_NE(c_symbol_line(r.out, "t").find("bits=16"), std::string::npos) << c_symbol_line(r.out, "t");
    EXPECT_NE(c_symbol_line(r.out, "v").find("bits=-16"), std::string::npos) << c_symbol_line(r.out, "v");
}

TEST(CBuildPreprocessor, SizePragmaChangesOnlyTheNamedTypedef)
{
    // declarations of the same base type before, beside and after the
    // typedef keep their size and sign when the pragma changes the typedef
    const std::string text = "int a;\ntypedef int T;\nint b;\n#pragma orlim sizeof T 16\nint c; T t;\n"
                             "unsigned short us;\ntypedef unsigned short U;\n#pragma orlim signof U signed\n"
                             "unsigned short us2; U u;\ndouble d; typedef double D; double d2;\n";
    const c_run_result r = c_run_text(text);
    EXPECT_EQ(r.messages, "");
    for (const char *name : {"a", "b", "c"})
        EXPECT_NE(c_symbol_line(r.out, name).find("bits=-32"), std::string::npos) << c_symbol_line(r.out, name);
    EXPECT_NE(c_symbol_line(r.out, "t").find("bits=16"), std::string::npos) << c_symbol_line(r.out, "t");
    for (const char *name : {"us", "us2"})
        EXPECT_NE(c_symbol_line(r.out, name).find("bits=16"), std::string::npos) << c_symbol_line(r.out, name);
    EXPECT_NE(c_symbol_line(r.out, "u").find("bits=-16"), std::string::npos) << c_symbol_line(r.out, "u");
    // rfind with position 0 can match only at the start, so this is a prefix test: the line must
    // begin with the given text, and whatever follows "floating" is free.
    EXPECT_EQ(c_symbol_line(r.out, "d").rfind("d | double d; | floating", 0), 0u) << c_symbol_line(r.out, "d");
    EXPECT_EQ(c_symbol_line(r.out, "d2").rfind("d2 | double d2; | floating", 0), 0u) << c_symbol_line(r.out, "d2");
}

TEST(CBuildPreprocessor, VariadicArgumentLimit)
{
    // 999 joined characters pass, 1,000 end the run
    auto call_of = [](size_t length) {
        // Builds a list of exactly the wanted length. The loop grows it by two from one character,
        // so 999 is met exactly and ends in "a". For 1000 it reaches 1001 and is cut back to end
        // in a comma, which becomes "b" so that the list does not finish with an empty argument.
        std::string args = "a";
        while (args.size() < length)
            args += ",a";
        args.resize(length);
        if (args.back() == ',')
            args.back() = 'b';
        return "#define F(x, ...) int x;\nF(y," + args + ")\nint z;\n";
    };
    const c_run_result ok = c_run_text(call_of(999), {"-quiet"});
    EXPECT_EQ(ok.messages.find("TOMANYARG"), std::string::npos) << ok.messages;
    const c_run_result over = c_run_text(call_of(1000), {"-quiet"});
    EXPECT_NE(over.messages.find("Veldra-F-TOMANYARG,"), std::string::npos) << over.messages;
    EXPECT_EQ(over.status, 7);
}

// Dimensions are printed with enumerators replaced and casts removed, but not computed: (unsigned
// long)N + 4UL becomes 8+4, not 12. A cast through a typedef name goes too, so (T)2 becomes 2,
// while the parentheses in sizeof(T) stay because they hold an operand.
TEST(CTypeOperations, ExpandedDimensions)
{
    const c_run_result r = c_run_text("enum { N = 8 };\nint y[(unsigned long)N + 4UL];\n"
                                      "enum { A = 1 + B, B = 1 + A };\nint x[A];\n"
                                      "typedef int T;\nint z[sizeof(T) * (T)2];\n");
    EXPECT_NE(c_symbol_line(r.out, "y").find("int y[8+4];"), std::string::npos) << r.out;
    // a cyclic value ends: no name is replaced inside its own value
    EXPECT_NE(c_symbol_line(r.out, "x").find("int x[1+1+A];"), std::string::npos) << r.out;
    EXPECT_NE(c_symbol_line(r.out, "z").find("int z[sizeof(T)*2];"), std::string::npos) << r.out;
}

} // namespace
