// Test environments inside the library: the registry's order and levels,
// the USE stack and its marks, the copies made for a USE with arguments
// (exception and stored STUB statements), and the internal error of a
// wrong block code.
#include "catalogues.h"
#include "env_links.h"
#include "environments.h"
#include "expr_parse.h"
#include "generation.h"
#include "index_trees.h"
#include "messages.h"
#include "options.h"
#include "run_program.h"
#include "ut_library.h"
#include "var_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Environments : public testing::Test {
protected:
    void SetUp() override
    {
        init_messages_bibli();
        language_index = 2;
    }
    void TearDown() override
    {
        environment_state &state = env_state();
        for (int32_t i = 1; i <= state.use_stack_top; ++i)
            names_free(&state.use_stack[size_t(i)].arguments);
        state.use_stack.assign(1, use_entry{});
        state.use_stack_top = 0;
        for (int32_t &mark : state.use_level_marks)
            mark = 0;
        for (int32_t level = 0; level < 4; ++level)
            env_release_level(level);
        state.current = nullptr;
    }
    static std::string messages_of(const std::function<void()> &f)
    {
        testing::internal::CaptureStderr();
        f();
        return testing::internal::GetCapturedStderr();
    }
    static ribbon **store(int32_t level) { return &ut_lib().generation.level_ribbons[level]; }
    // A list of texts in the level's ribbon.
    static name_node *list_of(const std::vector<std::string> &texts, int32_t level)
    {
        name_node *head = nullptr;
        for (const std::string &t : texts)
            names_append_ribbon(t.c_str(), &head, *store(level));
        return head;
    }
    static std::vector<std::string> registry_names()
    {
        std::vector<std::string> out;
        for (const environment *e = env_state().registry; e; e = e->next)
            out.push_back(env_text(e->name, e));
        return out;
    }
    static void set_parameters(environment *env, const std::vector<std::string> &names)
    {
        env->parameters = list_of(names, env->level);
        env->parameter_count = int32_t(names.size());
    }
};

} // namespace

// Names are kept in text order whatever the level; a name is unique across
// levels; a level's release removes only its own.
TEST_F(Environments, RegistryOrderAndLevels)
{
    const struct { const char *name; int32_t level; } declared[] = {
        {"M", 0}, {"B", 1}, {"Z", 2}, {"A", 3}, {"MA", 2}, {"B2", 0}};
    for (const auto &d : declared)
        ASSERT_NE(env_declare(d.name, d.level), nullptr) << d.name;
    const std::vector<std::string> sorted = {"A", "B", "B2", "M", "MA", "Z"};
    EXPECT_EQ(registry_names(), sorted);
    for (const auto &d : declared) {
        environment *e = env_find(d.name);
        ASSERT_NE(e, nullptr) << d.name;
        EXPECT_EQ(e->level, d.level) << d.name;
        EXPECT_EQ(e->store, store(d.level)) << d.name;
    }
    EXPECT_EQ(env_find("C"), nullptr);
    EXPECT_EQ(env_find(""), nullptr);
    environment *dup = reinterpret_cast<environment *>(1);
    const std::string messages = messages_of([&] { dup = env_declare("B", 3); });
    EXPECT_EQ(dup, nullptr);
    EXPECT_NE(messages.find("-E-DUPENVNAM,   The environment B already exists"), std::string::npos) << messages;
    env_release_level(2);
    const std::vector<std::string> after = {"A", "B", "B2", "M"};
    EXPECT_EQ(registry_names(), after);
    env_release_level(3);
    env_release_level(1);
    const std::vector<std::string> program = {"B2", "M"};
    EXPECT_EQ(registry_names(), program);
    // A released name can be declared again.
    EXPECT_NE(env_declare("Z", 1), nullptr);
}

