// Call resolution by argument types: the function a call designates among
// overloads, searched in the class of the call, its enclosing classes and
// finally among the file-level functions.
#include "expr_internal.h"

#include "decl_services.h"

#include <cstring>

namespace {

// Turns a call's arguments into a function type and measures every same-named function of a scope
// level against it. CPP_resolve_call builds that type through CPP_call_signature, offers the
// candidates of one level to a resolution, and moves to the next enclosing owner only when the
// level yielded none. The cost of a compatible match travels through the shared conversion_grade,
// so it must be reset before each comparison and read right after it. The limit here bounds the
// outward walk, so that a ring of owners still ends.
constexpr int32_t ENCLOSING_LIMIT = 1000;

bool is_function(const type_node *type)
{
    return type && type->kind == TYPE_FUNCTION && CPP_func_of(type);
}

// Compares a candidate with the call type: 0 exact (chosen at once), 1
// compatible (kept when cheaper than the best so far), 2 no match.
struct resolution {
    const type_node *call;
    // A compatible candidate whose cost is 100 or more is never kept.
    int32_t best_cost = 100;
    symbol_rec *candidate = nullptr;

    bool offer(symbol_rec *symbol)
    {
        conversion_grade = 0;
        const int grade = CPP_compare_call(symbol->type, call);
        if (grade == 0) {
            candidate = symbol;
            return true;
        }
        // The comparison is strict, so the first of equally cheap candidates stays: costs 3, 3, 2
        // select the first, then the third.
        if (grade == 1 && conversion_grade < best_cost) {
            best_cost = conversion_grade;
            candidate = symbol;
        }
        return false;
    }
};

} // namespace

// Gives each argument one nameless parameter and leaves the return type empty. The caller owns the
// result and frees it.
type_node *CPP_call_signature(expr_node *arguments, const char *file, int32_t line,
                              const class_qualifier *qualifier)
{
    const class_qualifier owner = qualifier ? *qualifier : class_qualifier{0, nullptr};
    const atom file_name = file && *file ? atom_intern(file) : nullptr;
    param_cell *first = nullptr;
    param_cell *last = nullptr;
    uint32_t count = 0;
    const atom scope = exp_search_scope ? *exp_search_scope : exp_current ? exp_current->scope_name : nullptr;
    for (expr_node *cell = arguments; cell && cell->kind == EXPR_ARGUMENT; cell = cell->next) {
        type_node *found = CPP_exp_type(cell->a, file, line, scope, C_CPP_current_callback);
        // The parameter gets a copy because the signature is freed after the resolution. An
        // argument without a type still gets a parameter, so the count stays that of the
        // arguments.
        type_node *type = found ? CPP_copy_type(nullptr, found, current_symbol_table, 0, nullptr, nullptr) : nullptr;
        if (found && !type)
            type = found;
        symbol_rec *symbol = CPP_make_symbol(nullptr, type, owner.in_class, owner.scope_type, file_name);
        param_cell *param = CPP_make_member_entry(symbol, nullptr, last);
        if (last)
            last->next = param;
        else
            first = param;
        last = param;
        ++count;
    }
    signature_rec *signature =
        CPP_make_signature(count, first, last, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    return CPP_make_type(TYPE_FUNCTION, CPP_make_func_payload(nullptr, signature), owner.in_class, owner.scope_type);
}

symbol_rec *CPP_resolve_call(const expr_node *callee, symbol_table *table, expr_node *arguments, const char *file,
                             int32_t line, const class_qualifier *qualifier)
{
    const atom name = C_CPP_expr_root_name(callee);
    if (!name || !table)
        return nullptr;
    type_node *call = CPP_call_signature(arguments, file, line, qualifier);
    symbol_rec *chosen = nullptr;
    class_qualifier q = qualifier ? *qualifier : class_qualifier{0, nullptr};
    for (int32_t level = 0; level < ENCLOSING_LIMIT; ++level) {
        // Each level starts afresh: a merely compatible function in an inner class hides an exact
        // one further out.
        resolution r{call};
        class_payload *cls = q.in_class == 1 ? CPP_class_of(q.scope_type) : nullptr;
        if (cls) {
            bool exact = false;
            // Own members come first, then inherited ones. Without an exact match both lists
            // compete on cost.
            for (int list = 0; list < 2 && !exact; ++list) {
                member_cell *cell = list ? cls->first_inherited : cls->first_member;
                member_cell *end = list ? cls->last_inherited : cls->last_member;
                // The walk stops at the list's last cell, whatever that cell's next points to.
                for (; cell && !exact; cell = cell == end ? nullptr : cell->next) {
                    symbol_rec *symbol = cell->symbol;
                    if (symbol && symbol->name && std::strcmp(symbol->name, name) == 0 && is_function(symbol->type))
                        exact = r.offer(symbol);
                }
            }
        } else if (q.in_class == 0) {
            // Entries owned by a class are passed over; only file-level functions count here.
            for (decl_entry *entry = CPP_first_named(table, REGION_ORDINARY, name); entry; entry = entry->name_next) {
                symbol_rec *symbol = entry->symbol;
                if (symbol && symbol->name && std::strcmp(symbol->name, name) == 0 && symbol->owner.in_class == 0 &&
                    is_function(symbol->type) && r.offer(symbol))
                    break;
            }
        }
        if (r.candidate) {
            chosen = r.candidate;
            break;
        }
        if (q.in_class != 1)
            break;
        type_node *scope = q.scope_type;
        // A scope without an owner of its own, or one that owns itself, leads to the file level,
        // the last one searched.
        if (!scope || scope->owner.scope_type == scope)
            q = class_qualifier{0, nullptr};
        else
            q = scope->owner;
    }
    CPP_free_type(&call, table, 0, 0, 0);
    return chosen;
}
