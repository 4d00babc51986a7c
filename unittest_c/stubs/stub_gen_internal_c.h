// What the parts of the C stub generator share among themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct c_decl_entry;
struct c_symbol_table;
struct c_type_node;

// The parameters' modes, no-check flags, signature and stored types; the
// input and output counts into the function's payload (word1, word2). 1
// when the function has an input.
int32_t stub_declare_parameters_c(c_decl_entry *function);
// 0 when the function's parameter list can be paired with that of an
// earlier declaration of the function in the program (or there is none);
// otherwise 1, with the error PARINCDEC (a parameter beyond the earlier
// list) or LISPARINC (earlier parameters left over): a stub whose head
// has another number of parameters than the earlier prototype does not
// compile, so the function is not stubbed. Changes nothing.
int32_t stub_earlier_list_refused_c(const c_decl_entry *function);
// 1, with the error MUETINCOM naming the function and the type, when its
// return value or a parameter is a structure, union or enumeration only
// declared where the block stands (a pointer to one is fine): neither the
// stub's head nor the slots that keep the values would compile. Changes
// nothing.
int32_t stub_incomplete_type_refused_c(const c_decl_entry *function);
// One stubbed function of the block.
void stub_function_generate_c(c_decl_entry *function, const std::string &stub_name, const std::string &tail,
                              int32_t line);
// The helper number of an array, struct or union (0 for none).
int32_t stub_helper_number_c(const c_type_node *type);
// The selector counts of a function's inputs and the helpers they need.
void stub_selector_counts_c(c_decl_entry *function);

// The three printed parts of a type: prefix (its specifiers, without the
// trailing blank), middle (the part before the name) and suffix.
struct stub_printed {
    std::string prefix, middle, suffix;
};
stub_printed stub_print_c(const c_type_node *type);
// The slot structure of an earlier stub, declared to the program's table:
// no later block needs a copy of it (marked by the stub that declares it).
void stub_slot_type_mark_c(const c_type_node *type);
bool stub_slot_type_c(const c_type_node *type);
// A generated line: lines that begin with '#' whole, the others folded.
void stub_line_c(const std::string &text);
// The index of the program's table that the type copies read, forgotten for
// a new compilation.
void stub_type_index_reset_c();
// Hands the copy the types of the program's entries, the tag region first
// and then the identifiers, bucket by bucket, as a walk over every entry
// would, leaving out the entries whose copy would find nothing to do: those
// that name no struct, union, enum or typedef that the block may lack.
void stub_copy_program_types_c(c_symbol_table *program, c_symbol_table *block,
                               const std::function<void(c_type_node *)> &copy);
