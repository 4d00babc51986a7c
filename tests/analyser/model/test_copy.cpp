// Type copies, class payloads with inherited members, template argument
// binding, instantiation of member types and function declarators, and the
// stack of saved analysis states.
#include "service_builders.h"

#include <map>

namespace {

// Checks how types are duplicated, how classes collect inherited members, how template parameters
// and arguments are matched, and how analysis states are saved and restored. The fourth argument
// of CPP_copy_type chooses between a shallow copy, which shares named types, and a deep one, which
// duplicates their contents. Inherited members are gathered while make_class builds a class from
// its bases, and the two fixture helpers read that list back. The template tests link an argument
// to its parameter through template_of, and instantiation follows that link back. Several tests
// compare printed declarations, which shows the structure of a whole type at once.
struct copy_fixture : model_fixture {
    // The inherited members of a class: name -> access word.
    std::map<std::string, uint32_t> inherited(type_node *cls)
    {
        // A map keeps one entry for each name, so this suits tests of access words. Tests with
        // clashing names need inherited_names.
        std::map<std::string, uint32_t> out;
        // Unnamed members are entered under an empty string, since a std::string can't be built
        // from a null pointer.
        for (member_cell *cell = CPP_class_of(cls)->first_inherited; cell; cell = cell->next)
            out[cell->symbol->name ? cell->symbol->name : ""] = cell->access;
        return out;
    }
    // Keeps the order of the list and its duplicates, so a member inherited twice shows up twice.
    std::vector<std::string> inherited_names(type_node *cls)
    {
        std::vector<std::string> out;
        for (member_cell *cell = CPP_class_of(cls)->first_inherited; cell; cell = cell->next)
            out.push_back(cell->symbol->name ? cell->symbol->name : "");
        return out;
    }
};

TEST_F(copy_fixture, ShallowCopySharesTagsAndCopiesTheRest)
{
    type_node *s = make_class("S", {{"a", int_type()}}, {}, 1);
    type_node *pointer = ptr(s);
    pointer->next_spec = qual("const", nullptr);
    // The 0 asks for a shallow copy: the pointer node is new, but the class it points to stays
    // shared.
    type_node *copy = CPP_copy_type(nullptr, pointer, &table, 0, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pointer);
    EXPECT_EQ(CPP_ptr_of(copy)->pointee, s);
    ASSERT_NE(copy->next_spec, nullptr);
    // The specifier chain belongs to the node, so it is duplicated even in a shallow copy.
    EXPECT_NE(copy->next_spec, pointer->next_spec);
    // A shallow copy of a class is the class itself.
    EXPECT_EQ(CPP_copy_type(nullptr, s, &table, 0, nullptr, nullptr), s);

    type_node *named = CPP_make_type(TYPE_TEMPLATE, CPP_make_template_payload(A("V"), nullptr, nullptr, 0, nullptr,
                                                                               nullptr, 0, nullptr),
                                     0, nullptr);
    type_node *unnamed = CPP_make_type(TYPE_TEMPLATE, CPP_make_template_payload(nullptr, nullptr, nullptr, 0,
                                                                                 nullptr, nullptr, 0, nullptr),
                                       0, nullptr);
    // A template is shared like a tag as long as it has a name; without one there is nothing to
    // refer to and the result is null.
    EXPECT_EQ(CPP_copy_type(nullptr, named, &table, 0, nullptr, nullptr), named);
    EXPECT_EQ(CPP_copy_type(nullptr, unnamed, &table, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(CPP_copy_type(nullptr, CPP_make_type(2, nullptr, 0, nullptr), &table, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(CPP_copy_type(nullptr, CPP_make_type(16, nullptr, 0, nullptr), &table, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(CPP_copy_type(nullptr, nullptr, &table, 0, nullptr, nullptr), nullptr);
}

TEST_F(copy_fixture, FunctionCopyDuplicatesItsSignature)
{
    // The third field of the first row gives the parameter a default value, printed below as "a =
    // 0".
    type_node *f = func(ptr(int_type()), {{"a", int_type(), true}, {nullptr, ellipsis()}}, qual("const", nullptr));
    signature_rec *signature = CPP_func_of(f)->signature;
    // One cell is both the first and the last of the list, so both ends must be set.
    signature->first_throw = signature->last_throw = CPP_make_throw_cell(base("X", -32), nullptr, nullptr);
    signature->has_body = 1;
    signature->body = A("{ }");
    param_cell *arg = param_list({{"a", nullptr}});
    signature->first_init = signature->last_init = CPP_make_init_cell(A("m"), arg, arg, nullptr, nullptr);
    type_node *copy = CPP_copy_type(nullptr, f, &table, 0, nullptr, nullptr);
    signature_rec *copied = CPP_func_of(copy)->signature;
    EXPECT_NE(copied, signature);
    // The copied parameters need symbols and default values of their own, or a change to one
    // signature would show in the other.
    EXPECT_NE(copied->first_param->symbol, signature->first_param->symbol);
    EXPECT_NE(copied->first_param->symbol->init, signature->first_param->symbol->init);
    EXPECT_NE(copied->first_init->first_arg->symbol, arg->symbol);
    // The body text is an atom, so the copy may share it; equal pointers are expected here.
    EXPECT_EQ(copied->body, signature->body);
    EXPECT_EQ(copied->has_body, 1u);
    // The ellipsis is held as a parameter and counts as one.
    EXPECT_EQ(copied->param_count, 2u);
    // Comparing the printed forms also covers parts that have no check of their own, such as the
    // result type and the throw list. The literal text then guards against both being wrong in the
    // same way.
    std::string a = declaration(f, "f", 0, PRINT_PLAIN, nullptr, 1);
    std::string b = declaration(copy, "f", 0, PRINT_PLAIN, nullptr, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, "int* f(int a = 0, ...) const throw (X) : m(a)\n\t{\t\t{ }\n\t}");
}

TEST_F(copy_fixture, DeepCopyOwnsItsMembersAndSelfReferences)
{
    // The head is made before its members because the nested struct names it as its scope and one
    // member points back to it.
    type_node *s = class_head();
    type_node *nested = make_class("N", {{"n", int_type()}}, {}, 1, {1, s});
    declare(&table, REGION_TAGS, nullptr, nested, {1, s});
    finish_class(s, "S", {{"a", int_type()}, {"next", nullptr}, {"inner", nested}}, {}, 1);
    // The second member was declared without a type; it now gets a pointer to its own class, which
    // makes the type refer to itself.
    CPP_class_of(s)->first_member->next->symbol->type = ptr(s);
    type_node *copy = CPP_copy_type(nullptr, s, &table, 1, nullptr, nullptr);
    ASSERT_NE(copy, s);
    const class_payload *payload = CPP_class_of(copy);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->member_count, 3u);
    member_cell *a = payload->first_member;
    EXPECT_NE(a->symbol, CPP_class_of(s)->first_member->symbol);
    // Copied members must name the copy as their scope, not the source.
    EXPECT_EQ(a->symbol->owner.scope_type, copy);
    // A pointer to the source inside the source becomes a pointer to the copy; otherwise the new
    // class would still lead into the old one.
    EXPECT_EQ(CPP_ptr_of(a->next->symbol->type)->pointee, copy);
    // A type declared inside the source moves to the copy.
    EXPECT_EQ(nested->owner.scope_type, copy);
    // The copy prints the nested struct in full because it now owns it, while the source can only
    // refer to it by its qualified name.
    EXPECT_EQ(declaration(copy, nullptr, 1), "struct S {\n\tint a;\n\tS *next;\n\tstruct N {\n\t\tint n;\n\t\t} inner;\n\t} ");
    // The source now names the moved type through the copy.
    EXPECT_EQ(declaration(s, nullptr, 1), "struct S {\n\tint a;\n\tS *next;\n\tS::N inner;\n\t} ");
}

TEST_F(copy_fixture, DeepCopyRefillsATargetAndKeepsInstances)
{
    type_node *templ = CPP_make_type(TYPE_TEMPLATE, CPP_make_template_payload(A("V"), nullptr, nullptr, 0, nullptr,
                                                                               nullptr, 0, nullptr),
                                     0, nullptr);
    // The instance is put together by hand: its payload holds the argument int, and template_of
    // leads to the template that supplies the name V.
    auto *payload = static_cast<instance_payload *>(CPP_model_alloc(sizeof(instance_payload)));
    payload->first_arg = param_list({{nullptr, int_type()}});
    type_node *instance = CPP_make_type(TYPE_INSTANCE, payload, 0, nullptr);
    instance->template_of = templ;
    type_node *source = make_class("S", {{"v", instance}}, {}, 1);
    type_node *target = make_class("S", {{"old", int_type()}}, {}, 1);
    // With a target given, its node is kept and its contents are replaced. Pointers to the target
    // stay usable, and its member "old" is gone from the printed form.
    type_node *result = CPP_copy_type(target, source, &table, 1, nullptr, nullptr);
    EXPECT_EQ(result, target);
    member_cell *member = CPP_class_of(target)->first_member;
    ASSERT_NE(member->symbol->type, nullptr);
    // The member must still be an instance, though in a node of its own, and not be turned into
    // another kind.
    EXPECT_EQ(member->symbol->type->kind, TYPE_INSTANCE);
    EXPECT_NE(member->symbol->type, instance);
    // Two spaces are right here: the printed instance name ends in one, and another separates it
    // from the member name.
    EXPECT_EQ(declaration(target, nullptr, 1), "struct S {\n\tV<int>  v;\n\t} ");

    // An inherited member of an instance type keeps it too.
    type_node *derived = make_class("D", {}, {{source, ACCESS_PUBLIC}});
    member_cell *inherited = CPP_class_of(derived)->first_inherited;
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(print_parts(inherited->symbol->type).prefix, "V<int> ");
}

TEST_F(copy_fixture, DeepCopiesOfEnumerationsTypedefsAndTemplates)
{
    type_node *e = make_enum("E", {{"A", "1"}, {"B"}});
    // Marks the value as already worked out, so that the check on the copy can show that this mark
    // is not carried over.
    CPP_enum_of(e)->first->value_known = 1;
    type_node *copy = CPP_copy_type(nullptr, e, &table, 1, nullptr, nullptr);
    const enum_payload *payload = CPP_enum_of(copy);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->count, 2u);
    EXPECT_NE(payload->first, CPP_enum_of(e)->first);
    EXPECT_EQ(payload->first->value_known, 0u);
    // The value expression is duplicated too, so the copy doesn't depend on the source
    // enumeration.
    EXPECT_NE(payload->first->value_text, CPP_enum_of(e)->first->value_text);

    type_node *t = tdef("T", ptr(int_type()));
    type_node *t_copy = CPP_copy_type(nullptr, t, &table, 1, nullptr, nullptr);
    // In a deep copy the aliased pointer type is duplicated as well, while the name remains the
    // same atom.
    EXPECT_NE(CPP_typedef_of(t_copy)->aliased, CPP_typedef_of(t)->aliased);
    EXPECT_EQ(CPP_typedef_of(t_copy)->name, A("T"));

    param_cell *last = nullptr;
    param_cell *params = param_list({{"N", int_type()}}, &last);
    type_node *templ = CPP_make_type(
        TYPE_TEMPLATE, CPP_make_template_payload(A("V"), params, last, 1, A("{ int v[N]; }"), nullptr, 0, nullptr), 0,
        nullptr);
    named_list_append("text", 0, &CPP_template_of(templ)->text_list1, nullptr);
    type_node *templ_copy = CPP_copy_type(nullptr, templ, &table, 1, nullptr, nullptr);
    const template_payload *tp = CPP_template_of(templ_copy);
    // The parameter list is rebuilt, whereas the body is compared as an atom and may be shared.
    EXPECT_NE(tp->first_param, params);
    EXPECT_EQ(tp->body_text, A("{ int v[N]; }"));
    ASSERT_NE(tp->text_list1, nullptr);
    EXPECT_STREQ(tp->text_list1->name, "text");
    EXPECT_EQ(declaration(templ_copy, nullptr, 1), declaration(templ, nullptr, 1));
}

TEST_F(copy_fixture, InheritedAccessWords)
{
    type_node *b = make_class("B", {{"x", int_type()}, {"hidden", int_type(), ACCESS_PRIVATE}, label(ACCESS_PUBLIC)});
    struct row {
        uint32_t base_access;
        uint32_t x;
        uint32_t hidden;
    } rows[] = {
        {ACCESS_PRIVATE, 0x0A, 0x0A},
        {ACCESS_PROTECTED, 0x0C, 0x0A},
        {ACCESS_PUBLIC, 0x09, 0x0A},
    };
    for (const row &r : rows) {
        // A new derived class is built for each row, since the inherited list depends on the kind
        // of inheritance.
        type_node *d = make_class("D", {}, {{b, r.base_access}});
        auto access = inherited(d);
        // The size is asserted first because operator[] on a map inserts a zero for a missing
        // name.
        ASSERT_EQ(access.size(), 2u);
        EXPECT_EQ(access["x"], r.x) << r.base_access;
        // A private member keeps the same word whichever way the base is inherited; public
        // inheritance doesn't open it.
        EXPECT_EQ(access["hidden"], r.hidden) << r.base_access;
    }
    // Friendship: the base befriends the derived class, or the unit.
    type_node *friendly = make_class("F", {{"y", int_type()}, {nullptr, make_class("D", {}), ACCESS_PUBLIC,
                                                                STORAGE_FRIEND}});
    type_node *d = make_class("D", {}, {{friendly, ACCESS_PRIVATE}});
    // The word is the 0x0A of private inheritance plus 0x10. The befriended "D" is a separate node
    // from the class derived here, so the two are not matched by node identity.
    EXPECT_EQ(inherited(d)["y"], 0x1Au);
    type_node *unit_friend =
        make_class("U", {{"z", int_type()}, {nullptr, make_class("Driver", {}), ACCESS_PUBLIC, STORAGE_FRIEND}});
    type_node *e = make_class("E", {}, {{unit_friend, ACCESS_PRIVATE}});
    // E itself is not befriended, so 0x20 is added to 0x0A instead of 0x10.
    EXPECT_EQ(inherited(e)["z"], 0x2Au);
}

TEST_F(copy_fixture, ClashingMembersAreQualifiedAndVirtualBasesShared)
{
    type_node *b1 = make_class("B1", {{"v", int_type()}});
    type_node *b2 = make_class("B2", {{"v", int_type()}});
    type_node *d = make_class("D", {}, {{b1}, {b2}});
    // Neither base wins: when the names clash, both members get the name of their class in front.
    EXPECT_EQ(inherited_names(d), (std::vector<std::string>{"B1::v", "B2::v"}));

    type_node *c1 = make_class("C1", {{"w", int_type()}});
    type_node *c2 = make_class("C2", {{"w", floating("double")}});
    // The members have different types, int and double, yet the clash is resolved in the same way.
    EXPECT_EQ(inherited_names(make_class("E", {}, {{c1}, {c2}})), (std::vector<std::string>{"C1::w", "C2::w"}));

    type_node *top = make_class("A", {{"a", int_type()}});
    // The third field makes the base virtual.
    type_node *left = make_class("L", {}, {{top, ACCESS_PUBLIC, true}});
    type_node *right = make_class("R", {}, {{top, ACCESS_PUBLIC, true}});
    type_node *diamond = make_class("M", {}, {{left}, {right}});
    // Both paths lead to the same virtual base, so its member appears once and needs no qualifier.
    EXPECT_EQ(inherited_names(diamond), (std::vector<std::string>{"a"}));
    EXPECT_EQ(CPP_class_of(diamond)->first_inherited->word, 1u);

    type_node *plain_left = make_class("L", {}, {{top}});
    type_node *plain_right = make_class("R", {}, {{top}});
    // Without virtual inheritance the member arrives twice. The qualifier is the class that
    // declares it, not the one it came through, so both entries read "A::a".
    EXPECT_EQ(inherited_names(make_class("N", {}, {{plain_left}, {plain_right}})),
              (std::vector<std::string>{"A::a", "A::a"}));
}

TEST_F(copy_fixture, AccessDeclarationsAndHiding)
{
    type_node *b = make_class("B", {{"x", int_type()}, {"y", int_type()}});
    // This row stands for an access declaration: it has a name and the class it comes from, but no
    // type.
    member_row access_x{"x", nullptr};
    access_x.access_decl = true;
    access_x.owner = b;
    type_node *d = make_class("D", {label(ACCESS_PUBLIC), access_x}, {{b, ACCESS_PRIVATE}});
    // D restates x itself, so only y is left in the inherited list.
    EXPECT_EQ(inherited_names(d), (std::vector<std::string>{"y"}));
    EXPECT_TRUE(reported().empty());

    member_row unknown{"nothing", nullptr};
    unknown.access_decl = true;
    unknown.owner = b;
    // The result isn't needed, because the report is made while the class is being built. B has no
    // member of that name.
    make_class("D", {unknown}, {{b, ACCESS_PRIVATE}});
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].code, "MODACCINC");
    EXPECT_EQ(reported()[0].argument, "nothing");
    EXPECT_EQ(reported()[0].level, 3);

    type_node *with_f = make_class("B", {{"f", func(int_type(), {{nullptr, char_type()}})},
                                         {"g", func(int_type(), {{nullptr, int_type()}})},
                                         {"T", tdef("T", int_type())}});
    // Three ways to reuse a base name: f with other parameter types, g with the same ones, and T
    // as a data member against a typedef.
    type_node *e = make_class("E", {{"f", func(int_type(), {{nullptr, int_type()}})},
                                    {"g", func(int_type(), {{nullptr, int_type()}})},
                                    {"T", int_type()}},
                              {{with_f}});
    // Only g has the same signature in both classes, and only its inherited entry is qualified.
    EXPECT_EQ(inherited_names(e), (std::vector<std::string>{"f", "B::g", "T"}));
}

TEST_F(copy_fixture, InheritanceReachesOneHundredAndOneGenerations)
{
    // K1 is the direct base; K102's member lies one generation too far.
    type_node *next = nullptr;
    // The chain is built from its far end: K102 has no base, each later class derives from the one
    // before, and K1 comes last.
    for (int i = 102; i >= 1; --i) {
        // Both strings die at the end of each turn, so A() turns them into atoms before they are
        // handed to make_class.
        std::string name = "K" + std::to_string(i);
        std::string member = "m" + std::to_string(i);
        if (next)
            next = make_class(A(name.c_str()), {{A(member.c_str()), int_type()}}, {{next}});
        else
            next = make_class(A(name.c_str()), {{A(member.c_str()), int_type()}});
    }
    type_node *d = make_class("D", {}, {{next}});
    auto names = inherited_names(d);
    // D sees K1 as generation 1 and K101 as generation 101, so 101 of the 102 members arrive, the
    // nearest first.
    ASSERT_EQ(names.size(), 101u);
    EXPECT_EQ(names.front(), "m1");
    EXPECT_EQ(names.back(), "m101");
}

TEST_F(copy_fixture, TemplateArgumentsReplaceParameterTypes)
{
    param_cell *params = param_list({{"T", nullptr}, {"U", char_type()}});
    param_cell *args = param_list({{"int", int_type()}});
    // There are two parameters but one argument: T takes int, while U loses its char type and ends
    // with none. That is no error.
    CPP_apply_template_args(params, args, A("V"), 2);
    EXPECT_TRUE(reported().empty());
    ASSERT_NE(params->symbol->type, nullptr);
    EXPECT_EQ(print_parts(params->symbol->type).prefix, "int");
    EXPECT_EQ(params->next->symbol->type, nullptr);

    // The opposite case, two arguments for one parameter, is reported.
    CPP_apply_template_args(param_list({{"T", nullptr}}), param_list({{"a", int_type()}, {"b", int_type()}}),
                            nullptr, 1);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].code, "FUNCT_DEF");
    EXPECT_EQ(reported()[0].argument, "0");
}

struct template_fixture : copy_fixture {
    type_node *owner = nullptr;
    type_node *parameter = nullptr;
    type_node *bound_class = nullptr;

