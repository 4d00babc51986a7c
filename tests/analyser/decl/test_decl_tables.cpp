// The declaration parser through decl_run: accepted language and recovery,
// the model it builds, templates and their instances, type-of-text probes.
#include "decl_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Feeds short C and C++ texts to decl_run and compares its message lines and printed table with
// what is expected. The table-driven tests hand a list of table_row entries to run_rows, which
// gives a row its own temporary directory and its own decl_run process, so nothing one row
// declares reaches the next. A row that needs earlier declarations supplies them in first, which
// is analysed before text. Tests that count lines, look for duplicates or probe types call
// decl_run_text directly.
struct table_row {
    const char *name;
    const char *text;
    const char *messages;                // exact message lines ("" for none)
    std::vector<std::string> present;    // pieces of the printed table
    std::vector<std::string> absent;     // pieces that must not be printed
    // Written as p.h and passed ahead of t.h; when it is empty no such file is made. The defaults
    // here and below let a row end after its absent list.
    const char *first = "";              // a text analysed before
    // Further decl_run options, such as -scope=C, which go before the -text options on the command
    // line.
    std::vector<std::string> args = {};
};

// Uses EXPECT checks throughout, so a failing row does not stop the rows after it, and the trace
// names the row that failed.
void run_rows(const std::vector<table_row> &rows)
{
    for (const table_row &r : rows) {
        SCOPED_TRACE(r.name);
        // The options are passed by value, so the -text entries that decl_run_text appends do not
        // change the row. Note that first comes last here, unlike the order of a reader's texts.
        const decl_result d = decl_run_text(r.text, r.args, r.first);
        // The whole message text is compared, after decl_message_lines has dropped the end-of-run
        // line and trailing blanks. An empty string therefore demands that the analysis reports
        // nothing.
        EXPECT_EQ(d.messages, r.messages);
        for (const std::string &piece : r.present)
            EXPECT_TRUE(contains(d.out, piece)) << "missing «" << piece << "» in\n" << d.out;
        for (const std::string &piece : r.absent)
            EXPECT_FALSE(contains(d.out, piece)) << "unexpected «" << piece << "» in\n" << d.out;
    }
}

