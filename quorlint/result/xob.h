// The XML result file: its frame (header, source files, positions), the
// violations (trap) and the justifications (justify).
#pragma once

#include "frontend.h"
#include "program_options.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The open result file, or none (writers then write nothing). The front end
// sets it aside while it declares an undeclared callee implicitly.
FILE *xob_stream();
void xob_set_stream(FILE *stream);

// The result-file name for an argument: its extension replaced by "xob"
// (appended when it has none).
std::string xob_file_name(const char *argument);

int xob_open(const char *argument, const program_options *options);
void xob_close();
void xob_abort_close();

int xob_enter_source_file(const char *name, const char *path, int file_system_flag, int system_flag,
                          int number, int no_version);
void xob_leave_source_file(uint32_t sequence);
void xob_end_source_file_element();

void xob_position(const source_position *pos);
void xob_function_close(const source_position *pos);
// QVR_180_80 (a variable-length array) and QVR_180_90 (an array parameter
// declared with "static" in its brackets) at the first array type reached
// through typedefs, qualifiers and pointers.
void check_variable_length_array(fe_type type, const source_position *pos);
void check_static_array_parameter(fe_type type, const source_position *pos);
// The storage-class names of the result file, for the indices 0 to 6.
const char *xob_storage_class_name(int storage_class);
// The type code of a type (a result-file id, a negative built-in code or 0)
// and its indirection text ('*' per pointer, '[' per array level).
int xob_type_code(fe_type type, std::string *indirection);
void xob_function_begin(const char *name, const char *fulldef, int storage_class, const source_position *pos,
                        int entry_point, fe_type return_type);
void xob_function_end(const char *name, const source_position *pos);
void xob_define(const char *name, int is_definition, int level, int storage_class, fe_type type,
                const source_position *pos, int scope);
// The scope numbers of the front end's scope-stack levels 0 to level joined
// by '|'; empty for a negative level.
void xob_scope_path(int level, std::string *out);
void xob_function_declaration(const char *name, int storage_class, const source_position *pos);
// The typedef record of a typedef name (truetypedef) and of a class, struct,
// union or enumeration tag: written once, when the type receives its
// result-file id.
void xob_typedef(const char *name, int level, const source_position *pos, fe_type type);
void xob_tag_typedef(const char *name, int level, const source_position *pos, fe_type type);
void xob_typedef_record(const char *name, int level, const source_position *pos, fe_type type, int truetypedef);
void xob_field(const char *member_name, const source_position *pos, fe_type class_type, fe_type member_type);
void xob_enum(fe_decl enumerator, fe_type enum_type);
void xob_label(const char *name, const source_position *pos, int level);
// A macro definition: params is null for an object-like macro (count -1),
// else its parameter names; the fallback name stands for a missing name.
void xob_macro(const char *name, const std::vector<std::string> *params, const source_position *pos, int count,
               const char *fallback);
void xob_macro_use(const char *name);
// Reference modes.
enum { XOB_READ = 0, XOB_WRITE = 1, XOB_CALL = 2 };
void xob_reference(const char *name, int mode, const source_position *object_pos, const source_position *ref_pos);
void xob_trap(const char *identifier, const source_position *pos, const char *names,
              const source_position *second);
// The same for a caller that has mapped pos's sequence number already
// (where: that mapping), so that it is not mapped twice.
void xob_trap_mapped(const char *identifier, const source_position *pos, const fe_line_info &where,
                     const char *names, const source_position *second);
// xob_trap_mapped of a rule's trap, named by the rule's identifier (rule:
// a rule number of the catalogue; nothing is written for any other).
void xob_rule_trap_mapped(int rule, const source_position *pos, const fe_line_info &where, const char *names,
                          const source_position *second);
void xob_justify(const char *name, const source_position *pos, const char *nbline, int all,
                 const char *comment);

void xob_write_escaped(FILE *stream, const char *text);