    void SetUp() override
    {
        copy_fixture::SetUp();
        // A template node without a payload is enough here, since the tests just compare its
        // address as the owner of new types.
        owner = CPP_make_type(TYPE_TEMPLATE, nullptr, 0, nullptr);
        // The stand-in of «template <class T> class B»'s parameter, and a
        // use of T in an instance, bound to the class X.
        parameter = make_class("T", {}, {}, 0);
        // Sets the class apart as a parameter; instantiation must carry this state over, which the
        // bound list test checks.
        CPP_class_of(parameter)->instance_state = 3;
        bound_class = make_class("X", {{"x", int_type()}}, {}, 1);
        // This link is how instantiation finds its way back from the argument X to the parameter
        // T.
        bound_class->template_of = parameter;
    }

    // The instance class B<X> of a class template B over that parameter.
    type_node *instance_class()
    {
        param_cell *last = nullptr;
        param_cell *params = param_list({{"T", parameter}}, &last);
        type_node *templ = CPP_make_type(
            TYPE_TEMPLATE, CPP_make_template_payload(A("B"), params, last, 0, A("{ T v; }"), nullptr, 0, nullptr),
            0, nullptr);
        // The name is spelled with the argument and ends in a space, as the printed form of an
        // instance does. The test that instantiates it expects T in place of X.
        type_node *instance = make_class("B<X> ", {{"v", bound_class}});
        // For an instance class template_of leads to the class template, whereas for the argument
        // X it leads to the parameter.
        instance->template_of = templ;
        return instance;
    }
};

TEST_F(template_fixture, InstantiatedTypesJoinTheBoundList)
{
    param_cell *first = nullptr;
    param_cell *last = nullptr;
    type_node *pointer = ptr(bound_class);
    type_node *result = CPP_instantiate_type(pointer, &first, &last, owner, "t.h", 3);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result, pointer);
    EXPECT_EQ(result->owner.scope_type, owner);
    ASSERT_NE(first, nullptr);
    // One cell was added, so the head and the tail of the list are the same.
    EXPECT_EQ(first, last);
    // What joins the list is the parameter, not the argument it was bound to.
    type_node *declared = CPP_ptr_of(result)->pointee;
    ASSERT_NE(declared, nullptr);
    EXPECT_EQ(declared->kind, TYPE_CLASS);
    EXPECT_STREQ(CPP_payload_name(declared), "T");
    EXPECT_EQ(CPP_class_of(declared)->instance_state, 3u);
    // The declared parameter type belongs to the template passed in, like the pointer built around
    // it.
    EXPECT_EQ(declared->owner.scope_type, owner);
    EXPECT_EQ(print_parts(result).prefix + print_parts(result).middle, "T*");
    // The same bound type again uses the bound cell.
    type_node *again = CPP_instantiate_type(ptr(bound_class), &first, &last, owner, "t.h", 3);
    // No second cell was added, and the next check finds the same parameter node reused.
    EXPECT_EQ(first, last);
    EXPECT_EQ(CPP_ptr_of(again)->pointee, declared);
    // An unbound type is copied.
    type_node *plain = CPP_instantiate_type(int_type(), &first, &last, owner, "t.h", 3);
    EXPECT_EQ(print_parts(plain).prefix, "int");
    // The instance class itself becomes an instance over the same parameter,
    // spelled with it once.
    type_node *over = CPP_instantiate_type(ref(instance_class()), &first, &last, owner, "t.h", 3);
    // B<X> depends on T, which is already in the list, so the list doesn't grow.
    EXPECT_EQ(first, last);
    type_node *node = CPP_ref_of(over)->referenced;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, TYPE_INSTANCE);
    std::string whole;
    const printed_parts parts = print_parts(over);
    whole = parts.prefix + parts.middle + parts.suffix;
    EXPECT_EQ(whole, "B<T> &");
}