TEST(DeclGrammar, AcceptedLanguageAndRecovery)
{
    run_rows({
        {"one error, the declarations around it stay", "int a; int b c; int d;",
         "Veldra-W-SYNTAXERR,  [t.h:1] Syntax error: int a; int b c\n",
         {"ordinary: int a;\n", "ordinary: int d;\n"}, {"int b"}},
        // blank lines counted one by one, whatever their number
        {"an error after a run of blank lines", "int a;\n\n\n\n\nint b c;\n\nint d;", "Veldra-W-SYNTAXERR,  [t.h:6] Syntax error: int b c\n",
         {"ordinary: int a;\n", "ordinary: int d;\n"}, {}},
        {"a linkage block only opened", "extern \"C\" {\nint f(void);\n", "", {"int f(); [linkage \"C\"]"}, {}},
        {"a linkage block only closed", "}\n", "", {}, {}},
        {"trailing comma of an enumeration", "enum E { A, B, };", "", {"[A=(none)] [B=(none)]"}, {}},
        {"explicit class instantiation", "template class A<int>;", "", {"class A<int>"}, {},
         "template <class T> class A;"},
        {"old-style definition", "int f(a, b) int a; char b; { }", "", {"ordinary: int f(int a, char b);"}, {}},
        {"an ellipsis after parameters keeps its comma", "int f(int a, ...); int g(...); int h(int b...);", "",
         {"ordinary: int f(int a, ...);", "ordinary: int g(...);", "ordinary: int h(int b, ...);"}, {}},
        {"empty text", "", "", {}, {"ordinary:"}},
        {"a byte above 127 is an error of its own", "in\xc7" "31_t;\nint a;\n",
         "Veldra-W-SYNTAXERR,  [t.h:1] Syntax error: in\xef\xbf\xbd" "31\n", {"ordinary: int a;\n"}, {}},
        {"initial values cut by a syntax error are released",
         "int a[] = { 1, 2 x };\nint b[] = { 1, { 2, 3 } x };\nint d;\nint e = { 1, 2\n",
         "Veldra-W-SYNTAXERR,  [t.h:1] Syntax error: int a[] = { 1, 2 x\n"
         "Veldra-W-SYNTAXERR,  [t.h:2] Syntax error: int b[] = { 1, { 2, 3 } x\n"
         "Veldra-W-SYNTAXERR,  [t.h:5] Syntax error:\n",
         {"ordinary: int d;\n"}, {"int a", "int e"}},
        {"constructors, destructors, conversions, operators, pure virtual",
         "class A {\npublic:\n A();\n A(int x);\n A(const A &o);\n virtual ~A();\n explicit A(long v) : m(v) { }\n"
         " operator int() const;\n operator const char *() const;\n A &operator=(const A &o);\n"
         " int operator[](int i);\n virtual void f() = 0;\n int m;\n};\n"
         "A::A() : m(0) { }\nA::~A() { }\nA::operator int() const { return m; }\n",
         "",
         {" A();", " A(int x);", " A(const A& o);", "virtual  ~A();", "explicit  A(long v);", " operator int() const;",
          " operator const char *() const;", "A& operator =(const A& o);", "int operator [](int i);",
          "virtual void f()\t= 0;"},
         {}},
        {"an undeclared constructor definition", "class B { };\nB::B() { }\n",
         "Veldra-W-FUNCT_DEF,  [t.h:2] Incorrect function definition: B::B\n", {}, {}},
        {"a second body for a constructor with initialisers",
         "class C { public: C() : m(1) { } int m; };\nC::C() : m(2) { }\n",
         "Veldra-W-REDEFSYMB,  [t.h:2] Symbol C redefined\n", {}, {}},
        {"casts in initialisers",
         "int x = (int) 3.5; int y = static_cast<int>(2); long z = long(4); int s = sizeof (int) - 4;", "",
         {"[init (int)3.5]", "[init static_cast <int> (2)]", "[init long(4)]", "[init sizeof(int)-4]"}, {}},
        {"qualified class heads",
         "class N { public: class In; struct S { int z; }; };\nclass N::In { int q; };\nstruct N::S *ps;\n", "",
         {"tag: N::In {\n\tint q;\n\t}", "ordinary: N::S *ps;"}, {"class N In"}},
        {"a qualified head the scope does not declare", "class N { };\nclass N::Q { int q; };\n",
         "Veldra-W-CHAMPINCO,  [t.h:2] Unknown field N::Q\n", {}, {}},
        {"friends", "class A { friend class B; friend int g(A &); };\n", "",
         {"tag: class B\n", "friend class B;", "friend int g(A&);", "ordinary: int g(class A&);"}, {"A::B"}},
        {"namespace members defined outside", "namespace ns { int f(int); class K { public: K(); }; }\n"
         "int ns::f(int x) { return x; }\nns::K::K() { }\n", "", {"ordinary: int f(int x); [owner ns] [body  return x; ]"}, {}},
        {"constructed declarators", "struct P { P(int, int); }; const P origin(0, 0), *q; int f(a);", "",
         {"ordinary: const struct P origin; [init (0, 0)]", "ordinary: const struct P *q;", "ordinary: int f(int a);"},
         {}},
        {"a class member type of another typedef keeps that typedef visible",
         "typedef int T; struct F; struct F { T p; }; T y;", "", {"ordinary: T y;"}, {}},
    });
}

