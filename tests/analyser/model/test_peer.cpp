// The printed declarations, as the generators write them, checked by the
// system's C++ compiler: classes with bases, access sections and inline
// bodies, enumerations, unions and a class template with their bodies, then
// the prototype lines of variables, function pointers, arrays and functions.
#include "service_builders.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Text gathers in source in the order of the calls, and the compiler reads it in that order, so a
// type has to be added before the first line that needs it complete.
struct peer_fixture : model_fixture {
    std::string source;

    // The symbol is given no name, only the type. The flag pair passed to the printer is 1, 0 here
    // and 0, 1 in line().
    void tag(type_node *type)
    {
        symbol_rec *s = CPP_make_symbol(nullptr, type, 0, nullptr, A("a.h"));
        std::string out;
        CPP_print_var_decl(s, out, nullptr, PRINT_PROTOTYPE, 1, 0, "", nullptr);
        source += out + "\n";
    }
    // Storage is set on the symbol after it is made, since CPP_make_symbol takes none; it has to
    // be in place before the printing.
    void line(const char *name, type_node *type, uint32_t storage = 0, class_qualifier owner = {0, nullptr})
    {
        symbol_rec *s = CPP_make_symbol(A(name), type, owner.in_class, owner.scope_type, A("a.h"));
        s->storage = storage;
        std::string out;
        CPP_print_var_decl(s, out, nullptr, PRINT_PROTOTYPE, 0, 1, "", nullptr);
        source += out + "\n";
    }
};

// The shell's exit status is 0 only when the command could be run and succeeded; its output is
// discarded.
bool have_compiler()
{
    return std::system("g++ --version > /dev/null 2>&1") == 0;
}