TEST_F(template_fixture, FunctionDeclaratorOfAnInstance)
{
    // The parameters cover a plain pointer, the bound class itself, a name that contains the word
    // throw, an unnamed one and a reference to an instance.
    type_node *f = func(ptr(int_type()),
                        {{"a", ptr(int_type())}, {"b", bound_class}, {"throw_count", int_type()},
                         {nullptr, char_type()}, {"c", ref(instance_class())}},
                        qual("const", nullptr));
    signature_rec *signature = CPP_func_of(f)->signature;
    // This X is a separate base type without a link to the parameter, so it is printed as X while
    // the bound class becomes T.
    signature->first_throw = signature->last_throw = CPP_make_throw_cell(base("X", -32), nullptr, nullptr);
    param_cell *bound = nullptr;
    decl_node *tree = nullptr;
    // The result is 1 when the function uses a template parameter; the plain function below gives
    // 0.
    ASSERT_EQ(CPP_template_declarator(A("f"), f, &bound, &tree, owner, "t.h", 4), 1);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->next, nullptr); // T, once
    std::string image;
    CPP_decl_tree_image(tree, image);
    // The image starts with the pointer of the result type; the word int before it is not part of
    // the declarator.
    EXPECT_EQ(image, "*f (int*a,T b,int throw_count,char,B<T>&c) const throw (X)");
    decl_node *params = CPP_decl_tree_params(tree);
    ASSERT_NE(params, nullptr);
    EXPECT_STREQ(params->text, "int*a,T b,int throw_count,char,B<T>&c");

    type_node *plain = func(ref(int_type()), {{"n", int_type()}});
    bound = nullptr;
    // The address serves merely as a value other than null, to show that the call resets the tree
    // when nothing is bound.
    tree = reinterpret_cast<decl_node *>(&bound); // replaced by none
    EXPECT_EQ(CPP_template_declarator(A("g"), plain, &bound, &tree, owner, "t.h", 4), 0);
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(bound, nullptr);
    // A type that isn't a function gives 0 as well.
    EXPECT_EQ(CPP_template_declarator(A("g"), int_type(), &bound, &tree, owner, "t.h", 4), 0);
}