// A declaration past the parser's 150 stack entries is one warning that
// names the limit; the declaration after it is still read.
TEST(DeclGrammar, StackOverflowIsOneWarningAndTheNextDeclarationIsRead)
{
    // The 160 nested brackets in the dimension go past the limit of 150, while "int b" after them
    // is an ordinary declaration that must survive.
    const std::string deep = "int a[" + std::string(160, '(') + "1" + std::string(160, ')') + "]; int b;";
    const decl_result d = decl_run_text(deep);
    // decl_message_lines ends every line it keeps with a newline, so the number of newlines is the
    // number of messages.
    EXPECT_EQ(std::count(d.messages.begin(), d.messages.end(), '\n'), 1) << d.messages;
    EXPECT_TRUE(contains(d.messages, "DCLTOODEP")) << d.messages;
    EXPECT_TRUE(contains(d.messages, "Declaration nested deeper than the parser's 150 levels: skipped")) << d.messages;
    EXPECT_TRUE(contains(d.out, "ordinary: int b;")) << d.out;
    EXPECT_FALSE(contains(d.out, "ordinary: int a")) << d.out;
    EXPECT_EQ(d.status, 3);
    // Initial-value lists open on the stack when it overflows are released.
    std::string braces = "int b[] = ";
    // Two rounds would give "{1, {1, 2}}": each level holds a value before it opens the next, so
    // the lists that are still open at the overflow already own something that has to be released.
    for (int i = 0; i < 170; ++i)
        braces += "{1, ";
    braces += "2" + std::string(170, '}') + ";";
    const decl_result nested = decl_run_text(braces);
    // decl_run_in turns leak detection on where the build has it, and a leak report on the error
    // stream would raise this count above one.
    EXPECT_EQ(std::count(nested.messages.begin(), nested.messages.end(), '\n'), 1) << nested.messages;
    EXPECT_EQ(nested.status, 3);
    // Within the limit the same nesting is accepted.
    const std::string fits = "int a[" + std::string(40, '(') + "1" + std::string(40, ')') + "];";
    // Forty brackets must pass without a message, which keeps the limit from being met by ordinary
    // nesting.
    EXPECT_EQ(decl_run_text(fits).messages, "");
}

// The access declaration rows depend on class D deriving privately by default. Naming B::x under
// public takes x out of the inherited list and leaves only y. When B::z names nothing, a warning
// is given, but the line stays in the class and x remains inherited. The two nested struct rows
// are a pair: with declarators, the first one, xx, is printed after the body and yy only names the
// tag, while without declarators the body ends in "} ;".
TEST(DeclModel, DeclarationsIntoTheTable)
{
    run_rows({
        {"a typedef is a type at once", "typedef int T; T x;", "", {"ordinary: typedef int T;\n", "ordinary: T x;\n"},
         {}},
        {"unnamed namespaces", "namespace { int a; } namespace { int b; } int c = a + b;", "",
         {"orlim_unnamed_namespace_1", "orlim_unnamed_namespace_2", "[init a+b]"}, {}},
        {"a reopened namespace", "namespace N { int a; } namespace N { int b; }", "",
         {"ordinary: int a;", "ordinary: int b;"}, {}},
        {"an undeclared member definition", "int B::g() { }",
         "Veldra-W-FUNCT_DEF,  [t.h:1] Incorrect function definition: B::g\n", {}, {"g()"}},
        {"array dimension and value", "int a[3] = { 1, 2, 3 };", "",
         {"ordinary: int a[3]; [init {1, 2, 3}] [dimension 3]"}, {}},
        {"enumerator value texts", "enum { A = 1 << 2, B };", "", {"[A=1<<2] [B=(none)]"}, {}},
        {"a using-declaration", "using std::size_t;", "", {"alias: std :: size_t -> size_t"}, {}},
        {"linkage of one declaration", "extern \"C\" int f(void);", "", {"int f(); [linkage \"C\"]"}, {}},
        {"a void list redeclared without prototype, and back", "int f(void);\nextern int f();\nint g();\nint g(void);\n",
         "", {"ordinary: int f();", "ordinary: int g();"}, {}},
        {"a struct tag and a variable", "struct S { int a; } s; struct R;", "",
         {"tag: struct S {\n\tint a;\n\t}", "ordinary: struct S s;", "tag: struct R"}, {}},
        {"an analysis inside a class scope", "int m;", "", {"ordinary: int m; [owner scope C]"}, {},
         "class C { public: int k; };", {"-scope=C"}},
        {"an access declaration stands for the inherited member",
         "class B { public: int x; int y; }; class D : B { public: B::x; };", "",
         {"tag: class D : private B {\n\t\n  public:\n\tB::x;\n\t} [inherited y]"}, {"D::x"}},
        {"an access declaration naming no member of the base",
         "class B { public: int x; }; class D : B { public: B::z; };",
         "Veldra-W-MODACCINC,   Incorrect access modifier: unknown inherited member z\n",
         {"\tB::z;\n\t} [inherited x]"}, {}},
        {"the first declarator of a nested struct carries its body",
         "struct S { struct T { int a; } xx, yy; enum E { A } e; };", "",
         {"tag: struct S {\n\tstruct T {\n\t\tint a;\n\t\t} xx;\n\tstruct T yy;\n\tenum E {\n\t\tA\n\t\t} e;\n\t}"},
         {"} ;"}},
        {"a nested struct without declarators is a member of its own",
         "struct S { struct T { int a; }; T t; enum E { A }; };", "",
         {"tag: struct S {\n\tstruct T {\n\t\tint a;\n\t\t} ;\n\tstruct T t;\n\tenum E {\n\t\tA\n\t\t} ;\n\t}"},
         {}},
    });
}

