// The expression rules over an object's scalar initializer, once the front
// end has parsed it: each operation checked against the object's type.
#include "initializer_expressions.h"

#include "check_registry.h"
#include "essential_types.h"

namespace {

void initializer_end(const fe_event &e)
{
    if (!e.decl || !e.expr)
        return;
    fe_decl_kind k = fe_decl_kind_of(e.decl);
    if (k != fe_dk_variable && k != fe_dk_field)
        return;
    fe_type t = fe_decl_type(e.decl);
    fe_type_kind tk = fe_kind_of(fe_skip_typerefs(t));
    // braced and aggregate initializers go to the aggregate processing
    if (tk == tk_array || tk == tk_struct || tk == tk_union || tk == tk_class ||
        fe_expr_operator(e.expr) == fe_op_initializer_list)
        return;
    check_initializer_expr(e.expr, t);
}

} // namespace

void register_initializer_expressions(check_registry &r) { r.on(fe_ev_initializer_end, initializer_end); }
