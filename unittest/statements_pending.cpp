// Statements whose compilation is not part of this build yet: each reports
// that it is not compiled, once per line, and changes nothing.
#include "statements.h"

void gene_liste(const char *, int32_t, int32_t, const char *) { statement_not_built("LIST"); }
