// The comparison helpers of the C program's stubs: one small C function per
// array, struct and union type of the stubs' inputs ("_xvcc" and a number),
// which compares an actual value with the expected one, copies it into the
// call's record and follows the union members the expected value chose;
// their selector counts; the pointer helpers; and the checks of one
// recorded input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct c_type_node;

// The selector count of a type; with generate set, the helpers of the
// aggregates met are written (once each).
int32_t stub_helper_walk_c(c_type_node *type, int32_t generate);
// The compare line of one value (written) and its selector count.
int32_t stub_compare_line_c(const std::string &actual, const std::string &stored, const std::string &expected,
                            const c_type_node *type, int32_t selector_offset);
// The copy line of a scalar or a character string into the stored value;
// 0 (no line) for other types.
int32_t stub_copy_line_c(std::string &out, const std::string &actual, const std::string &stored,
                         const c_type_node *type);

// One loop of an array input's check: its depth and dimension text.
struct stub_check_loop {
    int32_t depth;
    std::string dimension;
};
// The checks of one recorded input, field by field, with their L records;
// the selector count of the type.
int32_t stub_input_check_c(const std::string &path, const std::string &name, const c_type_node *type, int32_t depth,
                           int32_t selector_offset, std::vector<stub_check_loop> loops);

// The lines that define _xvcc_unused, the mark of a static function or
// variable that a program may leave unused.
extern const char *const stub_unused_guard[7];

// The library-wide numbers of the helpers (reset for a new run).
struct stub_helper_state {
    int32_t helper_counter = 0;
    int32_t pointer_helpers_written = 0;
    int32_t guard_written = 0;
    int32_t check_number = 1;   // the next L record of a check function
};
stub_helper_state &stub_helpers();