TEST_F(peer_fixture, PrintedDeclarationsCompile)
{
    if (!have_compiler())
        GTEST_SKIP() << "g++ is not installed";

    type_node *b = make_class("Base", {label(ACCESS_PUBLIC), {"v", int_type()}}, {}, 0);
    type_node *other = make_class("Other", {{"o", int_type()}}, {}, 1);
    // The head exists before its members because Color is owned by it; finish_class fills it in
    // later.
    type_node *d = class_head();
    type_node *method = func(int_type(), {{"a", int_type()}});
    CPP_func_of(method)->signature->has_body = 1;
    CPP_func_of(method)->signature->body = A(" return a + v; ");
    type_node *ctor = func(nullptr, {{"n", int_type()}});
    signature_rec *ctor_signature = CPP_func_of(ctor)->signature;
    ctor_signature->has_body = 1;
    ctor_signature->body = A("\n");
    // One cell is both first and last of the argument list, just as the one initializer cell below
    // is both ends of its list.
    param_cell *arg = param_list({{"n", nullptr}});
    ctor_signature->first_init = ctor_signature->last_init = CPP_make_init_cell(A("count_"), arg, arg, nullptr, nullptr);
    type_node *color = make_enum("Color", {{"Red"}, {"Green", "5"}, {"Blue"}}, {1, d});
    // The members depend on each other: the body of f reads v, which comes from Base, and the
    // constructor's initializer names count_, declared near the end.
    finish_class(d, "Derived",
                 {label(ACCESS_PUBLIC),
                  {"Derived", ctor, ACCESS_PUBLIC, STORAGE_INLINE},
                  {"f", method, ACCESS_PUBLIC, STORAGE_INLINE},
                  {"p", func(void_type(), {}), ACCESS_PUBLIC, STORAGE_VIRTUAL, "0"},
                  {"c", color},
                  {"next", nullptr},
                  label(ACCESS_PROTECTED),
                  {"count", int_type(), ACCESS_PROTECTED, STORAGE_STATIC},
                  {"flags", base("unsigned int", 32), ACCESS_PROTECTED, 0, "3"},
                  label(ACCESS_PRIVATE),
                  {"count_", int_type(), ACCESS_PRIVATE},
                  {nullptr, other, ACCESS_PRIVATE, STORAGE_FRIEND}},
                 {{b, ACCESS_PUBLIC}, {other, ACCESS_PROTECTED, true}});
    // Five steps from the first cell reach the sixth entry, "next", with the leading access label
    // counted as a cell. An entry inserted before it would shift the target.
    CPP_class_of(d)->first_member->next->next->next->next->next->symbol->type = ptr(d);

    type_node *s = class_head();
    type_node *t = make_class("T", {{"a", int_type()}}, {}, 1, {1, s});
    type_node *in = make_class("In", {{"i", int_type()}}, {}, 1, {1, s});
    finish_class(s, "S", {{"x", t}, {"y", t}, {"U", tdef("U", in)}, {"PU", tdef("PU", ptr(in))}}, {}, 1);
    type_node *mixed = make_union("Mixed", {{"i", int_type()}, {"f", floating("float")}, {"s", s}});
    type_node *file_enum = make_enum("Mode", {{"Off"}, {"On", "Off + 1"}});

    // The template payload needs both ends of its parameter list, so param_list also hands back
    // the last cell.
    param_cell *last = nullptr;
    param_cell *params = param_list({{"N", int_type()}}, &last);
    type_node *templ = CPP_make_type(
        TYPE_TEMPLATE,
        CPP_make_template_payload(A("Buffer"), params, last, 1, A("{\n    int data[N];\n    int size() const { return N; }\n}"),
                                  nullptr, 0, nullptr),
        0, nullptr);

    // Base and Other come before Derived, which inherits from them, and S before Mixed, which
    // holds one by value.
    tag(b);
    tag(other);
    tag(d);
    tag(s);
    tag(mixed);
    tag(file_enum);
    // An out-of-class definition compiles only if count was printed as a static int member of
    // Derived.
    source += "int Derived::count;\n";
    symbol_rec *template_symbol = CPP_make_symbol(nullptr, templ, 0, nullptr, A("a.h"));
    std::string template_line;
    CPP_print_var_decl(template_symbol, template_line, nullptr, PRINT_PROTOTYPE, 1, 0, "", nullptr);
    source += template_line + "\n";

    line("x", int_type());
    line("sx", int_type(), STORAGE_STATIC);
    // C++ rejects a const int defined without an initializer, hence extern; cp and the reference
    // row need it for the same reason.
    line("ex", qual("const", int_type()), STORAGE_EXTERN);
    line("fp", ptr(func(int_type(), {{nullptr, char_type()}})));
    line("handlers", arr(ptr(func(void_type(), {{"code", int_type()}})), "4"));
    // The outer array is the one of 3, so this stands for table[3][4].
    line("table", arr(arr(int_type(), "4"), "3"));
    line("pa", ptr(arr(int_type(), "3")));
    line("text", ptr(qual("const", char_type())));
    type_node *const_pointer = qual("const", ptr(char_type()));
    CPP_qual_of(const_pointer)->after = 1;
    line("cp", const_pointer, STORAGE_EXTERN);
    line("g", func(int_type(), {{"s", ptr(char_type())}, {"p", ptr(int_type())}}));
    line("printf_like", func(int_type(), {{"format", ptr(qual("const", char_type()))}, {nullptr, ellipsis()}}));
    line("none", func(void_type(), {{nullptr, void_type()}}));
    line("callback", func(void_type(), {{"cb", ptr(func(int_type(), {{nullptr, char_type()}}))}}));
    line("pick", func(ptr(int_type()), {{"n", int_type(), true}}));
    line("pm", CPP_make_type(TYPE_POINTER, CPP_make_ptr_payload(int_type(), b), 0, nullptr));
    line("dp", ptr(d));
    // Derived declares a constructor taking an int and so has no default one; extern avoids
    // constructing the object.
    line("dr", d, STORAGE_EXTERN);
    line("color", file_enum);
    line("row", ref(arr(int_type(), "3")), STORAGE_EXTERN);
    line("buffer", make_class("Buffer<8> ", {}, {}, 1), STORAGE_EXTERN);
    // The definition must agree with the extern line printed just before it, and it makes the
    // compiler instantiate the printed template with N = 8.
    source += "Buffer<8> buffer;\n";

    std::string path = testing::TempDir() + "printed_declarations.cc";
    std::string errors = testing::TempDir() + "printed_declarations.err";
    {
        // Closing before the check lets a failed flush show in the stream's state.
        std::ofstream file(path);
        file << source;
        file.close();
        ASSERT_TRUE(file) << "cannot write " << path;
    }
    // Only syntax and types are checked, with no linking, so functions and extern variables need
    // no definition.
    std::string command = "g++ -std=c++17 -fsyntax-only -x c++ " + path + " 2> " + errors;
    int status = std::system(command.c_str());
    std::ifstream diagnostics(errors);
    std::stringstream text;
    text << diagnostics.rdbuf();
    // A failed EXPECT does not leave the test, so the clean-up below still runs.
    EXPECT_EQ(status, 0) << text.str() << "\n--- source ---\n" << source;
    // Setting KEEP_PRINTED to any value, even an empty one, keeps the source for inspection.
    if (!std::getenv("KEEP_PRINTED"))
        std::remove(path.c_str());
    std::remove(errors.c_str());
}

} // namespace
