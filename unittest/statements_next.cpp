// Handlers built next: blocks, header statements, segments and includes.
#include "statements.h"

// Answers the segment, far and near statements by passing only the statement's own keyword to
// statement_not_built; the arguments are unnamed and dropped, and no handler records an opening,
// so an END form is handled the same with or without one.
void gene_segment(const char *, int32_t, const char *) { statement_not_built("SEGMENT"); }
void gene_fsegment(int32_t, const char *) { statement_not_built("END SEGMENT"); }
void gene_far(int32_t, const char *) { statement_not_built("FAR"); }
void gene_ffar(int32_t, const char *) { statement_not_built("END FAR"); }
void gene_near(int32_t, const char *) { statement_not_built("NEAR"); }
void gene_fnear(int32_t, const char *) { statement_not_built("END NEAR"); }
void gene_inclure_segment(const char *, int32_t) { statement_not_built("INCLUDE SEGMENT"); }
