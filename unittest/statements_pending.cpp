// Statements whose compilation is not part of this build yet: each reports
// that it is not compiled, once per line, and changes nothing.
#include "statements.h"

void gene_environnement(const char *) { statement_not_built("ENVIRONMENT"); }
void gene_fenvir() { statement_not_built("END ENVIRONMENT"); }
void gene_utilise(const char *) { statement_not_built("USE"); }
void gene_champ(const char *, int32_t) { statement_not_built("FIELD"); }
void gene_herite(const char *, int32_t) { statement_not_built("INHERITE"); }
void gene_liste(const char *, int32_t, int32_t, const char *) { statement_not_built("LIST"); }
void gene_fdefinir(int32_t) { statement_not_built("END DEFINE"); }
void gene_definir_structure(const char *, int32_t) { statement_not_built("DEFINE STRUCTURE"); }
void gene_definir_muet(int32_t, const char *) { statement_not_built("DEFINE STUB"); }
void gene_muet(int32_t, const char *, int32_t, const char *) { statement_not_built("STUB"); }