// Many names in any order: the list is in the order of ribbon_compare
// (bytes as signed values, so a Latin-1 letter before 'A'), each found.
TEST_F(Environments, ManyNamesInRibbonOrder)
{
    std::vector<std::string> names;
    for (int i = 0; i < 20000; ++i)
        names.push_back("E" + std::to_string((i * 7919) % 20000));
    names.push_back("\xc9T\xc9");
    names.push_back("E1_");
    names.push_back("E");
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_NE(env_declare(names[i].c_str(), int32_t(i % 4)), nullptr) << names[i];
    size_t count = 0;
    for (const environment *e = env_state().registry; e; e = e->next, ++count)
        if (e->next) {
            const std::string next = env_text(e->next->name, e->next);
            ASSERT_EQ(ribbon_compare(e->name, next, *e->store), 1) << env_text(e->name, e) << " " << next;
        }
    EXPECT_EQ(count, names.size());
    EXPECT_EQ(env_text(env_state().registry->name, env_state().registry), "\xc9T\xc9");
    for (const std::string &n : names)
        ASSERT_NE(env_find(n.c_str()), nullptr) << n;
    env_release_level(1);
    env_release_level(3);
    count = 0;
    for (const environment *e = env_state().registry; e; e = e->next, ++count)
        EXPECT_TRUE(e->level == 0 || e->level == 2);
    EXPECT_EQ(count, (names.size() + 1) / 2);
    EXPECT_EQ(env_find(names[1].c_str()), nullptr);
    EXPECT_NE(env_find(names[2].c_str()), nullptr);
}

// Marks per level: a block's end sets the top back to the enclosing level's
// mark. The stack grows past any fixed size.
TEST_F(Environments, UseStackMarks)
{
    env_declare("E", 0);
    const int32_t pushes[] = {0, 0, 1, 2, 2, 3, 3, 3};
    for (int32_t level : pushes)
        env_use("E", level, 0, nullptr, store(level));
    environment_state &state = env_state();
    EXPECT_EQ(state.use_stack_top, 8);
    const int32_t marks[] = {2, 3, 5, 8};
    for (int32_t l = 0; l < 4; ++l)
        EXPECT_EQ(state.use_level_marks[l], marks[l]) << l;
    DEPILE_UTILISE(3);
    EXPECT_EQ(state.use_stack_top, 5);
    env_use("E", 3, 0, nullptr, store(3));
    EXPECT_EQ(state.use_stack_top, 6);
    DEPILE_UTILISE(2);
    EXPECT_EQ(state.use_stack_top, 3);
    EXPECT_EQ(state.use_level_marks[3], 3);
    DEPILE_UTILISE(1);
    EXPECT_EQ(state.use_stack_top, 2);
    for (int32_t l = 0; l < 4; ++l)
        EXPECT_EQ(state.use_level_marks[l], 2) << l;
    // Level 0 entries stay.
    DEPILE_UTILISE(1);
    EXPECT_EQ(state.use_stack_top, 2);

    // Far past 500 entries, each with its own argument list.
    environment *f = env_declare("F", 0);
    set_parameters(f, {"P"});
    for (int i = 1; i <= 20000; ++i)
        env_use("F", 3, 1, list_of({"A" + std::to_string(i)}, 3), store(3));
    EXPECT_EQ(state.use_stack_top, 20002);
    for (int i : {1, 498, 499, 500, 501, 20000}) {
        const use_entry &entry = state.use_stack[size_t(i + 2)];
        EXPECT_EQ(entry.env, f);
        ASSERT_NE(entry.arguments, nullptr);
        EXPECT_EQ(ribbon_text(entry.arguments->text, *entry.argument_store), "A" + std::to_string(i));
    }
    DEPILE_UTILISE(3);
    EXPECT_EQ(state.use_stack_top, 2);
    EXPECT_EQ(state.use_stack[3].arguments, nullptr);
}

