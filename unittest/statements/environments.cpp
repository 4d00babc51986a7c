// Test environments: the registry, the USE stack, the statements
// ENVIRONMENT, END ENVIRONMENT and USE, the copies with arguments and the
// instantiation walk at the end of an element.
#include "environments.h"

#include "analyser_text.h"
#include "build_variant.h"

#include "blocks.h"
#include "decl_iface.h"
#include "dispatch.h"
#include "env_tables.h"
#include "expr_lex.h"
#include "expr_parse.h"
#include "generation.h"
#include "messages.h"
#include "options.h"
#include "quoting.h"
#include "stub_params.h"
#include "sysio.h"
#include "textutil.h"
#include "trace_records.h"
#include "ut_library.h"

#include <cstring>
#include <iterator>

// The state is a function-local static, built at the first call, so a caller from any file finds
// the stack with its unused entry 0 already in place.
environment_state &env_state()
{
    static environment_state state;
    return state;
}

namespace {

environment_state &es() { return env_state(); }
ut_block_state &blk() { return ut_lib().block; }
// Gives the slot that holds the ribbon pointer, not the pointer itself: environments and USE
// entries keep the slot's address and read the level's ribbon through it. The level is used as an
// index unchecked, so callers bring it into 0 to 3 first.
ribbon *&level_ribbon(int32_t level) { return ut_lib().generation.level_ribbons[level]; }

int32_t file_number()
{
    const input_file_frame *frame = ut_lib().input.frame;
    return frame ? frame->file_number : 0;
}

int32_t line() { return int32_t(diag_current_line()); }

void missing(ut_word_group group) { emit_warning_c("MOTCLEABS", language_word(group)); }

const char *environment_word() { return language_index == 2 ? "ENVIRONMENT" : "ENVIRONNEMENT"; }

// A parameter or argument in the case of the script's names: upper-cased
// outside quotes where the target language's names are.
std::string name_case(std::string text)
{
    if (names_upper_cased(LANG_CPP))
        str_upper_unquoted(text.data(), LANG_CPP);
    return text;
}

// The environment name (letters upper-cased) and the rest of an operand.
void name_and_rest(const char *operand, std::string &name, std::string &rest)
{
    const char *text = operand ? operand : "";
    // Either part may be as long as the whole operand, so both buffers have room for all of it and
    // the terminator.
    std::vector<char> word(strlen(text) + 1), tail(strlen(text) + 1);
    split_word(text, word.data(), tail.data());
    name = word.data();
    rest = str_trimmed(tail.data());
}

// The text between the outer parentheses of a list, trimmed; false when the
// rest is not enclosed in them.
bool list_inside(const std::string &rest, std::string &inside)
{
    // The length is tested first because front() and back() need a character, and a lone
    // parenthesis must not count as both ends. "()" is accepted with an empty inside, which the
    // callers treat as a list of no items.
    if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')')
        return false;
    inside = str_trimmed(std::string_view(rest).substr(1, rest.size() - 2));
    return true;
}

// The items of a list's inside, cut at the commas outside quotes, brackets
// and parentheses, each trimmed. False after ERRPARENT. An empty item (two
// commas in a row, or a comma at either end) is kept as an empty text.
bool list_items(const std::string &inside, std::vector<std::string> &items)
{
    const int32_t balanced = str_split_words(inside.c_str(), ",", items, LANG_CPP);
    for (std::string &item : items)
        item = str_trimmed(item);
    // A comma at the very end gets its empty item here: "A," must give "A" and an empty text, so
    // that the callers can refuse it instead of counting one item.
    if (!inside.empty() && inside.back() == ',')
        items.emplace_back();
    return balanced != 0;
}

// Appends at the tail of a list built in order (the tail link is kept, so
// that a long list costs no walk per name).
void append_at(name_node **&tail, const std::string &text, ribbon *&store)
{
    names_append_ribbon(text.c_str(), tail, store);
    // The tail must address the null link at the end of the list when this is called; afterwards
    // it addresses the new node's next link, ready for the following name.
    tail = &(*tail)->next;
}