TEST_F(copy_fixture, BindingsGiveTextsAndTypes)
{
    type_node *parameter = make_class("T", {}, {}, 0);
    CPP_class_of(parameter)->instance_state = 3;
    // The first parameter has no name of its own and is found by the name of its class, T. The
    // second is a value parameter.
    param_cell *params = param_list({{nullptr, parameter}, {"N", int_type()}});
    params->next->symbol->init = init_value_make(0, "5");
    type_node *argument_type = ptr(int_type());
    argument_type->owner = {1, parameter};
    // One argument is given for two parameters, so N has to fall back on its default, 5.
    param_cell *args = param_list({{"int*", argument_type}});
    ASSERT_EQ(CPP_bind_template_args(nullptr, params, args, nullptr, "t.h", 1), 1);

    // Both outputs start with other values, so the checks show that the lookup overwrites them.
    atom text = A("stale");
    type_node *type = int_type();
    ASSERT_EQ(CPP_find_binding("T", &text, &type), 1);
    EXPECT_EQ(text, A("int*"));
    ASSERT_NE(type, nullptr);
    // The binding holds a copy of the argument: it is linked to the parameter through template_of
    // and no longer carries the scope set on the original.
    EXPECT_NE(type, argument_type);
    EXPECT_EQ(type->template_of, parameter);
    EXPECT_EQ(type->owner.scope_type, nullptr);

    ASSERT_EQ(CPP_find_binding("N", &text, &type), 1);
    EXPECT_EQ(text, A("5"));
    // A value parameter has a text but no type, so the type left by the lookup of T must be
    // cleared.
    EXPECT_EQ(type, nullptr);

    EXPECT_EQ(CPP_find_binding("Z", &text, &type), 0);
    // A failed lookup clears the text too, so the 5 found before can't be mistaken for a result.
    EXPECT_EQ(text, nullptr);
    // The bindings outlast the call that made them, so they are released before another test runs.
    CPP_free_bindings();
}