// Refused USEs push nothing and free their list.
TEST_F(Environments, RefusedUses)
{
    environment *e = env_declare("E", 0);
    set_parameters(e, {"P", "Q"});
    std::string messages = messages_of([&] {
        env_use("E", 1, 1, list_of({"A"}, 1), store(1));
        env_use("F", 1, 2, list_of({"A", "B"}, 1), store(1));
        env_use("E", 1, 0, nullptr, store(1));
    });
    EXPECT_EQ(env_state().use_stack_top, 0);
    EXPECT_NE(messages.find("Number of parameters different from environment E"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Unknown environment F"), std::string::npos) << messages;
}

// A copy takes the argument of the parameter that the exception names,
// and no exception when it names none; stored STUB statements get the
// arguments in place of the parameters as whole words.
TEST_F(Environments, CopyWithArguments)
{
    environment *e = env_declare("E", 1);
    set_parameters(e, {"P", "Q"});
    env_exception_set("Q", e);
    const std::string twice = messages_of([&] { env_exception_set("P", e); });
    EXPECT_NE(twice.find("-W-DBL_EXCEP,   To many exception in bloc: P ignored"), std::string::npos) << twice;
    env_exception_add("S_P", "f", "P + Q, PP, P_x, (P), Q.P, \"P\"", e);
    env_exception_add("", "", "", e);
    const std::string long_argument(2000, 'x');
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += i ? "+P" : "P";
    env_exception_add("S", "g", many.c_str(), e);

    use_entry entry;
    entry.env = e;
    entry.arguments = list_of({"Err(1)", "R"}, 3);
    entry.argument_store = store(3);
    environment *copy = env_copy_with_arguments(entry);
    EXPECT_EQ(env_text(copy->name, copy), "E");
    EXPECT_EQ(copy->level, 1);
    EXPECT_EQ(copy->parameter_count, 0);
    EXPECT_EQ(env_text(copy->exception, copy), "R");
    ASSERT_NE(copy->stub_calls_first, nullptr);
    const stub_call_entry *c = copy->stub_calls_first;
    EXPECT_EQ(env_text(c->stub_name, copy), "S_P");
    EXPECT_EQ(env_text(c->function_name, copy), "f");
    EXPECT_EQ(env_text(c->call_text, copy), "Err(1) + R, PP, P_x, (Err(1)), R.Err(1), \"Err(1)\"");
    c = c->next;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->stub_name, nullptr);
    EXPECT_EQ(env_text(c->call_text, copy), "");
    c = c->next;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(copy->stub_calls_last, c);
    std::string replaced;
    for (int i = 0; i < 5000; ++i)
        replaced += i ? "+Err(1)" : "Err(1)";
    EXPECT_EQ(env_text(c->call_text, copy), replaced);
    env_free(copy);
    names_free(&entry.arguments);

    // A long argument replaces every occurrence, nothing cut.
    entry.arguments = list_of({long_argument, "Q"}, 3);
    copy = env_copy_with_arguments(entry);
    const stub_call_entry *last = copy->stub_calls_last;
    EXPECT_EQ(env_text(last->call_text, copy).size(), 5000 * long_argument.size() + 4999);
    env_free(copy);
    names_free(&entry.arguments);

    // An exception that names no parameter is not carried.
    environment *k = env_declare("K", 0);
    set_parameters(k, {"P"});
    env_exception_set("SutError", k);
    entry.env = k;
    entry.arguments = list_of({"OtherError"}, 0);
    entry.argument_store = store(0);
    copy = env_copy_with_arguments(entry);
    EXPECT_EQ(copy->exception, nullptr);
    env_free(copy);
    names_free(&entry.arguments);
}

// The last field of an aggregate keeps the aggregate's name as it was
// when the statement was stored: a copy takes it (the argument in place of
// the parameter), not the name a later statement left; a name that does
// not parse where the environment is instantiated is the script's error
// NOMVARINC; a USE argument that makes the reference wrong copies nothing.
TEST_F(Environments, AggregateNamesOfStoredFields)
{
    const auto store_field = [](environment *env, const char *aggregate) {
        var_statement field;
        var_statement_clear(field);
        ASSERT_EQ(parse_variable_reference("P.b", field.reference), 1);
        field.options.field_aggregate = 1;
        field.options.field_last = 1;
        field.options.init_text = "(1, 2)";
        current_value_text_set(aggregate);
        env_var_values_parse(field, "P.b", env, *env->store, 0, 0, 1);
        qualified_name_free(&field.reference);
    };
    environment *e = env_declare("A", 0);
    set_parameters(e, {"P"});
    store_field(e, "P");
    ASSERT_NE(e->variables_first, nullptr);
    EXPECT_EQ(e->variables_first, e->variables_last);
    EXPECT_EQ(env_var_aggregate_name(e->variables_first, *e->store), "P");
    EXPECT_EQ(e->variables_first->structure, 1);

    current_value_text_set("other");
    use_entry entry;
    entry.env = e;
    entry.arguments = list_of({"w"}, 0);
    entry.argument_store = store(0);
    environment *copy = env_copy_with_arguments(entry);
    ASSERT_NE(copy->variables_first, nullptr);
    EXPECT_EQ(env_var_aggregate_name(copy->variables_first, *copy->store), "w");
    EXPECT_EQ(copy->variables_first->structure, 0);
    env_free(copy);
    names_free(&entry.arguments);

    entry.arguments = list_of({"T[1..]"}, 0);
    std::string m = messages_of([&] { copy = env_copy_with_arguments(entry); });
    EXPECT_NE(m.find("-E-NOMVARINC,   Bad variable name T[1..].b\n"), std::string::npos) << m;
    EXPECT_EQ(copy->variables_first, nullptr);
    env_free(copy);
    names_free(&entry.arguments);

    // Instantiated without output (generation suppressed), in Pascal.
    environment *b = env_declare("B", 0);
    store_field(b, "T[1..]");
    entry.env = b;
    generation_suppress(1);
    generation_suppress(5);
    int32_t counter = 1;
    m = messages_of([&] { env_instantiate_variables(b, entry, counter, 1, 0); });
    generation_resume(1);
    generation_resume(5);
    EXPECT_NE(m.find("-E-NOMVARINC,   Bad variable name T[1..]\n"), std::string::npos) << m;
    EXPECT_EQ(m.find("ERRINTFCT"), std::string::npos) << m;
    free_value_lists(ut_lib().variables.test_tree);
    current_value_text_set("");
}

// A reference the scanner cannot name again with its index values is
// refused when it is stored.
TEST_F(Environments, ReferenceThatCannotBeNamedIsNotStored)
{
    environment *e = env_declare("C", 0);
    var_statement v;
    var_statement_clear(v);
    ASSERT_EQ(parse_variable_reference("T[1]", v.reference), 1);
    const std::string m = messages_of([&] { env_var_values_parse(v, "T[1.5]", e, *e->store, 0, 0, 0); });
    qualified_name_free(&v.reference);
    EXPECT_NE(m.find("NOMVARINC"), std::string::npos) << m;
    EXPECT_EQ(e->variables_first, nullptr);
}

// A block code other than 1, 2 and 3 is an internal error that ends the run
// with the temporary files deleted; the valid codes pop.
TEST(EnvironmentEnds, WrongBlockCode)
{
    for (const char *code : {"0", "4", "-1"}) {
        temp_dir dir;
        program_run run;
        run.program = UT_DRIVER;
        run.args = {"depile", code};
        run.cwd = dir.path();
        const program_result r = run_program(run);
        EXPECT_EQ(r.status, 9) << code << r.err;
        EXPECT_NE(r.err.find("-S-ERRINTERN,   Internal error in DEPILE_UTILISE"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("top"), std::string::npos) << r.out;
    }
    for (const char *code : {"1", "2", "3"}) {
        temp_dir dir;
        program_run run;
        run.program = UT_DRIVER;
        run.args = {"depile", code};
        run.cwd = dir.path();
        const program_result r = run_program(run);
        EXPECT_EQ(r.status, 0) << code << r.err;
        EXPECT_EQ(r.out, "top 0\n") << r.err;
    }
}