ribbon_desc *store_text(const std::string &text, environment *env)
{
    // An empty text takes no ribbon space and is kept as a null descriptor, which env_text turns
    // back into an empty text.
    return text.empty() ? nullptr : ribbon_store(text, *env->store);
}

// Frees the nodes but not their texts, which lie in the level's ribbon. The next link is read
// before its node is freed, and both ends are reset so that the list can be filled again.
void stub_calls_free(environment *env)
{
    stub_call_entry *call = env->stub_calls_first;
    while (call) {
        stub_call_entry *next = call->next;
        mem_free(call);
        call = next;
    }
    env->stub_calls_first = env->stub_calls_last = nullptr;
}

// The inside of the parameter list of ENVIRONMENT: each parameter analysed,
// a name kept, anything else refused.
void environment_parameters(const std::string &inside)
{
    std::vector<std::string> items;
    if (!list_items(inside, items))
        return;
    // With no current environment, as after a duplicate name, the list is still analysed so that
    // its errors are reported, but nothing is stored.
    environment *env = es().current;
    name_node **tail = env ? &env->parameters : nullptr;
    while (tail && *tail)
        tail = &(*tail)->next;
    for (const std::string &item : items) {
        if (item.empty()) {
            emit_error_c("PARAMENVI", "");
            continue;
        }
        operand value;
        if (!analyse_expression(item.c_str(), value, LANG_CPP, library_target_dialect(), 0, INCONNU, 0))
            continue;   // the analysis has reported the error
        if (value.kind != IDENTIFIER) {
            emit_error_c("PARAMENVI", item.c_str());
            continue;
        }
        if (!env)
            continue;
        // The analyser has seen the item as written; the name is stored in the script's case, as
        // gene_utilise stores the arguments. Name and count advance together: in "(A, 1, B)" the 1
        // is refused and parameter_count becomes 2, so a USE must then give two arguments.
        append_at(tail, name_case(item), *env->store);
        ++env->parameter_count;
    }
}

} // namespace

std::string env_text(const ribbon_desc *desc, const environment *env)
{
    // The environment is read when there is a descriptor, so a null environment is accepted
    // together with a null descriptor.
    return desc ? ribbon_text(desc, *env->store) : std::string();
}

// ---- Registry ----

bool env_name_less::operator()(std::string_view a, std::string_view b) const
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    // The first differing byte decides, taken as signed: byte 0xE9 counts as -23 and sorts before
    // 'A' (65), where the default string order would put it after. If no byte differs the shorter
    // text comes first, "AB" before "ABC".
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<signed char>(a[i]) < static_cast<signed char>(b[i]);
    return a.size() < b.size();
}

bool env_block_with_parameters()
{
    // After a duplicate name the block is open but has no current environment, and the answer is
    // then false.
    return blk().in_environment && es().current && es().current->parameter_count > 0;
}

environment *env_declare(const char *name, int32_t level)
{
    const char *text = name ? name : "";
    if (level < 0 || level > 3)
        level = 0;
    environment_state &state = es();
    // One map operation both detects a duplicate and finds the sorted place. The value stays null
    // until the environment exists; on a duplicate nothing is allocated and the first declaration
    // stands.
    const auto [at, inserted] = state.by_name.emplace(text, nullptr);
    if (!inserted) {
        emit_error_c("DUPENVNAM", text);
        return nullptr;
    }
    // Zeroed memory gives the empty lists, the count of 0 and the missing exception that the other
    // functions test for.
    auto *env = static_cast<environment *>(mem_calloc(1, sizeof(environment)));
    env->store = &level_ribbon(level);
    env->name = ribbon_store(text, *env->store);
    env->level = level;
    at->second = env;
    // Linked in the list after the environment whose name comes before it.
    const auto next = std::next(at);
    // The neighbours in the map are the neighbours in the list: with A and C registered, B takes C
    // as its next and A's next becomes B. The map and the list must hold the same environments in
    // the same order.
    env->next = next == state.by_name.end() ? nullptr : next->second;
    if (at == state.by_name.begin())
        state.registry = env;
    else
        std::prev(at)->second->next = env;
    return env;
}