TEST(DeclModel, LargeInitialiserKeepsEveryValueInOrder)
{
    std::string text = "int big[] = {";
    // The first value gets no separator, so the text reads "{0, 1, 2" and ends at 7999. The flat
    // list is far longer than the parser's 150 stack entries, so it is accepted only if its values
    // do not each keep an entry.
    for (int i = 0; i < 8000; ++i)
        text += (i ? ", " : "") + std::to_string(i);
    text += "};";
    const decl_result d = decl_run_text(text);
    EXPECT_EQ(d.messages, "");
    // The opening bracket and the first three values are matched as printed, and the check on the
    // last two values includes the closing brackets, so both ends of the list are fixed.
    const size_t init = d.out.find("[init {0, 1, 2, ");
    ASSERT_NE(init, std::string::npos) << d.out.substr(0, 300);
    EXPECT_TRUE(contains(d.out, ", 7998, 7999}]"));
}

// An instance without a body prints as its tag line alone, so an absent piece such as "tag: class
// A<int>\n" means that the instance must have been filled. In that row A<int> is first named while
// A is only declared, and B<int>, which holds an A<T> by value, makes it complete later. With too
// few arguments the reverse holds: the tag W<int> stays, without members. In the row on endless
// nesting, each R instance asks for a larger one, and the chain must end in one warning with r
// still declared.
TEST(DeclTemplates, ClassAndFunctionTemplates)
{
    run_rows({
        {"one instance for two uses", "template <class T> class V { public: T v; }; V<int> a; V<int> b;", "",
         {"tag: class V<int> {\n\t\n  public:\n\tint v;\n\t}", "ordinary: V<int>  a;", "ordinary: V<int>  b;"}, {}},
        {"too few arguments", "template <class T, class U> class W { T t; U u; }; W<int> w;",
         "Veldra-W-TEMINSINC,  Incorrect template instantiation: [t.h:1]\n", {"tag: class W<int>\n"}, {"int t;"}},
        {"nested argument lists", "A<B<int>> x;", "", {"class A<B<int> > "}, {},
         "template <class T> class A { T m; }; template <class T> class B { T n; };"},
        {"an instance inside a declarator list", "template <class T> class V { T v; }; V<int> a, b;", "",
         {"ordinary: V<int>  a;", "ordinary: V<int>  b;"}, {}},
        {"a defined function template has no body text", "template <class T> T max(T a, T b) { return a; }", "",
         {"[template max defined]"}, {"with body"}},
        {"nested instantiation stops", "template <class T> struct R { R<R<T> > *p; }; R<int> r;",
         "Veldra-W-TEMINSINC,  Incorrect template instantiation: [t.h:1]\n", {"ordinary: R<int>  r;"}, {}},
        {"out-of-class members of a class template",
         "template <class T> class V { public: T v; V(); T get() const; };\n"
         "template <class T> V<T>::V() { }\ntemplate <class T> T V<T>::get() const { return v; }\n"
         "template <class T> const int V<T>::n = 3;\n",
         "", {"[template V with body]"}, {"[template get", "template V defined"}},
        {"explicit instantiation of a function template",
         "template <class T> T max(T a, T b);\ntemplate int max<int>(int, int);\ntemplate long max(long, long);\n"
         "template int nomax(int);\n",
         "Veldra-W-TEMINSINC,  Incorrect template instantiation: [t.h:4]\n",
         {"ordinary: int max(int, int);", "ordinary: long max(long, long);"}, {"nomax"}},
        {"an instance made before its template's body is filled by an instance that holds it",
         "template <class T> class A;\nA<int> *p;\ntemplate <class T> class A { public: T m; };\n"
         "template <class T> struct B { A<T> q; };\nB<int> b;\n",
         "", {"tag: class A<int> {\n\t\n  public:\n\tint m;\n\t}", "::A<int>  q;"}, {"tag: class A<int>\n"}},
        {"an instance a friend function returns is filled",
         "template <class T> class A;\nA<long> *p;\ntemplate <class T> class A { public: T m; };\n"
         "template <class T> struct C { friend A<T> make(C<T> &); };\nC<long> c;\n",
         "", {"tag: class A<long> {\n\t\n  public:\n\tlong m;\n\t}"}, {"tag: class A<long>\n"}},
        {"a function template name is classified across analyses", "template long max(long, long);", "",
         {"ordinary: long max(long, long);"}, {}, "template <class T> T max(T a, T b);"},
        {"a class template named through its namespace",
         "namespace ns { template <class T> class V { public: T v; }; }\nns::V<int> a;\nextern ns::V<long> *b;\n"
         "typedef ns::V<char> vc;\n",
         "",
         {"tag: class V<int> {\n\t\n  public:\n\tint v;\n\t}", "ordinary: V<int>  a;", "ordinary: extern V<long>  *b;",
          "ordinary: typedef V<char>  vc;"},
         {"Syntax error"}},
    });
}

