// Type search of expression trees.
#include "expr_internal.h"

type_node *CPP_exp_type(expr_node *node, const char *, int32_t, const char *, analyser_callback callback)
{
    C_CPP_current_callback = callback;
    (void)node;
    return nullptr;
}