environment *env_find(const char *name)
{
    const environment_state &state = es();
    // The comparator is transparent, so the name is looked up without building a string. The match
    // is exact; both statements pass their names through name_and_rest, which puts them in the
    // same case.
    const auto at = state.by_name.find(std::string_view(name ? name : ""));
    return at == state.by_name.end() ? nullptr : at->second;
}

void env_free(environment *env)
{
    if (!env)
        return;
    // Releases what the environment owns outside the ribbon. The name and the exception text stay
    // in the level's ribbon, and the registry is not touched, so a registered environment must be
    // unlinked first.
    env_free_variables(env);
    table_entries_free(env->tables_first);
    env->tables_last = nullptr;
    stub_calls_free(env);
    names_free(&env->parameters);
    mem_free(env);
}

void env_release_level(int32_t level)
{
    bool removed = false;
    // The address of the link leading to the environment is followed, so the first and a middle
    // one are removed in the same way. After a removal the link stays put, because it already
    // leads to the next candidate.
    environment **link = &es().registry;
    while (*link) {
        environment *env = *link;
        if (env->level == level) {
            *link = env->next;
            // The map entry goes while the name can still be read from the ribbon; after env_free
            // the environment could no longer supply it.
            es().by_name.erase(env_text(env->name, env));
            // A block still open on this environment must not keep a pointer to freed memory;
            // gene_fenvir accepts a null current one.
            if (es().current == env)
                es().current = nullptr;
            env_free(env);
            removed = true;
        } else {
            link = &env->next;
        }
    }
    // The ribbon is cleared after the whole walk, since the names of the environments still to be
    // removed lie in it.
    if (removed && level >= 0 && level <= 3)
        ribbon_clear(level_ribbon(level));
}

// ---- Statements ----

void gene_environnement(const char *operand)
{
    ut_statement_state &s = ut_statements();
    ut_block_state &b = blk();
    // The exception texts are emptied before any check, so this happens even when generation is
    // disabled and no environment is declared.
    s.expected_exception.clear();
    s.exception_type.clear();
    s.exception_arguments.clear();
    std::string name, rest;
    name_and_rest(operand, name, rest);
    if (!b.program_begun) {
        gene_debut(LANG_CPP, "");
        missing(W_BEGIN);
    }
    if (b.in_initialisation) {
        missing(W_END_INITIALISATION);
        b.in_initialisation = 0;
        b.native_analysis_enabled = 1;
    }
    if (b.in_termination) {
        missing(W_END_TERMINATION);
        b.in_termination = 0;
        b.native_analysis_enabled = 1;
    }
    // An unfinished block is closed before current and open_name are replaced, so the test for an
    // empty block applies to the old environment and its name.
    if (b.in_environment) {
        missing(W_END_ENVIRONMENT);
        gene_fenvir();
    }
    if (!generation_enabled())
        return;
    // The innermost open block gives the level: inside a test of a service it is 2, not 1. The
    // level decides the ribbon and the call of env_release_level that removes the environment.
    const int32_t level = b.in_element ? 3 : b.in_test ? 2 : b.in_service ? 1 : 0;
    environment *env = env_declare(name.c_str(), level);
    es().current = env;
    if (env) {
        env->file_number = file_number();
        env->line = line();
    }
    // The block opens even when the name was a duplicate and current is null. Its statements are
    // then still taken as environment statements, and END ENVIRONMENT finds a block to close;
    // open_name supplies the name for messages.
    b.in_environment = 1;
    es().open_name = name;
    if (rest.empty())
        return;
    std::string inside;
    if (!list_inside(rest, inside)) {
        emit_error_c("ENVPARAME", name.c_str());
        return;
    }
    // Empty parentheses declare no parameter and are no error, the same as no list at all.
    if (!inside.empty())
        environment_parameters(inside);
}

void gene_fenvir()
{
    // With generation disabled the block is left as it stands, in_environment included, so a
    // caller that needs the block closed must test the flag again or clear it itself.
    if (!generation_enabled())
        return;
    ut_block_state &b = blk();
    if (!b.in_environment) {
        emit_error_c("MOTCLEABS", environment_word());
        return;
    }
    b.in_environment = 0;
    const environment *env = es().current;
    // An environment counts as filled by a variable, table or STUB statement; one with an
    // EXCEPTION alone still gets the warning, as does a block whose name was a duplicate.
    if (!env || (!env->variables_first && !env->tables_first && !env->stub_calls_first))
        emit_warning_c("BLENVVIDE", es().open_name.c_str());
    es().current = nullptr;
}

