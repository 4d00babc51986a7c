// STUB statements, C++ form: the expected calls of a stubbed function in an
// element become VAR statements on the arrays its stub declared, one slot
// per call, and its call index, set to 0, activates the stub.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct expr_node;
struct ribbon;
struct stub_param;
struct stub_value;
struct type_node;

// Records the expected calls of the stub's function for the element.
void stub_calls_parse(const char *stub_name, const char *function_text, const char *value_text);
// The stub function the statement names: the record whose parameters fit
// the values of the first call best; none after no record of that stub and
// function at all.
stub_param *stub_call_resolve(const char *stub_name, const char *function_text, const char *first_values);
// 1 when no parameter of the list takes a value (mode no, void, an ellipsis).
int32_t stub_params_no_value(const type_node *function);
// How an analysed value fits a type: 0 the same, 1 compatible, 2 different.
int32_t stub_value_type_match(const expr_node *value, const type_node *type);
// The value records of the statement's call groups; 1 when every value
// was accepted (else a warning was shown and nothing is to be generated).
int32_t stub_call_values(const char *value_text, const stub_param *record, stub_value **head, stub_value **tail,
                         ribbon *&store);
// The VAR statement of each value record, in order: its text, array and
// structure flags and silent flag.
struct stub_var_statement {
    std::string text;
    int32_t array = 0, structure = 0, silent = 0;
};
std::vector<stub_var_statement> stub_values_to_var_texts(const stub_value *head, const ribbon *store);
// Hands them to the VAR statement handler.
void stub_values_to_var(const stub_value *head, const ribbon *store);
// What stub_calls_parse hands to the VAR statement handler: the VAR
// statements of the whole statement, none after a warning that stops it.
std::vector<stub_var_statement> stub_calls_collect(const char *stub_name, const char *function_text,
                                                   const char *value_text);
