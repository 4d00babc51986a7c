// Declaration lines of generated code in the modes 0 to 8.
#include "service_builders.h"

namespace {

// Checks the texts printed for a symbol in each mode: declarations, prototypes, stubs, calls,
// result variables, and new or delete of an object. symbol() builds the symbol and line() prints
// it, so one symbol can be tried in several modes. The modes have to fit together: "int ret_g;"
// declares the variable that "ret_g = g(s, &p);" assigns, and pt_A has the same name in its
// declaration, new and delete. Messages raised while printing are read from reported().
struct lines_fixture : model_fixture {
    symbol_rec *symbol(const char *name, type_node *type, uint32_t storage = 0, class_qualifier owner = {0, nullptr})
    {
        symbol_rec *s = CPP_make_symbol(A(name), type, owner.in_class, owner.scope_type, A("a.h"));
        s->storage = storage;
        return s;
    }
    std::string line(symbol_rec *s, uint32_t mode, const char *text = nullptr, int with_storage = 0,
                     const char *indent = "", const char *object = nullptr, int expand = 0)
    {
        // CPP_print_var_decl replaces what the string held. The filler makes that visible, above
        // all in the cases that expect an empty line.
        std::string out = "stale";
        CPP_print_var_decl(s, out, text, mode, expand, with_storage, indent, object);
        return out;
    }
};

// text is the function name used in result and call lines. object is the receiver of a call, as in
// obj.f(a), but in new lines it is the class to create instead of the symbol's own.
struct line_case {
    const char *what;
    symbol_rec *symbol;
    uint32_t mode;
    const char *text;
    const char *object;
    const char *line;
};

TEST_F(lines_fixture, LinesByModeAndKind)
{
    // The class type is made first and gets its members later through finish_class, because the
    // constructor and method symbols need it as their scope.
    type_node *a = class_head();
    type_node *ctor = func(nullptr, {{"n", int_type()}});
    type_node *plain_ctor = func(nullptr, {});
    symbol_rec *constructor = symbol("A", ctor, 0, {1, a});
    symbol_rec *default_constructor = symbol("A", plain_ctor, 0, {1, a});
    type_node *method_body = func(int_type(), {{"a", int_type()}});
    // With a body present, the prototype line ends without a semicolon: "int m(int a)".
    CPP_func_of(method_body)->signature->has_body = 1;
    CPP_func_of(method_body)->signature->body = A("return a;");
    symbol_rec *inline_member = symbol("m", method_body, STORAGE_INLINE, {1, a});
    finish_class(a, "A", {{"h", func(int_type(), {{"p", ptr(int_type())}})}});
    symbol_rec *member_h = CPP_class_of(a)->first_member->symbol;
    // In a call, a char pointer is passed by its name but an int pointer by address, so s and p
    // become g(s, &p).
    symbol_rec *g = symbol("g", func(int_type(), {{"s", ptr(char_type())}, {"p", ptr(int_type())}}));
    symbol_rec *f = symbol("f", func(void_type(), {{"a", int_type()}}));
    symbol_rec *no_params = symbol("n", func(void_type(), {}));
    symbol_rec *varargs = symbol("v", func(int_type(), {{"fmt", ptr(char_type())}, {nullptr, ellipsis()}}));
    symbol_rec *untouched = symbol("u", func(void_type(), {{"vp", ptr(void_type())}, {"ap", ptr(arr(int_type(), "2"))}}));
    // Covers the stub forms side by side: char * becomes an _inout array of 200, a plain int is
    // _in, void * stays a pointer marked _in, and the ellipsis is copied without a marker. An int
    // pointer, as in member h, loses its star and becomes _inout.
    symbol_rec *stub = symbol("k", func(ptr(int_type()), {{"s", ptr(char_type())}, {"n", int_type()},
                                                          {"vp", ptr(void_type())}, {nullptr, ellipsis()}}));
    symbol_rec *destructor = symbol("~X", func(nullptr, {}));

    type_node *templ = CPP_make_type(TYPE_TEMPLATE, CPP_make_template_payload(A("V"), nullptr, nullptr, 0, nullptr,
                                                                               nullptr, 0, nullptr),
                                     0, nullptr);
    type_node *instance = make_class("V<int> ", {});
    // The link to the template supplies the constructor's name: the scope prints as "V<int> " but
    // the function itself as V.
    instance->template_of = templ;
    symbol_rec *instance_ctor = symbol("V<int> ", func(nullptr, {{"x", int_type()}}), 0, {1, instance});

    // The struct has no name, so the typedef line must spell out its body, while a variable of
    // type T prints just "T v;".
    type_node *record = make_class(nullptr, {{"a", int_type()}}, {}, 1);
    type_node *t = tdef("T", record);

    const line_case cases[] = {
        {"variable", symbol("x", int_type()), PRINT_PROTOTYPE, nullptr, nullptr, "int x;"},
        {"string in mode 7", symbol("p", ptr(char_type())), PRINT_STORAGE, nullptr, nullptr, "char  p[200];"},
        {"array", symbol("t", arr(int_type(), "3")), PRINT_PROTOTYPE, nullptr, nullptr, "int t[3];"},
        {"function pointer", symbol("fp", ptr(func(int_type(), {{nullptr, char_type()}}))), PRINT_PROTOTYPE,
         nullptr, nullptr, "int ( *fp)(char);"},
        {"result variable", g, PRINT_RESULT, "g", nullptr, "int ret_g;"},
        {"no result variable for void", f, PRINT_RESULT, "f", nullptr, ""},
        {"call with result", g, PRINT_CALL, "g", nullptr, "ret_g = g(s, &p);"},
        {"call through an object", f, PRINT_CALL, "f", "obj", "obj.f(a);"},
        {"call without parameters", no_params, PRINT_CALL, "n", nullptr, "n();"},
        {"call before an ellipsis", varargs, PRINT_CALL, "v", nullptr, "ret_v = v(fmt);"},
        {"no address of void or array pointers", untouched, PRINT_CALL, "u", nullptr, "u(vp, ap);"},
        {"prototype", g, PRINT_PROTOTYPE, nullptr, nullptr, "int g(char* s, int* p);"},
        {"inline member with body", inline_member, PRINT_PROTOTYPE, nullptr, nullptr, "int m(int a)"},
        {"stub of a member", member_h, PRINT_STUB, "h", nullptr, "int A::h(int  _inout p);"},
        {"stub parameters", stub, PRINT_STUB, "k", nullptr,
         "int *k(char  _inout s[200], int  _in n, void * _in vp,  ...);"},
        {"stub of an instance constructor", instance_ctor, PRINT_STUB, "c", nullptr, "V<int> ::V(int  _in x);"},
        {"object pointer", constructor, PRINT_PTR_DECL, nullptr, nullptr, "A *pt_A;"},
        {"object pointer of a destructor name", destructor, PRINT_PTR_DECL, nullptr, nullptr,
         "X *pt_destructor_X;"},
        {"new with arguments", constructor, PRINT_NEW, nullptr, nullptr, "pt_A = new A(n);"},
        {"new without parameters", default_constructor, PRINT_NEW, nullptr, nullptr, "pt_A = new A;"},
        {"new of another class", constructor, PRINT_NEW, nullptr, "B", "pt_A = new B(n);"},
        {"delete", constructor, PRINT_DELETE, nullptr, nullptr, "delete pt_A;"},
        {"function in mode 0", g, PRINT_PLAIN, nullptr, nullptr, ""},
        {"function in mode 7", g, PRINT_STORAGE, nullptr, nullptr, ""},
        {"typedef", symbol("T", t, STORAGE_TYPEDEF), PRINT_PROTOTYPE, nullptr, nullptr,
         "typedef struct {\n\tint a;\n\t} T;"},
        {"variable of a typedef", symbol("v", t), PRINT_PROTOTYPE, nullptr, nullptr, "T v;"},
        {"no type", symbol("w", nullptr), PRINT_PROTOTYPE, nullptr, nullptr, "w;"},
        {"ellipsis symbol", symbol("e", ellipsis()), PRINT_PROTOTYPE, nullptr, nullptr, ""},
    };
    for (const line_case &c : cases)
        EXPECT_EQ(line(c.symbol, c.mode, c.text, 0, "", c.object), c.line) << c.what;
    EXPECT_EQ(line(nullptr, PRINT_PROTOTYPE), "");
    // The stub of k has an unnamed ellipsis parameter and still raises no message.
    EXPECT_TRUE(reported().empty());
}

TEST_F(lines_fixture, StorageWordsAfterTheIndent)
{
    struct row {
        uint32_t storage;
        const char *line;
    } rows[] = {
        {STORAGE_STATIC, "\tstatic int x;"},
        {STORAGE_EXTERN, "\textern int x;"},
        {STORAGE_EXTERN | STORAGE_STATIC, "\tstatic int x;"},
        {STORAGE_AUTO, "\tauto int x;"},
        {STORAGE_REGISTER, "\tregister int x;"},
        {STORAGE_EXPORT | STORAGE_MUTABLE, "\tmutable int x;"},
        {STORAGE_EXPORT, "\texport int x;"},
        {STORAGE_INLINE, "\tint x;"},
        {0, "\tint x;"},
    };
    // At most one storage word is printed, even when two bits are set: static goes before extern,
    // mutable before export. STORAGE_INLINE prints nothing for a variable.
    for (const row &r : rows)
        EXPECT_EQ(line(symbol("x", int_type(), r.storage), PRINT_PROTOTYPE, nullptr, 1, "\t"), r.line) << r.storage;
    EXPECT_EQ(line(symbol("x", int_type(), STORAGE_STATIC), PRINT_PROTOTYPE, nullptr, 0, "\t"), "\tint x;");
    std::string out = "kept ";
    // Unlike CPP_print_var_decl, this call appends to the string.
    EXPECT_EQ(CPP_print_decl_line(symbol("y", int_type()), out, nullptr, PRINT_PROTOTYPE, 0, "", nullptr), 1);
    EXPECT_EQ(out, "kept int y;");
}

TEST_F(lines_fixture, UnnamedStubParameterIsReported)
{
    symbol_rec *s = symbol("f", func(void_type(), {{nullptr, int_type()}, {"b", int_type()}}));
    // The unnamed parameter prints as its bare type, without a direction marker. The message names
    // the text passed in, "caller", not the symbol f.
    EXPECT_EQ(line(s, PRINT_STUB, "caller"), "void f(int, int  _in b);");
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].code, "NOMPARINC");
    EXPECT_EQ(reported()[0].argument, "caller");
    EXPECT_EQ(reported()[0].level, 3);
    reported().clear();
    // An unnamed void stands for an empty parameter list, so it is printed plainly and not
    // reported.
    EXPECT_EQ(line(symbol("g", func(void_type(), {{nullptr, void_type()}})), PRINT_STUB, "g"), "void g(void);");
    EXPECT_TRUE(reported().empty());
}

TEST_F(lines_fixture, TemplateLineCarriesItsBody)
{
    param_cell *last = nullptr;
    param_cell *params = param_list({{"N", int_type()}}, &last);
    type_node *templ = CPP_make_type(
        TYPE_TEMPLATE, CPP_make_template_payload(A("V"), params, last, 1, A("{ int v[N]; }"), nullptr, 0, nullptr),
        0, nullptr);
    // The symbol has no name of its own; V comes from the template payload.
    symbol_rec *s = CPP_make_symbol(nullptr, templ, 0, nullptr, A("a.h"));
    std::string out;
    CPP_print_var_decl(s, out, nullptr, PRINT_PROTOTYPE, 1, 0, "", nullptr);
    EXPECT_EQ(out, "template <int N> struct V \t\t{ int v[N]; };");
    // With expand at 0 the body is left out and only the header remains. The string is reused, and
    // the earlier line is gone from it.
    CPP_print_var_decl(s, out, nullptr, PRINT_PROTOTYPE, 0, 0, "", nullptr);
    EXPECT_EQ(out, "template <int N> struct V ;");
}

} // namespace