// A chain of n class templates, each holding an instance of the one before:
// the instance of the last one nests n instantiations.
std::string template_chain(int n)
{
    // For n = 2 the result is A1 with a plain member, A2 holding an A1<T>, and then "A2<int> x;".
    // Template number k stands on line k of the text, which the line number in an expected message
    // relies on.
    std::string text = "template <class T> struct A1 { T m; };\n";
    for (int i = 2; i <= n; ++i)
        text += "template <class T> struct A" + std::to_string(i) + " { A" + std::to_string(i - 1) + "<T> m; };\n";
    return text + "A" + std::to_string(n) + "<int> x;\n";
}

TEST(DeclTemplates, InstantiationsNestSixtyFourLevelsDeep)
{
    // Both texts are kept in named strings because a table_row stores only the pointer from
    // c_str(), which must stay valid until run_rows returns.
    const std::string at_limit = template_chain(64);
    const std::string past = template_chain(65);
    run_rows({
        {"64 levels", at_limit.c_str(), "", {"tag: struct A1<int> {\n\tint m;\n\t}", "ordinary: A64<int>  x;"}, {}},
        {"65 levels: the innermost is refused", past.c_str(),
         "Veldra-W-TEMINSINC,  Incorrect template instantiation: [t.h:2]\n",
         {"tag: struct A2<int> {\n\t::A1<int>  m;", "ordinary: A65<int>  x;"}, {"tag: struct A1<int> {"}},
        // the member names the template itself, not its instance of the default
        {"empty brackets in an instantiated body", "template <int N = 4> struct B { int b[N]; };\n"
         "template <class T> struct C { B< > m; T t; };\nC<int> c;\n", "",
         {"tag: struct C<int> {\n\ttemplate <int N> struct B  m;\n\tint t;\n\t}"}, {"B< >  m", "struct B< > {"}},
    });
}