void env_exception_set(const char *text, environment *env)
{
    if (!env)
        return;
    if (env->exception) {
        emit_warning_c("DBL_EXCEP", text ? text : "");
        return;
    }
    env->exception = ribbon_store(text ? text : "", *env->store);
}

void env_exception_add(const char *stub_name, const char *function_name, const char *call_text,
                       environment *env)
{
    if (!env)
        return;
    auto *call = static_cast<stub_call_entry *>(mem_calloc(1, sizeof(stub_call_entry)));
    call->stub_name = store_text(stub_name ? stub_name : "", env);
    call->function_name = store_text(function_name ? function_name : "", env);
    call->call_text = store_text(call_text ? call_text : "", env);
    // Appended at the end, because env_instantiate replays the calls in list order.
    if (env->stub_calls_last)
        env->stub_calls_last->next = call;
    else
        env->stub_calls_first = call;
    env->stub_calls_last = call;
}

void gene_utilise(const char *operand)
{
    ut_block_state &b = blk();
    if (!b.program_begun) {
        gene_debut(LANG_CPP, "");
        missing(W_BEGIN);
    }
    if (b.in_environment) {
        missing(W_END_ENVIRONMENT);
        gene_fenvir();
    }
    if (b.in_define_structure || b.in_define_stub) {
        missing(W_END_DEFINE);
        gene_fdefinir(LANG_CPP);
        b.in_define_structure = 0;
        b.in_define_stub = 0;
    }
    std::string name, rest;
    name_and_rest(operand, name, rest);
    // The environment block stays open while generation is disabled.
    if (b.in_environment || b.in_segment) {
        emit_error_c("UTILISERR", (": " + name).c_str());
        return;
    }
    if (!generation_enabled())
        return;
    const int32_t level = b.block_level >= 0 && b.block_level <= 3 ? b.block_level : 0;
    // The arguments go into the ribbon of the block where the USE stands, not that of the
    // environment, which may belong to an outer level. They are thus kept with the block in which
    // they are used.
    ribbon **store = &level_ribbon(level);
    if (rest.empty()) {
        // A USE without a list passes a count of 0, so env_use refuses it with NBPARADIF when the
        // environment has parameters.
        env_use(name.c_str(), level, 0, nullptr, store);
        return;
    }
    std::string inside;
    if (!list_inside(rest, inside)) {
        emit_error_c("UTIPARAME", name.c_str());
        return;
    }
    std::vector<std::string> items;
    if (!inside.empty()) {
        if (!list_items(inside, items))
            return;   // ERRPARENT was reported; nothing is pushed
        // Every item is checked before the first node is built, so the error returns have no list
        // to free.
        for (const std::string &item : items)
            if (item.empty()) {
                emit_error_c("UTIPARAME", name.c_str());
                return;
            }
    }
    name_node *arguments = nullptr;
    name_node **tail = &arguments;
    for (const std::string &item : items)
        append_at(tail, name_case(item), *store);
    env_use(name.c_str(), level, int32_t(items.size()), arguments, store);
}

// ---- USE stack ----

void env_use(const char *name, int32_t level, int32_t count, name_node *arguments, ribbon **argument_store)
{
    environment *env = env_find(name);
    if (!env) {
        names_free(&arguments);
        emit_error_c("ENV_INCON", name ? name : "");
        return;
    }
    // The counts must agree exactly; the walks over parameters and arguments rely on this to pair
    // the two lists. As in the refusal above, the list was handed over and is freed here.
    if (count != env->parameter_count) {
        names_free(&arguments);
        emit_error_c("NBPARADIF", name ? name : "");
        return;
    }
    environment_state &state = es();
    // The top is raised before it is used, so the first USE takes entry 1 and a mark of 0 means
    // that nothing is in use.
    const int32_t top = ++state.use_stack_top;
    if (size_t(top) >= state.use_stack.size())
        state.use_stack.resize(size_t(top) + 1);
    // The reference is taken after the resize, which may move the entries.
    use_entry &entry = state.use_stack[size_t(top)];
    entry.env = env;
    entry.arguments = arguments;
    entry.argument_store = argument_store;
    if (level < 0 || level > 3)
        level = 0;
    // The level's mark and those of the levels inside it take the new top.
    for (int32_t l = level; l < 4; ++l)
        state.use_level_marks[l] = top;
}

