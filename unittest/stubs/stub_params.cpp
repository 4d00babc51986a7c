// The registry of stubbed functions, the stub-call values and the
// parameter-mode words.
#include "stub_params.h"

#include "decl_iface.h"
#include "decl_model.h"
#include "named_items.h"
#include "operand.h"
#include "prepro.h"
#include "quoting.h"
#include "ribbon.h"
#include "sysio.h"
#include "type_analysis.h"
#include "ut_library.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The call capacity a stub tail gives: the value of an integer or real
// constant expression, else 0. A tail that is empty, or that the
// preprocessor turns into nothing, is no expression and gives 0; so does
// a size (sizeof, alignof), which only the compiler knows.
int32_t tail_capacity(const char *tail)
{
    if (tail == nullptr || *tail == 0)
        return 0;
    char *preprocessed = nullptr;
    // Macros are expanded first, so a tail N under "#define N 5" is analysed as 5. The pointer
    // still being null afterwards means there is no text, and nothing to free.
    decl_prepro_text(tail, 1, nullptr, 0, &preprocessed);
    if (preprocessed == nullptr)
        return 0;
    std::string text;
    strip_line_directives(preprocessed, text);
    mem_free(preprocessed);
    // Sizes are the compiler's own (the analyser's may differ without a
    // definition file): such a capacity is not counted.
    if (text.find("sizeof") != std::string::npos || text.find("alignof") != std::string::npos)
        return 0;
    expr_node *tree = decl_analyse_expr(text.c_str(), decl_current_scope());
    // Stays 0 unless the tree is a numeric constant: a tail of 12 gives 12, while a tail naming a
    // variable, or one that yields no tree, leaves 0.
    int32_t capacity = 0;
    if (tree) {
        const operand_kind kind = type_operand_kind(tree);
        if (kind == INTEGER_CST || kind == REAL_CST)
            decl_eval_const_expr(tree, &capacity);
    }
    decl_free_expr(&tree);
    return capacity;
}

// A null pointer counts as an empty text, so null and "" compare equal.
bool same_text(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// The text without blanks outside quoted strings, as STUB statements give it.
std::string compressed(const char *text)
{
    const std::string t = text ? text : "";
    // The buffer is zero-filled and larger than the text (36 bytes for 10 characters), so the
    // string built from it on return ends at the first zero.
    std::vector<char> out(t.size() * 2 + 16, 0);
    str_compress_unquoted(t.c_str(), out.data(), 6);
    return out.data();
}

} // namespace

// Links the new record into the list and both indexes, which share the one pointer. The function
// type is kept by pointer, not copied, so it must live as long as the registry. Working out the
// capacity can move the current message position, which is why stub_function_generate saves the
// line before this call and restores it after.
stub_param *stub_param_add(const char *stub_name, const char *function_name, const char *stub_tail, int32_t flag,
                           type_node *function_type, const char *declaration_prefix, int32_t overload_number)
{
    stub_param *record = static_cast<stub_param *>(mem_calloc(1, sizeof(stub_param)));
    record->stub_name = mem_strdup(stub_name ? stub_name : "");
    record->function_name = mem_strdup(function_name ? function_name : "");
    record->declaration_prefix = mem_strdup(declaration_prefix ? declaration_prefix : "");
    record->capacity = tail_capacity(stub_tail);
    record->flag = flag;
    record->function_type = function_type;
    record->overload_number = overload_number;
    stub_param_registry &registry = ut_lib().stubs;
    record->number = registry.count++;
    record->previous = registry.tail;
    if (registry.tail)
        registry.tail->next = record;
    else
        registry.head = record;
    registry.tail = record;
    registry.by_function[record->function_name].push_back(record);
    const std::string qualified = compressed(record->function_name);
    registry.by_call_name[qualified].push_back(record);
    // A member A::f is listed under "A::f" and "A_f". For a global f both names are "f", and
    // without this test the record would appear twice in the same list.
    if (qualified != record->declaration_prefix)
        registry.by_call_name[record->declaration_prefix].push_back(record);
    return record;
}

// stub_function_generate calls this with 0, 1, 2 and so on until it returns null, which gives the
// next free overload number: with 0 and 1 registered, the new function gets 2.
stub_param *stub_param_find(const char *stub_name, const char *function_name, int32_t overload_number)
{
    const bool any_stub = stub_name == nullptr || *stub_name == 0;
    const stub_param_registry &registry = ut_lib().stubs;
    const auto named = registry.by_function.find(function_name ? function_name : "");
    if (named == registry.by_function.end())
        return nullptr;
    for (stub_param *record : named->second)
        if ((any_stub || same_text(record->stub_name, stub_name)) && record->overload_number == overload_number)
            return record;
    return nullptr;
}

// The vector belongs to the registry. A later stub_param_add under the same name can reallocate
// it, so iterators into it must not be held across such a call.
const std::vector<stub_param *> *stub_params_called(const std::string &call_name)
{
    const stub_param_registry &registry = ut_lib().stubs;
    const auto named = registry.by_call_name.find(call_name);
    return named == registry.by_call_name.end() ? nullptr : &named->second;
}

void stub_params_restore()
{
    // A saved word of 0 means nothing was saved: the current word is then left as it is, not
    // reset.
    for (stub_param *record = ut_lib().stubs.head; record; record = record->next)
        if (record->saved_word != 0)
            record->current_word = record->saved_word;
}

// Head and tail must both be null for an empty list. The texts live in the ribbon, so it has to
// outlast the values.
stub_value *stub_value_append(const char *first_text, const char *second_text, const char *third_text,
                              int32_t first_number, int32_t second_number, stub_value **head, stub_value **tail,
                              ribbon *&store)
{
    stub_value *value = static_cast<stub_value *>(mem_calloc(1, sizeof(stub_value)));
    value->first_text = ribbon_store(first_text ? first_text : "", store);
    value->second_text = second_text && *second_text ? ribbon_store(second_text, store) : nullptr;
    value->third_text = third_text && *third_text ? ribbon_store(third_text, store) : nullptr;
    value->first_number = first_number;
    value->second_number = second_number;
    value->previous = *tail;
    if (*tail)
        (*tail)->next = value;
    else
        *head = value;
    *tail = value;
    return value;
}

void param_modes_declare()
{
    CPP_intern_param_mode_words();
    // Words already listed are skipped, so a second call adds no duplicates.
    for (int32_t i = 0; i < PARAM_MODE_WORDS; ++i)
        if (!named_list_find(CPP_param_mode_words[i], prepro_type_modifiers(), nullptr))
            prepro_type_modifier_append(CPP_param_mode_words[i], uint32_t(i));
}

// Counterpart of param_modes_declare, called once the block's stubs are written. It removes a word
// even if it was listed before the declare call.
void param_modes_undeclare()
{
    CPP_intern_param_mode_words();
    for (int32_t i = 0; i < PARAM_MODE_WORDS; ++i)
        prepro_type_modifier_remove(CPP_param_mode_words[i]);
}