// A value parameter stands for its argument (or its default) wherever an
// instance's body names it: dimensions, bit-field widths, enumerator values,
// the arguments of the instances the body uses. The template itself keeps
// the parameter's name.
TEST(DeclTemplates, ValueParametersTakeTheirArguments)
{
    // The argument is put in as text and is not worked out: A<2+1> gives "a[2+1]", and N * 2 with
    // N = 8 gives "8*2". The absent piece "a[N];\n" ends in a newline on purpose, because the
    // template's own captured body prints "a[N]; }" on one line and must keep the name N. For H<>,
    // "H< >\nordinary" shows that the next entry follows at once, so the refused instance has no
    // members.
    run_rows({
        {"an array dimension", "template <int N> struct A { int a[N]; }; A<3> x;", "",
         {"tag: struct A<3> {\n\tint a[3];\n\t}", "ordinary: A<3>  x;", "struct A \t\t{ int a[N]; }"}, {"a[N];\n"}},
        {"each instance its own argument", "template <int N> struct A { int a[N]; }; A<3> x; A<5> y;", "",
         {"tag: struct A<3> {\n\tint a[3];\n\t}", "tag: struct A<5> {\n\tint a[5];\n\t}"}, {}},
        {"an expression argument as written", "template <int N> struct A { int a[N]; }; A<2+1> w;", "",
         {"tag: struct A<2+1> {\n\tint a[2+1];\n\t}"}, {}},
        {"the default when the argument is left out", "template <int N = 4> struct B { int b[N]; }; B<> z;", "",
         {"tag: struct B< > {\n\tint b[4];\n\t}"}, {}},
        {"no argument and no default", "template <int N> struct H { int a[N]; }; H<> h;",
         "Veldra-W-TEMINSINC,  Incorrect template instantiation: [t.h:1]\n", {"tag: struct H< >\nordinary"}, {"int a[N];\n"}},
        {"beside a type parameter, in an enumerator value",
         "template <class T, int N> struct Arr { T v[N]; enum { size = N * 2 }; }; Arr<char, 8> s;", "",
         {"tag: struct Arr<char, 8> {\n\tchar v[8];\n\tenum {\n\t\tsize = 8*2\n"}, {"size = N*2"}},
        {"a bit-field width; a captured body keeps its text",
         "template <int W> struct G { unsigned f : W; int get() { return W; } }; G<5> g;", "",
         {"tag: struct G<5> {\n\tunsigned f\t: 5;\n\tinline int get();\n"}, {": W;\n"}},
        {"the argument of an instance the body uses",
         "template <int N> struct A { int a[N]; }; template <int N> struct C { A<N> inner; }; C<7> c;", "",
         {"tag: struct C<7> {\n\t::A<7>  inner;\n\t}", "tag: struct A<7> {\n\tint a[7];\n\t}"}, {"::A<N>", "A<N> >"}},
    });
}