void DEPILE_UTILISE(int32_t code)
{
    if (code < 1 || code > 3)
        emit_internal_cleanup("ERRINTERN", "DEPILE_UTILISE");
    environment_state &state = es();
    const int32_t old_top = state.use_stack_top;
    // The mark of the level just outside is the top that the ending block found. With marks 1, 2,
    // 4, 4 and code 2, the top goes from 4 to 2, the marks of levels 2 and 3 become 2, and entries
    // 4 and 3 are emptied.
    const int32_t new_top = state.use_level_marks[code - 1];
    state.use_stack_top = new_top;
    for (int32_t l = code; l < 4; ++l)
        state.use_level_marks[l] = new_top;
    for (int32_t i = old_top; i > new_top; --i) {
        use_entry &entry = state.use_stack[size_t(i)];
        names_free(&entry.arguments);
        // The slot stays in the vector for a later USE and is reset so that it keeps no pointer to
        // an environment or to the freed list.
        entry = use_entry{};
    }
}

// ---- Copies with arguments ----

std::string env_replace_arguments(const std::string &text, const use_entry &entry)
{
    const environment *source = entry.env;
    if (!source || text.empty())
        return text;
    std::string out = text;
    const name_node *parameter = source->parameters;
    const name_node *argument = entry.arguments;
    // Each pair works on the result of the one before, so the order of the parameters matters.
    for (; parameter && argument; parameter = parameter->next, argument = argument->next) {
        const std::string word = ribbon_text(parameter->text, *source->store);
        const std::string replacement = ribbon_text(argument->text, *entry.argument_store);
        // An empty name would match nothing useful and would be the divisor in the size computed
        // below.
        if (word.empty())
            continue;
        // Room for every whole-word occurrence replaced.
        const size_t grow = replacement.size() > word.size() ? replacement.size() - word.size() : 0;
        // The size is an upper bound: for "A+A" with A replaced by "X1", grow is 1 and the buffer
        // has 3 + 1 + 4 * 1 = 8 bytes, where "X1+X1" needs 6. A replacement that is not longer
        // adds nothing.
        std::vector<char> buffer(out.size() + 1 + (out.size() / word.size() + 1) * grow);
        memcpy(buffer.data(), out.c_str(), out.size() + 1);
        str_replace_word(buffer.data(), word.c_str(), replacement.c_str(), buffer.size());
        out = buffer.data();
    }
    return out;
}

void env_stub_call_copy(const stub_call_entry *call, const use_entry &entry, environment *copy)
{
    const environment *source = entry.env;
    std::string texts[3] = {env_text(call->stub_name, source), env_text(call->function_name, source),
                            env_text(call->call_text, source)};
    // The arguments may stand in any of the three texts, so each is rewritten and then stored anew
    // for the copy.
    for (std::string &text : texts)
        text = env_replace_arguments(text, entry);
    env_exception_add(texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), copy);
}