// The counters stand outside the test because the hooks are lambdas without captures, which can't
// reach its local variables.
int lexer_saves = 0;
int lexer_restores = 0;
int parser_restores = 0;

TEST_F(copy_fixture, AnalysisStatesNest)
{
    // Each lexer save returns its running number as the state, and each restore adds the number it
    // gets. The total therefore tells which state came back, not just how many.
    analysis_state_hooks hooks{[]() -> void * { return reinterpret_cast<void *>(intptr_t(++lexer_saves)); },
                               [](void *state) { lexer_restores += int(reinterpret_cast<intptr_t>(state)); },
                               []() -> void * { return nullptr; }, [](void *) { ++parser_restores; }};
    CPP_set_analysis_state_hooks(&hooks);
    CPP_pop_analysis_state(); // empty: nothing
    EXPECT_EQ(lexer_restores, 0);
    // Opens a scope, so that the test can see it put aside by the push and brought back by the
    // last pop.
    CPP_push_scope(ACCESS_PUBLIC, 0, nullptr, nullptr, 0);
    CPP_push_analysis_state();
    EXPECT_EQ(CPP_in_scope(), 0);
    CPP_push_analysis_state();
    EXPECT_EQ(CPP_analysis_state_depth(), 2);
    CPP_pop_analysis_state();
    // The second state is restored first and adds 2. Adding 1 here would mean that the states came
    // back in the wrong order.
    EXPECT_EQ(lexer_restores, 2);
    CPP_pop_analysis_state();
    // The first state adds 1 to the 2 already there.
    EXPECT_EQ(lexer_restores, 3);
    // The parser hook saves a null state, yet its restore still runs once for each pop.
    EXPECT_EQ(parser_restores, 2);
    EXPECT_EQ(CPP_in_scope(), 1);
    EXPECT_EQ(CPP_analysis_state_depth(), 0);
    CPP_pop_scope();
    // The hooks are a local variable, so they are unregistered before the test returns.
    CPP_set_analysis_state_hooks(nullptr);
}

} // namespace
