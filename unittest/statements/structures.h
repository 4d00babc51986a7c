// DEFINE STRUCTURE with its FIELD and INHERIT statements, DEFINE STUB and
// END DEFINE: the script's own record types, kept in the structure-name
// registry, and the opening and closing of stub definitions, whose
// declarations the stub generator receives at END DEFINE.
#pragma once

#include <cstdint>

// DEFINE STRUCTURE name [AGGREGATE] (text after STRUCTURE).
void gene_definir_structure(const char *text, int32_t language);
// FIELD name = type.
void gene_champ(const char *text, int32_t language);
// INHERIT structure.
void gene_herite(const char *text, int32_t language);
// DEFINE STUB name [capacity] (text after STUB).
void gene_definir_muet(int32_t language, const char *text);
// END DEFINE, and every implicit close of an open definition.
void gene_fdefinir(int32_t language);
// 1 when a field of the current structure has this name.
int32_t field_exists(const char *name);
// The fields of a registry entry as the variable statements walk them: an
// inherited structure's fields in its place. The variable statements' default
// reader of structures.
struct struct_name_entry;
struct structure_view;
void structure_view_read(const struct_name_entry *entry, structure_view &out);