environment *env_copy_with_arguments(const use_entry &entry)
{
    const environment *source = entry.env;
    auto *copy = static_cast<environment *>(mem_calloc(1, sizeof(environment)));
    // The copy stores its texts in the source's ribbon; env_free gives back its lists, while those
    // texts stay until the ribbon is cleared. Its own parameter list stays empty.
    copy->store = source->store;
    copy->name = ribbon_store(env_text(source->name, source), *copy->store);
    copy->level = source->level;
    // A copy is placed at the current script position, which the E15 record then shows, while an
    // environment without parameters shows its declaration.
    copy->file_number = file_number();
    copy->line = line();
    if (source->exception) {
        const std::string exception = env_text(source->exception, source);
        const name_node *parameter = source->parameters;
        const name_node *argument = entry.arguments;
        for (; parameter && argument; parameter = parameter->next, argument = argument->next)
            if (ribbon_compare(parameter->text, exception, *source->store) == 0) {
                copy->exception = ribbon_store(ribbon_text(argument->text, *entry.argument_store), *copy->store);
                break;
            }
    }
    env_copy_variables(source, entry, copy);
    for (const stub_call_entry *call = source->stub_calls_first; call; call = call->next)
        env_stub_call_copy(call, entry, copy);
    for (const env_table_entry *table = source->tables_first; table; table = table->next)
        env_table_entry_copy(table, entry, copy);
    return copy;
}

// ---- Instantiation ----

void env_instantiate(std::string &expected_exception, int32_t &record_counter, int32_t language,
                     int32_t dialect)
{
    environment_state &state = es();
    const int32_t top = state.use_stack_top;
    // Going from the top down lets the most recent USE supply the expected exception first.
    for (int32_t i = top; i >= 1; --i) {
        const use_entry entry = state.use_stack[size_t(i)];
        environment *source = entry.env;
        // An environment without parameters is instantiated once per walk, however often it is in
        // use. One with parameters never gets the mark, so each of its USEs is instantiated with
        // its own arguments.
        if (!source || source->instantiated)
            continue;
        const bool with_parameters = source->parameter_count > 0;
        environment *env = with_parameters ? env_copy_with_arguments(entry) : source;
        const std::string name = env_text(env->name, env);
        // A text already set, such as the element's own EXCEPTION, is kept.
        if (expected_exception.empty() && env->exception)
            expected_exception = env_text(env->exception, env);
        tdc_write_record("E15 " + std::to_string(env->file_number) + " " + std::to_string(env->line));
        std::string use_text = name;
        if (with_parameters) {
            use_text += '(';
            for (const name_node *a = entry.arguments; a; a = a->next) {
                use_text += ribbon_text(a->text, *entry.argument_store);
                // The last argument is followed by the closing parenthesis, giving for example
                // "E(X,Y)". There is at least one, since env_use required as many arguments as
                // parameters.
                use_text += a->next ? ',' : ')';
            }
        }
        tdc_write_record("U" + std::to_string(record_counter) + "  " + use_text);
        // The U record takes its number before the variables are written, so their records are
        // numbered after it.
        ++record_counter;
        {
            // The statements' texts (the arguments in place of the
            // parameters) are written into the element as they stand: they
            // are analysed as such texts are (a call with the wrong
            // arguments, an operand of the wrong type are refused).
            struct texts_as_they_stand {
                texts_as_they_stand() { ++C_CPP_strict_search; }
                // The destructor lowers the counter on every way out of the block, so the strict
                // search cannot outlast the variables.
                ~texts_as_they_stand() { --C_CPP_strict_search; }
            } strict;
            env_instantiate_variables(env, entry, record_counter, language, dialect);
        }
        // The C build's database part: the accesses and the stored tables.
        if (ut_writers().env_tables)
            ut_writers().env_tables(env, record_counter, language);
        // The C build hands the stored STUB statements to its stub calls;
        // their call groups count in the stub records' saved words, which
        // take effect at once. Nothing else changes those words here, so an
        // environment without such calls has nothing to restore (a walk of
        // every stub record for each environment made long stub scripts
        // quadratic).
        if (ut_writers().env_stub_call && env->stub_calls_first) {
            for (const stub_call_entry *call = env->stub_calls_first; call; call = call->next)
                ut_writers().env_stub_call(env_text(call->stub_name, env).c_str(),
                                           env_text(call->function_name, env).c_str(),
                                           env_text(call->call_text, env).c_str());
            stub_params_restore();
        }
        if (with_parameters)
            env_free(env);
        else
            env->instantiated = 1;
    }
    // The marks serve one walk; they are cleared so that the next element gets the same
    // environments again.
    for (int32_t i = 1; i <= state.use_stack_top; ++i)
        if (state.use_stack[size_t(i)].env)
            state.use_stack[size_t(i)].env->instantiated = 0;
}
