// Statements whose compilation is not part of this build yet: each reports
// that it is not compiled, once per line, and changes nothing.
#include "statements.h"

void gene_var(const char *, int32_t, int32_t, const char *, int32_t array, int32_t structure, int32_t)
{
    statement_not_built(structure ? "STRUCTURE" : array ? "ARRAY" : "VAR");
}
void gene_declare(const char *, int32_t) { statement_not_built("DECLARE"); }
void gene_format(int32_t, const char *) { statement_not_built("FORMAT"); }
void gene_liste(const char *, int32_t, int32_t, const char *) { statement_not_built("LIST"); }
