// The registry of stubbed functions and the values recorded for stub calls.
// A DEFINE STUB section registers each function it replaces with what the
// stub generator needs to find it again: its stub name, qualified name,
// declaration prefix, analysed function type, overload number and call
// capacity. The registry grows for the whole run and is never emptied.
// Also the parameter-mode words (_in, _out, _inout, _no, _nocheck, in
// either case) that stub declarations may carry on their parameter types,
// declared to the analyser as type modifiers while stubs are analysed.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct ribbon;
struct ribbon_desc;
struct type_node;

// One registered stub function. The texts are heap copies of any length.
struct stub_param {
    stub_param *next;
    stub_param *previous;
    char *stub_name;            // the DEFINE STUB section
    char *function_name;        // class and namespace names joined by "::"
    int32_t capacity;           // the stub tail's value when it is a constant, else 0
    int32_t current_word;
    int32_t saved_word;         // copied into current_word by stub_params_restore
    int32_t words[3];
    int32_t flag;
    int32_t pending;            // 1 while on the registry's pending list
    type_node *function_type;
    char *declaration_prefix;   // prefix of the generated names of this stub function
    int32_t overload_number;    // records of the same stub and function before this one
    uint32_t number;            // its place in the registry, from 0
};

// The registry (ut_lib().stubs): records appended at the tail, kept in
// creation order. Two indexes list the records in that order: by function
// name as registered, and by each name a STUB statement may give for the
// function (its qualified name without blanks outside quotes, and its
// identifier form), so that lookups stay short among thousands of stubs.
struct stub_param_registry {
    stub_param *head = nullptr;
    stub_param *tail = nullptr;
    std::unordered_map<std::string, std::vector<stub_param *>> by_function;
    std::unordered_map<std::string, std::vector<stub_param *>> by_call_name;
    uint32_t count = 0;
    // The records whose call words a STUB statement of the C build set since
    // an element end last cleared them, so that the element end visits those
    // only.
    std::vector<stub_param *> pending;
    // The qualified names of the data that the C++ stub blocks defined, and
    // the names of those the C stub blocks defined with an initialiser, so
    // that a later block defining one again (in C, with an initialiser) is
    // refused.
    std::unordered_set<std::string> data_names;
};

// Creates and appends a record. The stub tail (the call capacity as text)
// is preprocessed and analysed as an expression: an integer or real
// constant gives the capacity, anything else (an empty tail, a variable of
// the program) 0.
stub_param *stub_param_add(const char *stub_name, const char *function_name, const char *stub_tail, int32_t flag,
                           type_node *function_type, const char *declaration_prefix, int32_t overload_number);
// The first record of that function name and overload number whose stub
// name is the given one (any stub for an empty or none stub name); none
// when there is no such record.
stub_param *stub_param_find(const char *stub_name, const char *function_name, int32_t overload_number);
// The records that a STUB statement naming the function by that text may
// mean, in creation order; none when there is none.
const std::vector<stub_param *> *stub_params_called(const std::string &call_name);
// Every record's non-zero saved word is copied into its current word.
void stub_params_restore();

// One value recorded for a stub call; lists are the caller's (head, tail).
struct stub_value {
    ribbon_desc *first_text;
    ribbon_desc *second_text;   // none for an empty text
    ribbon_desc *third_text;    // none for an empty text
    int32_t first_number;
    int32_t second_number;
    stub_value *previous;
    stub_value *next;
};

// Appends a value at the tail; the texts are stored in the ribbon (created
// when the reference is none).
stub_value *stub_value_append(const char *first_text, const char *second_text, const char *third_text,
                              int32_t first_number, int32_t second_number, stub_value **head, stub_value **tail,
                              ribbon *&store);

// The ten parameter-mode words in their order; the analyser's mode lookup
// (CPP_param_mode) knows the first eight as 0 to 7.
constexpr int32_t PARAM_MODE_WORDS = 10;
// Adds each mode word that is not in the analyser's type-modifier list yet,
// its index as the flag, so that declarations take them as qualifiers.
void param_modes_declare();
// Removes the ten words from that list.
void param_modes_undeclare();