// The friends of a template instance are declared as function templates
// over the template parameters they use, once for all instances; a friend
// that uses none declares nothing at namespace level.
TEST(DeclTemplates, FriendsOfInstancesBecomeFunctionTemplates)
{
    // The class has a friend for each case: operators and functions that use T, one that uses no
    // parameter, one with a body, and one inside a nested class. Two instances are made so that
    // the second meets the templates left by the first.
    const decl_result d = decl_run_text(
        "template <class T> class B {\npublic:\n    T v;\n"
        "    friend bool operator==(const B<T> &a, const B<T> &b);\n"
        "    friend int plain(int n);\n"
        "    friend T get(B<T> &x);\n"
        "    friend T *first(T *p, int n) { return p; }\n"
        "    struct In { friend void touch(In &i, T t); };\n"
        "};\nB<int> bi;\nB<long> bl;\n");
    EXPECT_EQ(d.messages, "");
    for (const char *piece : {"tag: template <class T>  operator == (const B<T>&a,const B<T>&b) [template operator ==]\n",
                              "tag: template <class T>  get (B<T>&x) [template get]\n",
                              "tag: template <class T>  *first (T*p,int n) [template first]\n",
                              "ordinary: B<int>  bi;\n", "ordinary: B<long>  bl;\n",
                              // a class nested in the instance: its own close declares its friend, the
                              // instance's walk makes a template of it, over the instance's own class
                              "ordinary: void touch(B<int> ::In& i, int t);\n",
                              "tag: template <class T>  touch (B<int> ::In&i,T t) [template touch]\n",
                              "ordinary: void touch(B<long> ::In& i, long t);\n",
                              "tag: template <class T>  touch (B<long> ::In&i,T t) [template touch]\n"}) {
        EXPECT_TRUE(contains(d.out, piece)) << "missing «" << piece << "» in\n" << d.out;
        // the second instance finds the templates the first one made
        size_t at = d.out.find(piece);
        // The search resumes one character past the first match, so a second copy is a failure. If
        // the piece is missing, at + 1 wraps to 0 and the search again finds nothing, so only the
        // check above reports it.
        EXPECT_EQ(d.out.find(piece, at + 1), std::string::npos) << piece;
    }
    // plain has no parameter of the class in its declaration, so there is nothing to make a
    // template over.
    EXPECT_FALSE(contains(d.out, "ordinary: int plain")) << d.out;
    // One stand-in class for T per template made, none left by the second
    // instance's duplicates.
    size_t stand_ins = 0;
    for (size_t at = d.out.find("tag: T\n"); at != std::string::npos; at = d.out.find("tag: T\n", at + 1))
        ++stand_ins;
    // The five are operator ==, get, first, and touch counted twice. touch takes an In, and
    // B<int>::In and B<long>::In are different classes, so each instance makes its own template,
    // while the other three are shared.
    EXPECT_EQ(stand_ins, 5u) << d.out;
    EXPECT_EQ(d.status, 0);

    // Parameters in the order met; a value parameter keeps its name.
    const decl_result e = decl_run_text("template <class T, class U> struct P { friend U second(const P<T, U> &p); };\n"
                                        "P<int, char> a;\n"
                                        "template <int N> class A { friend int f(A<N> &a); };\nA<3> a3;\n");
    EXPECT_EQ(e.messages, "");
    // second returns U, so U is met before the T in P<T,U>. The new template therefore lists U
    // first, although the class declares T first.
    EXPECT_TRUE(contains(e.out, "tag: template <class U, class T>  second (const P<T,U>&p) [template second]\n"))
        << e.out;
    EXPECT_TRUE(contains(e.out, "tag: template <int N>  f (A<N>&a) [template f]\n")) << e.out;
}

// Checks the type that -type gives for a text, and that finding it adds no message and no helper
// variable to the table. Text that is unknown or incomplete, such as "int (", answers "none"
// without a warning.
TEST(DeclTypeOfText, ProbesLeaveNothing)
{
    struct row {
        const char *text;
        const char *type;
    };
    const std::vector<row> rows = {
        {"int *", "type: int*\n"},
        {"no_such_type", "type: none\n"},
        {"struct S *", "type: struct S*\n"},
        {"unsigned long", "type: unsigned long [bits 32]\n"},
        {"int (", "type: none\n"},
        {"s16", "type: s16 [bits -32]\n"},
        {"S", "type: struct S\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        const decl_result d = decl_run_text("typedef short s16;\n#pragma orlim sizeof s16 32\nstruct S { int a; };\n",
                                            {std::string("-type=") + r.text, "-Dunused"});
        EXPECT_EQ(d.messages, "");
        // The type is the first line of the output. With no newline at all, npos + 1 is 0 and the
        // compared text is empty, so the check fails instead of accepting a partial line.
        EXPECT_EQ(d.out.substr(0, d.out.find('\n') + 1), r.type);
        // A name with this prefix in the printed table would mean that the lookup had left a
        // declaration of its own behind.
        EXPECT_FALSE(contains(d.out, "__orlim_var")) << d.out;
    }
    // A long type text has no length limit.
    std::string long_name(3000, 'q');
    const decl_result d = decl_run_text("typedef int " + long_name + ";", {"-type=" + long_name});
    // The full name of 3000 characters must come back unshortened, and the typedef of int gives a
    // signed width of 32 bits.
    EXPECT_EQ(d.out.substr(0, d.out.find('\n') + 1), "type: " + long_name + " [bits -32]\n");
}

} // namespace
