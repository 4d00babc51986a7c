// Stub code of a DEFINE STUB block, C++ form: the block's data declarations
// copied, and for every function it declares (free functions and members of
// its classes) a definition that records each call: the inputs in arrays
// indexed by the call, the outputs and the return value handed back from
// arrays prepared by the STUB statements, and the call counted. The arrays
// get their initial values from a test environment of their own.
#pragma once

#include <cstdint>
#include <string>

struct expr_node;
struct symbol_rec;
struct type_node;

// The parameter modes kept with each parameter of a stubbed function.
enum : int32_t { STUB_MODE_IN = 0, STUB_MODE_OUT = 2, STUB_MODE_INOUT = 4, STUB_MODE_NO = 6 };

// The capacity of a stub whose tail is empty or refused.
constexpr const char *STUB_DEFAULT_TAIL = "10";

// What the capacity check of a stub's tail asks of a build's analyser.
struct capacity_analysis {
    // The expanded tail is trimmed before its analysis.
    bool trim;
    expr_node *(*analyse)(const char *text);
    // Whether a tree is an integer constant the analyser evaluates.
    bool (*constant)(const expr_node *tree);
    void (*eval)(const expr_node *tree, int32_t *value);
    // Where given, whether a tree is an integer constant expression of the
    // program: the tail is written as the slots' arrays' size as it stands.
    bool (*integer_constant)(const expr_node *tree) = nullptr;
};
// The stub's capacity text: the tail, STUB_DEFAULT_TAIL when it is empty or
// an integer constant below 1 (arrays of no element, a slot before the
// first), refused with NBAPPNULL, or, where the analysis tells integer
// constant expressions, a text that is none (or that the analyser cannot
// read), refused with NBAPPCONS; such a text, written as it stands, is put
// in parentheses where its operator binds less than a comparison.
std::string capacity_text_with(const char *tail, const capacity_analysis &analysis);

// The whole stub of a block, written at its END DEFINE.
void write_definition_comment(const char *stub_name, const char *stub_tail, const char *pending_code,
                              int32_t counter);
// 1 unless the function returns void or is a constructor or destructor.
int32_t stub_returns_value(const symbol_rec *function);
// Appends the default initial value of the type in the script's value
// syntax; the result 0 means that no VAR statement is made for it.
int32_t stub_default_value(const type_node *type, std::string &text, int32_t &array, int32_t &structure,
                           int32_t drop);
// The default initial value of a union member that the value text
// designates ({ x => v } for member x from 1, { name => v }), appended as
// "{ member => default }" with the structure flag; any other type or value
// text gets stub_default_value's. A designator with a second bound warns
// LISTEINVA.
void stub_default_value_chosen(const type_node *type, std::string &text, int32_t &array, int32_t &structure,
                               const char *value_text);
// The prefix of a stubbed function's generated names.
std::string stub_prefix(const char *stub_name, const char *identifier_name, int32_t overload);
// The name of a parameter in the generated code ("_" and the position from
// 1 for an unnamed one).
std::string stub_parameter_name(const symbol_rec *parameter, int32_t position);
