// The print engine: the three parts of types and declarations, bodies of
// classes, unions, enumerations and templates, and qualified names.
#include "service_builders.h"

namespace {

// GoogleTest names a suite after its fixture class, so an empty derived struct gives these tests a
// suite of their own while they keep what model_fixture sets up.
struct print_fixture : model_fixture {};

// One row of the table: a type, the mode and context to print it with, and the three texts
// expected. A declarator's name belongs between middle and suffix, so "int (", "*" and ")(char)"
// around p read int (*p)(char). Blanks are compared too.
struct parts_case {
    const char *what;
    type_node *type;
    uint32_t mode;
    // The class from whose inside the type is named. The file-level enumeration prints as "enum E"
    // with null here, but as "::E" when a class is given.
    const type_node *context;
    const char *prefix;
    const char *middle;
    const char *suffix;
};

// Builds a qualifier written behind its type, as in int const. qual() builds the node first and
// the flag is then set on its payload; the same node without the flag prints const int.
type_node *qual_after(const char *word, type_node *type)
{
    type_node *node = qual(word, type);
    CPP_qual_of(node)->after = 1;
    return node;
}

// The dimension passed is null, so the printed size has to come from the value: a brace list of
// three gives [3] and a single value gives [1].
type_node *array_with_value(init_value_tree *value)
{
    return CPP_make_type(TYPE_ARRAY, CPP_make_array_payload(int_type(), nullptr, value), 0, nullptr);
}

TEST_F(print_fixture, TypesPrintAsThreeParts)
{
    // This class has two uses: it is the class that the pointer to member belongs to, and the
    // context from which the enumeration and typedef rows are printed.
    type_node *cls = make_class("A", {{"x", int_type()}});
    type_node *member_pointer =
        CPP_make_type(TYPE_POINTER, CPP_make_ptr_payload(int_type(), cls), 0, nullptr);
    type_node *member_typedef = tdef("T", int_type());
    // The owner makes T a member of A. It then prints as A::T without a context and as plain T
    // inside A, while U, which gets no owner here, becomes ::U there.
    member_typedef->owner = {1, cls};
    type_node *file_typedef = tdef("U", int_type());
    type_node *file_enum = make_enum("E", {{"E1"}});
    // The const qualifier holds no type of its own. It is the trailing part of the function, and
    // prints between the parameter list and the throw list.
    type_node *throwing = func(int_type(), {{"a", int_type()}}, qual("const", nullptr));
    signature_rec *signature = CPP_func_of(throwing)->signature;
    // A list of one cell needs both ends set to that cell. It prints as "throw (X)".
    signature->first_throw = signature->last_throw = CPP_make_throw_cell(base("X", -32), nullptr, nullptr);
    type_node *with_default = func(void_type(), {{"a", int_type(), true}});

    // A pointer to a function or an array opens a parenthesis in the prefix and closes it in the
    // suffix, while an array of pointers needs none. Nested arrays print the outer dimension
    // first: "3" around "4" gives [3][4]. PRINT_STORAGE asks for something that can hold a value:
    // char* becomes char [200], int* becomes int, and an array of unknown size gets [100], where
    // mode 0 leaves [] empty. A dimension of blanks alone gives [100] even in mode 0. PRINT_RESULT
    // drops a reference and the word const, but keeps volatile.
    const parts_case cases[] = {
        {"pointer to function", ptr(func(int_type(), {{nullptr, char_type()}})), 0, nullptr, "int (", "*",
         ")(char)"},
        {"pointer to pointer to function", ptr(ptr(func(int_type(), {{nullptr, char_type()}}))), 0, nullptr,
         "int (", "**", ")(char)"},
        {"string in mode 7", ptr(char_type()), PRINT_STORAGE, nullptr, "char ", "", "[200]"},
        {"int pointer in mode 7", ptr(int_type()), PRINT_STORAGE, nullptr, "int", "", ""},
        {"void pointer in mode 7", ptr(void_type()), PRINT_STORAGE, nullptr, "void", "*", ""},
        {"string in mode 0", ptr(char_type()), 0, nullptr, "char", "*", ""},
        {"array of a brace list", array_with_value(brace_list({"1", "2", "3"})), 0, nullptr, "int", "", "[3]"},
        {"array of a single value", array_with_value(init_value_make(0, "x")), 0, nullptr, "int", "", "[1]"},
        {"array without value, mode 7", arr(int_type()), PRINT_STORAGE, nullptr, "int", "", "[100]"},
        {"array without value, mode 0", arr(int_type()), 0, nullptr, "int", "", "[]"},
        {"dimension of blanks", arr(int_type(), " \t "), 0, nullptr, "int", "", "[100]"},
        {"dimension with tabs and newlines", arr(int_type(), "N\t+\n1"), 0, nullptr, "int", "", "[N + 1]"},
        {"two dimensions in source order", arr(arr(int_type(), "4"), "3"), 0, nullptr, "int", "", "[3][4]"},
        {"pointer to array", ptr(arr(int_type(), "3")), 0, nullptr, "int (", "*", ")[3]"},
        {"array of pointers", arr(ptr(int_type()), "3"), 0, nullptr, "int", "*", "[3]"},
        {"reference", ref(int_type()), 0, nullptr, "int", "&", ""},
        {"reference to pointer", ref(ptr(int_type())), 0, nullptr, "int", "*&", ""},
        {"reference to array", ref(arr(int_type(), "3")), 0, nullptr, "int (", "&", ")[3]"},
        {"reference in mode 1", ref(int_type()), PRINT_RESULT, nullptr, "int", "", ""},
        {"reference to a string in mode 7", ref(ptr(char_type())), PRINT_STORAGE, nullptr, "char", "*", ""},
        {"const int", qual("const", int_type()), 0, nullptr, "const int", "", ""},
        {"const int in mode 1", qual("const", int_type()), PRINT_RESULT, nullptr, " int", "", ""},
        {"const int in mode 7", qual("const", int_type()), PRINT_STORAGE, nullptr, " int", "", ""},
        {"volatile int in mode 1", qual("volatile", int_type()), PRINT_RESULT, nullptr, "volatile int", "", ""},
        {"int const written after", qual_after("const", int_type()), 0, nullptr, "int const", "", ""},
        {"const pointer written after", qual_after("const", ptr(char_type())), 0, nullptr, "char * const", "",
         ""},
        {"const pointer in mode 1", qual_after("const", ptr(char_type())), PRINT_RESULT, nullptr, "char * ", "",
         ""},
        {"const pointer to function", qual_after("const", ptr(func(int_type(), {{nullptr, char_type()}}))), 0,
         nullptr, "int ( * const", "", ")(char)"},
        {"pointer to member", member_pointer, 0, nullptr, "int A::", "*", ""},
        {"file-level enumeration, class context", file_enum, 0, cls, "::E", "", ""},
        {"file-level enumeration, no context", file_enum, 0, nullptr, "enum E", "", ""},
        {"file-level enumeration, mode 7", file_enum, PRINT_STORAGE, cls, "enum E", "", ""},
        {"member typedef, no context", member_typedef, 0, nullptr, "A::T", "", ""},
        {"member typedef, its class", member_typedef, 0, cls, "T", "", ""},
        {"file-level typedef, class context", file_typedef, 0, cls, "::U", "", ""},
        {"file-level typedef, mode 7", file_typedef, PRINT_STORAGE, cls, "U", "", ""},
        {"ellipsis after a parameter",
         func(int_type(), {{nullptr, ptr(qual("const", char_type()))}, {nullptr, ellipsis()}}), 0, nullptr, "int",
         "", "(const char*, ...)"},
        {"parameter list (void)", func(int_type(), {{nullptr, void_type()}}), 0, nullptr, "int", "", "(void)"},
        {"named pointer parameter", func(void_type(), {{"s", ptr(char_type())}}), 0, nullptr, "void", "",
         "(char* s)"},
        {"default argument", with_default, 0, nullptr, "void", "", "(int a = 0)"},
        {"trailing type and throw list", throwing, 0, nullptr, "int", "", "(int a) const throw (X)"},
        {"function returning a pointer", func(ptr(int_type()), {}), 0, nullptr, "int*", "", "()"},
        {"no type", nullptr, 0, nullptr, "int", "", ""},
        {"void", void_type(), 0, nullptr, "void", "", ""},
        {"floating", floating("double"), 0, nullptr, "double", "", ""},
    };
    // The parts are checked with EXPECT, so one wrong part does not hide the other two or the rows
    // that follow. The row's name is the only hint to which type failed.
    for (const parts_case &c : cases) {
        printed_parts out = print_parts(c.type, c.mode, c.context);
        EXPECT_EQ(out.prefix, c.prefix) << c.what;
        EXPECT_EQ(out.middle, c.middle) << c.what;
        EXPECT_EQ(out.suffix, c.suffix) << c.what;
    }
}

// A const the qualifier did not write itself stays: a name holding the
// letters, or an earlier parameter's qualifier.
TEST_F(print_fixture, ModeOneCutsOnlyTheQualifiersOwnConst)
{
    // The type name constant_t comes before the real qualifier and begins with the same letters,
    // so a search of the whole text for const would cut the wrong place.
    type_node *f = func(void_type(), {{"a", tdef("constant_t", int_type())}, {"b", qual("const", int_type())}});
    EXPECT_EQ(print_parts(f, PRINT_RESULT).suffix, "(constant_t a,  int b)");
    // Both parameters lose their own const and keep the blank that followed it. That is why " char
    // a" starts with a blank and " int b" has two blanks after the comma.
    type_node *g = func(void_type(), {{"a", qual("const", char_type())}, {"b", qual("const", int_type())}});
    EXPECT_EQ(print_parts(g, PRINT_RESULT).suffix, "( char a,  int b)");
    // The qualifier's word is compared as a whole: constant is not const, so nothing is cut.
    EXPECT_EQ(print_parts(qual("constant", int_type()), PRINT_RESULT).prefix, "constant int");
}

// A specifier can hang on a type through next_spec instead of wrapping it as a qualifier node
// does. Such a chain prints behind the type.
TEST_F(print_fixture, SpecifierChainsPrintAfterTheirType)
{
    type_node *chained = int_type();
    chained->next_spec = qual("volatile", nullptr);
    EXPECT_EQ(print_parts(chained).prefix, "int volatile ");
    std::string p, m, s;
    // With the arguments of this direct call the chain is left out: the prefix is "int", where
    // print_parts gave "int volatile " for the same node.
    CPP_print_type(chained, p, m, s, 0, "", 1, 0, 0, nullptr, 0);
    EXPECT_EQ(p, "int");
    type_node *const_pointer = ptr(int_type());
    const_pointer->next_spec = qual("const", nullptr);
    printed_parts out = print_parts(const_pointer);
    // The chained const belongs to the pointer and so must come after the star. The parts are
    // joined around a name here, which checks the order and blanks of the whole declarator rather
    // than each part alone.
    EXPECT_EQ(out.prefix + " " + out.middle + "p", "int * const  p");
}

TEST_F(print_fixture, QualifiedResultOfPointedFunctionIsRestored)
{
    type_node *result = qual("const", int_type());
    type_node *function = func(result, {{nullptr, char_type()}});
    printed_parts out = print_parts(ptr(function));
    EXPECT_EQ(out.prefix, "int (");
    EXPECT_EQ(out.middle, "const *");
    EXPECT_EQ(out.suffix, ")(char)");
    // Printing must leave the model as it found it. The result is compared by address, so an equal
    // copy put in its place would fail here.
    EXPECT_EQ(CPP_func_of(function)->result, result);
}

TEST_F(print_fixture, DimensionFunctionReplacesTheDefault)
{
    // No dimension is given, so the [2] comes from counting the elements of the list, until a
    // function is set to do it.
    type_node *array = array_with_value(brace_list({"1", "2"}));
    EXPECT_EQ(print_parts(array).suffix, "[2]");
    // What the function appends lands between the brackets in place of the count.
    CPP_set_dimension_function([](const init_value_tree *, std::string &out) { out += "N"; });
    EXPECT_EQ(print_parts(array).suffix, "[N]");
    // A function that appends nothing leaves the dimension unknown. In storage mode the array then
    // gets [100], just as one without any value does, though its list has two elements.
    CPP_set_dimension_function([](const init_value_tree *, std::string &) {});
    EXPECT_EQ(print_parts(array, PRINT_STORAGE).suffix, "[100]");
    // A function stays set from one print to the next. Null brings the default count back, and the
    // array prints [2] as it did at first.
    CPP_set_dimension_function(nullptr);
    EXPECT_EQ(print_parts(array).suffix, "[2]");
}

TEST_F(print_fixture, BitFieldAndSelfReferenceInAClassBody)
{
    // The head is made before the members, so that a member's type can refer to the class that
    // contains it.
    type_node *cls = class_head();
    finish_class(cls, "A", {{"b", int_type(), ACCESS_PUBLIC, 0, "3"}, {"next", nullptr}}, {}, 1);
    // The member next was entered without a type and now points back to its own class, which makes
    // the model cyclic. Inside the body the class must print as the bare name A; opening its body
    // again would never end.
    CPP_class_of(cls)->last_member->symbol->type = ptr(cls);
    EXPECT_EQ(declaration(cls, nullptr, 1), "struct A {\n\tint b\t: 3;\n\tA *next;\n\t} ");
    // A class whose busy mark is set prints as its name only. The mark must be zero again after
    // the body is done, or the next declaration would lose its struct keyword.
    EXPECT_EQ(cls->busy, 0u);
    EXPECT_EQ(declaration(cls, "a"), "struct A a");
}

TEST_F(print_fixture, NestedAggregateBodyPrintsAtItsFirstDeclaratorOnly)
{
    type_node *s = class_head();
    // T is owned by S, so the head of S has to exist first. Both x and y below share this one type
    // node.
    type_node *t = make_class("T", {{"a", int_type()}}, {}, 1, {1, s});
    finish_class(s, "S", {{"x", t}, {"y", t}}, {}, 1);
    // The first declarator opens the body of T and the second only names it; a second body would
    // define T twice. Nested members are one tab deeper, and the closing brace stands level with
    // them.
    EXPECT_EQ(declaration(s, nullptr, 1),
              "struct S {\n\tstruct T {\n\t\tint a;\n\t\t} x;\n\tstruct T y;\n\t} ");
}

TEST_F(print_fixture, ForwardMemberAndUnnamedNestedAggregates)
{
    type_node *s = class_head();
    type_node *forward = make_class("F", {}, {}, 1, {1, s});
    // Neither the union nor the member that holds it has a name, so nothing stands between the
    // keyword and the brace, or between the closing brace and the semicolon.
    type_node *unnamed = make_union(nullptr, {{"i", int_type()}, {"f", floating("float")}}, {1, s});
    // An enumerator without a value prints as its name alone, and "5" is printed after an equals
    // sign. The last enumerator takes no comma.
    type_node *color = make_enum("Color", {{"Red"}, {"Green", "5"}}, {1, s});
    member_row forward_row{nullptr, forward};
    // The flag makes the member a mere announcement of F. It prints as "struct F ;" with no
    // braces, even though the body of S is asked for.
    forward_row.forward = true;
    finish_class(s, "S", {forward_row, {nullptr, unnamed}, {"c", color}}, {}, 1);
    EXPECT_EQ(declaration(s, nullptr, 1),
              "struct S {\n\tstruct F ;\n\tunion {\n\t\tint i;\n\t\tfloat f;\n\t\t} ;\n"
              "\tenum Color {\n\t\tRed,\n\t\tGreen = 5\n\t\t} c;\n\t} ");
}

TEST_F(print_fixture, ClassWithBasesAccessSectionsFriendsAndBodies)
{
    type_node *base_class = make_class("B", {{"v", int_type()}});
    type_node *other = make_class("Other", {});
    type_node *d = class_head();
    type_node *method = func(int_type(), {{"a", int_type()}});
    // The method becomes a definition by setting the mark and the text by hand. The text goes
    // between the braces unchanged, including its outer blanks.
    CPP_func_of(method)->signature->has_body = 1;
    CPP_func_of(method)->signature->body = A(" return a; ");
    type_node *pure = func(void_type(), {});
    // A friend entry has no member name: the befriended class is its type, and the storage bit
    // makes it print as "friend class Other;".
    member_row friend_class{nullptr, other, ACCESS_PUBLIC, STORAGE_FRIEND};
    // The value of a member prints according to its kind: "0" on the virtual function gives "= 0",
    // while "4" on the static member is left out of the class body. The third field of a base
    // marks it virtual, and that word comes before the access. The final 1 of other tests is
    // missing here, so the keyword is class, not struct.
    finish_class(d, "D",
                 {label(ACCESS_PUBLIC),
                  {"f", method, ACCESS_PUBLIC, STORAGE_INLINE},
                  {"p", pure, ACCESS_PUBLIC, STORAGE_VIRTUAL, "0"},
                  label(ACCESS_PROTECTED),
                  {"count", int_type(), ACCESS_PROTECTED, STORAGE_STATIC, "4"},
                  friend_class},
                 {{base_class, ACCESS_PUBLIC}, {other, ACCESS_PRIVATE, true}});
    std::string text = declaration(d, nullptr, 1, PRINT_PLAIN, nullptr);
    EXPECT_EQ(text, "class D : public B, virtual private Other {\n\t\n  public:\n"
                    "\tinline int f(int a)\n\t\t{\t\t\t return a; \n\t\t}\n"
                    "\tvirtual void p()\t= 0;\n\t\n  protected:\n"
                    "\tstatic int count;\n\tfriend class Other;\n\t} ");
    // Mode 4 keeps inline member functions without body.
    std::string stub = declaration(d, nullptr, 1, PRINT_STUB);
    // Only the changed line is searched for: the head of f now ends in a semicolon where its body
    // stood. The whole text is added to the message, since a failed search alone would not show
    // what was printed.
    EXPECT_NE(stub.find("\tinline int f(int a);\n"), std::string::npos) << stub;
}

TEST_F(print_fixture, TypedefMemberCarriesItsBodyOnce)
{
    type_node *s = class_head();
    type_node *inner = make_class("In", {{"a", int_type()}}, {}, 1, {1, s});
    // Both typedefs rest on the same class In, one directly and one through a pointer. Whichever
    // prints first carries the body, and PT then only names struct In.
    type_node *first_name = tdef("T", inner);
    type_node *second_name = tdef("PT", ptr(inner));
    // Each member has the same name as its typedef, and so prints as a typedef declaration, not as
    // a field of that type.
    finish_class(s, "S", {{"T", first_name}, {"PT", second_name}}, {}, 1);
    EXPECT_EQ(declaration(s, nullptr, 1),
              "struct S {\n\ttypedef struct In {\n\t\tint a;\n\t\t} T;\n\ttypedef struct In *PT;\n\t} ");
}

TEST_F(print_fixture, ClassKeywordsByModeAndInstanceState)
{
    type_node *plain = make_class("P", {{"a", int_type()}}, {}, 0);
    // The blank after the closing bracket is part of an instance's name, as it is in what
    // CPP_template_instance_name returns.
    type_node *instance = make_class("V<int> ", {{"v", int_type()}}, {}, 1);
    // State 1 marks an instance of a template. It prints without a keyword unless
    // PRINT_TAG_KEYWORD asks for one.
    CPP_class_of(instance)->instance_state = 1;
    type_node *parameter = make_class("T", {}, {}, 0);
    // State 3 marks a template parameter, which prints as bare T, and as class T under
    // PRINT_TEMPLATE_ARG.
    CPP_class_of(parameter)->instance_state = 3;
    type_node *u = make_union("U", {{"i", int_type()}});
    // This class owns none of the others and serves only as a context. Seen from it, P and U need
    // a leading "::", which takes the place of the keyword even under PRINT_TAG_KEYWORD.
    type_node *holder = make_class("H", {});
    EXPECT_EQ(print_parts(plain).prefix, "class P");
    EXPECT_EQ(print_parts(plain, PRINT_INSTANCE_NAME).prefix, "P");
    EXPECT_EQ(print_parts(plain, PRINT_TAG_KEYWORD, holder).prefix, "::P");
    EXPECT_EQ(print_parts(instance).prefix, "V<int> ");
    EXPECT_EQ(print_parts(instance, PRINT_TAG_KEYWORD).prefix, "struct V<int> ");
    EXPECT_EQ(print_parts(parameter).prefix, "T");
    EXPECT_EQ(print_parts(parameter, PRINT_TEMPLATE_ARG).prefix, "class T");
    EXPECT_EQ(print_parts(u).prefix, "union U");
    EXPECT_EQ(print_parts(u, 0, holder).prefix, "::U");
}

TEST_F(print_fixture, ClassDeclaredInAnotherClassIsQualified)
{
    type_node *outer = make_class("Outer", {});
    type_node *inner = make_class("Inner", {}, {}, 1, {1, outer});
    type_node *other = make_class("Other", {});
    // The qualification replaces the keyword, and an unrelated class as context gives the same
    // text as none. Only inside Outer, where the short name is enough, does struct come back.
    EXPECT_EQ(print_parts(inner).prefix, "Outer::Inner");
    EXPECT_EQ(print_parts(inner, 0, outer).prefix, "struct Inner");
    EXPECT_EQ(print_parts(inner, 0, other).prefix, "Outer::Inner");
}

TEST_F(print_fixture, OpenScopeAndBusyClassesPrintTheirNameOnly)
{
    type_node *cls = make_class("Busy", {{"a", int_type()}});
    // Setting the mark by hand imitates a class whose body is being printed at this moment.
    // Although the body is requested, only the name comes out, which is what stops recursion
    // through cyclic types.
    cls->busy = 1;
    EXPECT_EQ(print_parts(cls, 0, nullptr, 1).prefix, "Busy");
    // The mark is cleared so that the next check depends on the open scope alone.
    cls->busy = 0;
    CPP_push_scope(ACCESS_PRIVATE, 2, nullptr, cls, 0);
    // While a scope for the class is open, the name given to the scope is printed in place of the
    // class's own.
    CPP_set_scope_name(A("Open"));
    EXPECT_EQ(print_parts(cls, 0, nullptr, 1).prefix, "Open");
    // The push must be matched, or the scope would still be open for whatever is printed next.
    CPP_pop_scope();
}

TEST_F(print_fixture, TemplatesAndInstances)
{
    // The template starts without a payload because its parameter T names it as owner, while the
    // payload in turn needs the finished parameter list.
    type_node *templ = CPP_make_type(TYPE_TEMPLATE, nullptr, 0, nullptr);
    type_node *parameter = make_class("T", {}, {}, 0, {1, templ});
    CPP_class_of(parameter)->instance_state = 3;
    param_cell *last = nullptr;
    param_cell *params = param_list({{nullptr, parameter}, {"N", int_type()}}, &last);
    // params is the cell of T and last is the cell of N. Only T gets a default type, so "= int"
    // must appear once, behind T.
    last->default_type = nullptr;
    params->default_type = int_type();
    templ->payload = CPP_make_template_payload(A("V"), params, last, 0, A("{ T v[N]; }"), nullptr, 0, nullptr);
    printed_parts out = print_parts(templ, 0, nullptr, 1);
    EXPECT_EQ(out.prefix, "template <class T = int, int N> class V ");
    // The body text is printed only when the fourth argument asks for it; without that the suffix
    // stays empty.
    EXPECT_EQ(out.suffix, "\t\t{ T v[N]; }");
    EXPECT_EQ(print_parts(templ).suffix, "");

    auto *payload = static_cast<instance_payload *>(CPP_model_alloc(sizeof(instance_payload)));
    // The first argument is a type and the second is a text without a type. Both print in order,
    // giving V<int, 3>.
    payload->first_arg = param_list({{nullptr, int_type()}, {"3", nullptr}});
    type_node *instance = CPP_make_type(TYPE_INSTANCE, payload, 0, nullptr);
    // The name V is not in the instance's payload; it is reached through this link to the
    // template.
    instance->template_of = templ;
    EXPECT_EQ(print_parts(instance).prefix, "V<int, 3> ");
    EXPECT_STREQ(CPP_template_instance_name(A("V"), param_list({{nullptr, int_type()}})), "V<int> ");
    type_node *inner_instance = make_class("B<int> ", {});
    CPP_class_of(inner_instance)->instance_state = 1;
    // The blank that ends the inner name keeps the two closing brackets apart. Without it they
    // would form >>, which older C++ reads as a shift.
    EXPECT_STREQ(CPP_template_instance_name(A("A"), param_list({{nullptr, inner_instance}})), "A<B<int> > ");
    EXPECT_STREQ(CPP_template_instance_name(A("W"), param_list({{nullptr, make_class("P", {})}})), "W<P> ");
}

TEST_F(print_fixture, FunctionTemplatePrintsItsDeclarator)
{
    // A function template keeps its declarator as a small tree: the list's child is the name, and
    // the parameters follow the name as its next node. The tree is passed on as the last argument
    // of the payload.
    decl_node *list = CPP_decl_node_make(DECL_LIST, 1);
    decl_node *name = CPP_decl_node_make(DECL_NAME, 1);
    name->text = A("max");
    decl_node *params = CPP_decl_node_make(DECL_PARAMS, 1);
    params->text = A("T a, T b");
    list->child = name;
    name->next = params;
    type_node *templ = CPP_make_type(TYPE_TEMPLATE, nullptr, 0, nullptr);
    param_cell *last = nullptr;
    // The parameter has no type, and a missing type prints as int, hence "int T".
    param_cell *first = param_list({{"T", nullptr}}, &last);
    templ->payload = CPP_make_template_payload(A("max"), first, last, 0, nullptr, nullptr, 0, list);
    EXPECT_EQ(print_parts(templ).prefix, "template <int T>  max (T a, T b)");
}

struct name_case {
    const char *name;
    const char *identifier;
};

TEST_F(print_fixture, IdentifierFormsOfNames)
{
    // Many operators begin with a shorter one, so the longest must win: taking < first would spoil
    // <<=, << and <=. The word operator counts only when it stands alone, so operators and
    // operator_count stay as they are, while operator+ without a blank is still recognised. In a
    // conversion operator blanks and colons turn into underscores, but in an ordinary name a blank
    // is dropped: "a b" gives ab.
    const name_case cases[] = {
        {"operator !=", "operator_not_equal"},   {"operator !", "operator_not"},
        {"operator %=", "operator_mod_assign"},  {"operator %", "operator_mod"},
        {"operator &&", "operator_and"},         {"operator &=", "operator_and_assign"},
        {"operator &", "operator_andbit"},       {"operator ()", "operator_function_call"},
        {"operator *=", "operator_mul_assign"},  {"operator *", "operator_mul"},
        {"operator ++", "operator_increment"},   {"operator +=", "operator_add_assign"},
        {"operator +", "operator_plus"},         {"operator -=", "operator_sub_assign"},
        {"operator ->*", "operator_arrow_star"}, {"operator ->", "operator_ptr"},
        {"operator --", "operator_decrement"},   {"operator -", "operator_minus"},
        {"operator .*", "operator_dot_star"},    {"operator .", "operator_dot"},
        {"operator /=", "operator_div_assign"},  {"operator /", "operator_div"},
        {"operator <<=", "operator_left_shift_assign"}, {"operator <<", "operator_left_shift"},
        {"operator <=", "operator_less_equal"},  {"operator <", "operator_less"},
        {"operator ==", "operator_equal"},       {"operator =", "operator_assign"},
        {"operator >=", "operator_greater_equal"}, {"operator >>=", "operator_right_shift_assign"},
        {"operator >>", "operator_right_shift"}, {"operator >", "operator_greater"},
        {"operator []", "operator_subscript"},   {"operator ^=", "operator_xor_assign"},
        {"operator ^", "operator_xorbit"},       {"operator |=", "operator_or_assign"},
        {"operator ||", "operator_or"},          {"operator |", "operator_orbit"},
        {"operator ~", "operator_invbit"},       {"operator new[]", "operator_newsubscript"},
        {"operator delete", "operator_delete"},  {"operator new", "operator_new"},
        {"operator (", "operator_"},             {"operator [", "operator_"},
        {"operator ,", "operator_,"},            {"operator unsigned int", "operator_unsigned_int"},
        {"operator A::B", "operator_A__B"},      {"operator+", "operator_plus"},
        {"operator", "operator_"},               {"operators", "operators"},
        {"operator_count", "operator_count"},    {"~A", "destructor_A"},
        {"~vector<int> ", "destructor_vector<int> "}, {"vector<int> ", "vector_int_"},
        {"a b", "ab"},                           {"x1_y", "x1_y"},
    };
    for (const name_case &c : cases) {
        std::string out;
        CPP_qualified_name(out, A(c.name), nullptr, "_", 0);
        EXPECT_EQ(out, c.identifier) << c.name;
        std::string raw;
        // The same names with the last argument set to 1 must come back unchanged, operators and
        // destructors included.
        CPP_qualified_name(raw, A(c.name), nullptr, "_", 1);
        EXPECT_EQ(raw, c.name);
    }
    std::string none;
    // With neither a name nor a qualifier nothing is written, not even the separator.
    CPP_qualified_name(none, nullptr, nullptr, "::", 1);
    EXPECT_EQ(none, "");
}

TEST_F(print_fixture, QualificationByEnclosingScopes)
{
    type_node *a = make_class("A", {});
    type_node *b = make_class("B", {}, {}, 0, {1, a});
    // A template scope adds no name of its own, but the walk goes on to its owner, so g becomes
    // A::g.
    type_node *templ = CPP_make_type(TYPE_TEMPLATE, nullptr, 1, a);
    // A function type serves here as a scope that has no name to give, and h stays unqualified.
    type_node *ns = CPP_make_type(TYPE_FUNCTION, nullptr, 0, nullptr);
    class_qualifier in_b{1, b};
    class_qualifier in_template{1, templ};
    class_qualifier in_namespace{1, ns};
    class_qualifier global{0, nullptr};
    // The separator follows each scope name, including the last, so a missing name leaves
    // "A::B::". With "_" and raw 0 the operator is spelled out as well: A_B_operator_plus.
    struct row {
        atom name;
        const class_qualifier *q;
        const char *separator;
        int raw;
        const char *text;
    } rows[] = {
        {A("f"), &in_b, "::", 1, "A::B::f"},
        {A("operator +"), &in_b, "_", 0, "A_B_operator_plus"},
        {nullptr, &in_b, "::", 1, "A::B::"},
        {A("g"), &in_template, "::", 1, "A::g"},
        {A("h"), &in_namespace, "::", 1, "h"},
        {A("i"), &global, "::", 1, "i"},
    };
    for (const row &r : rows) {
        std::string out;
        CPP_qualified_name(out, r.name, r.q, r.separator, r.raw);
        EXPECT_EQ(out, r.text);
    }
    // A scope that is its own owner ends the qualification.
    type_node *self = make_class("Self", {});
    // The walk goes from owner to owner, and this one would never reach an end unless it noticed
    // the scope owning itself. Self must appear exactly once.
    self->owner = {1, self};
    class_qualifier in_self{1, self};
    std::string out;
    CPP_qualified_name(out, A("m"), &in_self, "::", 1);
    EXPECT_EQ(out, "Self::m");
    // An open named scope and an instance name stand for their type.
    CPP_push_scope(ACCESS_PRIVATE, 2, nullptr, b, 0);
    CPP_set_scope_name(A("Open"));
    // The string still holds Self::m from the check above. Only the B part is replaced by the open
    // scope's name; its owner A is printed as before.
    out.clear();
    CPP_qualified_name(out, A("f"), &in_b, "::", 1);
    EXPECT_EQ(out, "A::Open::f");
    CPP_pop_scope();
}

// Texts grow with what they print: no part is cut at a working size.
TEST_F(print_fixture, LongTextsAreNotCut)
{
    // The name has only letters, so the identifier form may change nothing and the length must
    // stay exactly 10000.
    std::string long_name(10000, 'n');
    std::string out;
    CPP_qualified_name(out, A(long_name.c_str()), nullptr, "_", 0);
    EXPECT_EQ(out.size(), 10000u);

    param_cell *first = nullptr;
    param_cell *last = nullptr;
    // The list is linked by hand in ascending order, so the last parameter printed must be number
    // 2999.
    for (int i = 0; i < 3000; ++i) {
        std::string name = "parameter_" + std::to_string(i);
        symbol_rec *symbol = CPP_make_symbol(A(name.c_str()), int_type(), 0, nullptr, nullptr);
        param_cell *cell = CPP_make_member_entry(symbol, nullptr, last);
        if (last)
            last->next = cell;
        else
            first = cell;
        last = cell;
    }
    signature_rec *signature = CPP_make_signature(3000, first, last, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                                  nullptr);
    type_node *f = CPP_make_type(TYPE_FUNCTION, CPP_make_func_payload(int_type(), signature), 0, nullptr);
    std::string suffix = print_parts(f).suffix;
    // The bound is well below the real length. An entry takes 15 to 18 characters and a separator
    // two, which comes to nearly 59000 for 3000 parameters.
    EXPECT_GT(suffix.size(), 40000u);
    // The last 19 characters are "int parameter_2999)". Finding them at the end shows that the
    // list was printed to its last entry and closed.
    EXPECT_EQ(suffix.substr(suffix.size() - 19), "int parameter_2999)");
}

// A model nested beyond the walks' bound (only a corrupt one is) is
// reported once as an internal error, without overflowing the stack.
TEST_F(print_fixture, OverlyDeepTypesAreReportedOnce)
{
    type_node *type = int_type();
    for (int i = 0; i < 2000; ++i)
        type = ptr(type);
    printed_parts out = print_parts(type);
    // ASSERT is needed because the next lines read the first report. The count must be exactly
    // one, although the walk is thousands of levels short of nothing but depth.
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].code, "ERRINTERN");
    EXPECT_EQ(reported()[0].level, 0);
    // The report of the print is removed so that the copy below is counted by itself.
    reported().clear();
    // Copying walks the same chain and must stop at its bound too, with one report. It still
    // returns a type rather than null.
    EXPECT_EQ(CPP_copy_type(nullptr, type, &table, 0, nullptr, nullptr) != nullptr, true);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].code, "ERRINTERN");
}

} // namespace
