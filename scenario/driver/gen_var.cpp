// VAR value checks of the C++ driver: one walk of a value tree serves five
// contexts (gen_value_context): a VAR statement, the assignment of a message
// definition's expected values, the message comparison function, the message
// reference function and the message dump function.
#include "decl_iface.h"
#include "gen_internal.h"
#include "srcwriter.h"

// The prefix that ties a runtime check's name to its context, as in "var_int_c" or "cmp_int_c".
// The default covers both dump contexts; assign_reference would land there too, but check_value
// and typed_checks return for it before asking for a word.
const char *gen_context_word(gen_value_context context)
{
    switch (context) {
    case gen_value_context::var_check:
        return "var_";
    case gen_value_context::compare_received:
        return "cmp_";
    default:
        return "dmp_";
    }
}

// The paths of a node with a name part (leaves, structures, unions).
gen_walk gen_named_paths(const gen_walk &w, const model_entry *e)
{
    // Works on a copy, so the siblings of this node still see the parent's paths. A variable path
    // "a" and a name "b" give "a.b"; an absent or empty name leaves the path as it was.
    const desc_value_node &n = gen_desc<desc_value_node>(e);
    gen_walk out = w;
    if (n.name && !n.name->empty())
        out.variable = w.variable.empty() ? *n.name : w.variable + "." + *n.name;
    // Only unchecked nodes carry a value path. The first one on the way down starts it from its
    // own value text, and named nodes below extend it as they extend the variable; a checked leaf
    // uses its own text instead.
    if (n.unchecked) {
        if (w.value.empty())
            out.value = n.value ? *n.value : std::string();
        else if (n.name && !n.name->empty())
            out.value = w.value + "." + *n.name;
    }
    return out;
}

// Moves a path from the received message to a sister message: "xvl_msgrcv.a[I1]" with "xvl_msgref"
// becomes "xvl_msgref.a[I1]". The 10 is the length of "xvl_msgrcv". A path without that name
// yields the bare replacement.
std::string gen_after_message_name(const std::string &path, const char *replacement)
{
    if (path.find("xvl_msgrcv") != std::string::npos && path.size() >= 10)
        return replacement + path.substr(10);
    return replacement;
}

// The prefix has to join the name itself, so an enclosing pair of parentheses is dropped first:
// "xvl_Min_" and "(a.b)" give "xvl_Min_a.b", not "xvl_Min_(a.b)".
std::string gen_message_bound(const char *prefix, const std::string &path)
{
    if (path.size() >= 2 && path.front() == '(' && path.back() == ')') {
        // Strip only when the opening parenthesis closes at the very end.
        int depth = 0;
        // The scan stops where the first parenthesis closes. In "(a)+(b)" that is k = 2, and 3 is
        // not the length 7, so the text stays whole; in "(a.b)" it is k = 4, the last character.
        // If it never closes, k ends at the length and nothing is stripped.
        size_t k = 0;
        for (; k < path.size(); ++k) {
            depth += path[k] == '(' ? 1 : path[k] == ')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (k + 1 == path.size())
            return prefix + path.substr(1, path.size() - 2);
    }
    return prefix + path;
}

// The result carries its own leading comma, so a class without a base adds no argument at all.
// Characters differ from integers in their fallback: base 8 rather than base 10, with decimal only
// on request.
const char *gen_plain_base(int32_t c, int32_t f)
{
    if (c == CLASS_ENUM || c == CLASS_INT || c == CLASS_LONG)
        return f == GEN_FORMAT_HEX ? ",XVL_P_BASE16" : f == GEN_FORMAT_BINARY ? ",XVL_P_BASE2" : ",XVL_P_BASE10";
    if (c == CLASS_CHAR)
        return f == GEN_FORMAT_HEX       ? ",XVL_P_BASE16"
               : f == GEN_FORMAT_DECIMAL ? ",XVL_P_BASE10"
               : f == GEN_FORMAT_BINARY  ? ",XVL_P_BASE2"
                                         : ",XVL_P_BASE8";
    return "";
}

const char *gen_range_base(int32_t c, int32_t f)
{
    // Relies on the numeric order of the class constants. Unlike gen_plain_base, there is no base
    // 8 case: any format other than hexadecimal or binary gives base 10.
    if (c >= CLASS_ENUM && c <= CLASS_LONG)
        return f == GEN_FORMAT_HEX ? ",XVL_P_BASE16" : f == GEN_FORMAT_BINARY ? ",XVL_P_BASE2" : ",XVL_P_BASE10";
    return "";
}

// Builds the part of the runtime function's name after "xvl_"; an integer in a VAR statement gives
// "var_int_c". Enumerations share the integer check, as do both string classes the string check,
// and an unlisted class is treated as a pointer.
std::string gen_value_check_word(int32_t c, int32_t f, gen_value_context context)
{
    const std::string head = gen_context_word(context);
    switch (c) {
    case CLASS_ENUM:
    case CLASS_INT:
        return head + "int_c";
    case CLASS_CHAR:
        // A comparison ignores the display format, since nothing is formatted for it. Elsewhere
        // the format picks the function: hexadecimal gives "bytetab_c", and other explicit formats
        // give "byte_c".
        if (context == gen_value_context::compare_received || f == GEN_FORMAT_DEFAULT)
            return head + "char_c";
        return head + (f == GEN_FORMAT_HEX ? "bytetab_c" : "byte_c");
    case CLASS_LONG:
        return head + "long_c";
    case CLASS_REAL:
        return head + "float_c";
    case CLASS_DOUBLE:
        return head + "double_c";
    case CLASS_STRING_PTR:
    case CLASS_CHAR_ARRAY:
        return head + "string_c";
    case CLASS_NONIL:
        return head + "nonil_c";
    default:
        return head + "pointer_c";
    }
}

// Writes only the head; callers open a block after it in both forms, which keeps the braces
// balanced. Index 2 with bounds 3 and 3 gives "I2 = 3;", with 0 and 4 "for(I2 = 0; I2 <= 4;
// ++I2)". The single form must still set the variable, because paths and check arguments use it.
void gen_loop_header(int index, int32_t lo, int32_t hi)
{
    if (lo == hi)
        gen_line("I%d = %d;", index, lo);
    else
        gen_line("for(I%d = %d; I%d <= %d; ++I%d)", index, lo, index, hi, index);
}

// The selector is read from a structure named after the message type, at the same path as the
// union. For type M, "xvl_msgrcv.u" gives "XVL_M.u.select"; the 11 skips "xvl_msgrcv" and its dot.
std::string gen_selector_text(const std::string &variable_path)
{
    const std::string &m = gen.message_type;
    if (variable_path == "xvl_msgrcv")
        return "XVL_" + m + ".select";
    return "XVL_" + m + "." + (variable_path.size() > 11 ? variable_path.substr(11) : std::string()) + ".select";
}

namespace {

// Value trees follow the nesting of the checked type; a deeper walk than this
// is refused with an internal error rather than exhausting the stack.
constexpr int MAX_TREE_DEPTH = 1000;

// Tells whether the walk also emits the lines that mark arrays, elements, structures and unions.
// Assignments and comparisons need only the leaf code, so they leave those marks out.
bool reporting(gen_value_context context)
{
    return context == gen_value_context::var_check || context == gen_value_context::dump_reference ||
           context == gen_value_context::dump_received;
}

// Emits the code for one leaf. In the assignment context this is a plain store; otherwise it is a
// guarded runtime call whose arguments are the record number, the operands, the base where one
// applies, the loop index and the element.
void check_value(const model_entry *e, const gen_walk &w, int element, gen_value_context context)
{
    const desc_value_node &n = gen_desc<desc_value_node>(e);
    // An unchecked node takes the value path built on the way down, which may name a field of a
    // larger value; a checked node has its own text.
    const std::string v = n.unchecked ? w.value : (n.value ? *n.value : std::string());
    const int32_t c = n.type_class;
    if (context == gen_value_context::assign_reference) {
        // An array cannot be the target of an assignment in C++, so its contents are copied.
        if (c == CLASS_CHAR_ARRAY)
            gen_line("XVS_STRCPY(%s,%s);", w.variable.c_str(), v.c_str());
        else
            gen_line("%s = %s;", w.variable.c_str(), v.c_str());
        return;
    }
    gen_line("XVL_TRY");
    gen_append("xvl_runtime.xvl_%s (%u, ", gen_value_check_word(c, n.display_format, context).c_str(), e->record_number);
    // A VAR statement passes the variable and its expected text, a comparison the received field
    // and the same field of the reference message, and a dump just the field to show.
    if (context == gen_value_context::var_check)
        gen_append("%s,%s", w.variable.c_str(), v.c_str());
    else if (context == gen_value_context::compare_received)
        gen_append("%s,%s", w.variable.c_str(), gen_after_message_name(w.variable, "xvl_msgref").c_str());
    else
        gen_append("%s", w.variable.c_str());
    if (context != gen_value_context::compare_received)
        gen_append("%s", gen_plain_base(c, n.display_format));
    // The element is -1 for a named leaf and the upper index of the range for an unnamed one, as
    // check_one passes it.
    gen_append(", I%d, %d );", w.depth, element);
    gen_flush_line();
    gen_line("XVL_END_TRY");
    // The handler is compiled only when XVL_HANDLE_EXCEPTION is defined, so the generated source
    // carries the condition itself. The catch must directly follow the end of the try section.
    src_ifdef("XVL_HANDLE_EXCEPTION");
    gen_line("catch(...)");
    gen_open();
    gen_line("xvl_runtime.xvl_var_catch(%u);", e->record_number);
    gen_close();
    src_line("#endif // XVL_HANDLE_EXCEPTION");
}

// Handles a leaf with bounds. When reference values are assigned, the bounds are stored in the
// matching fields of the bound messages, and an absent bound stores nothing; the other accepted
// contexts emit a range check call.
void typed_checks(const model_entry *e, const gen_walk &w, int element, gen_value_context context)
{
    const desc_value_node &n = gen_desc<desc_value_node>(e);
    const int32_t c = n.type_class;
    // Ranges exist only for the scalar classes from enumeration to double, and this driver expects
    // none when dumping received values.
    if (c < CLASS_ENUM || c > CLASS_DOUBLE || context == gen_value_context::dump_received)
        gen_internal("RANGENOTA", c);
    const char *m = n.range_low ? n.range_low->c_str() : nullptr;
    const char *x = n.range_high ? n.range_high->c_str() : nullptr;
    if (context == gen_value_context::assign_reference) {
        // The bounds are assigned to the fields of the bound messages: an
        // enumeration field takes its bound as the checker read it (C++
        // converts no integer to an enumeration), any other the cast of its
        // class.
        const auto assign_bound = [&](const char *prefix, const char *text) {
            gen_append("%s = ", gen_message_bound(prefix, w.variable).c_str());
            if (c != CLASS_ENUM)
                gen_append_cast(c);
            gen_append("%s;", (c != CLASS_ENUM ? gen_operand(text) : std::string(text)).c_str());
            gen_flush_line();
        };
        if (m)
            assign_bound("xvl_Min_", m);
        if (x)
            assign_bound("xvl_Max_", x);
        return;
    }
    gen_range_check_call(e, w, element, context, gen_cpp_dialect);
}

// The C++ driver's lines of the walk over a value.
const gen_value_lines cpp_lines = {
    [](uint32_t record) { gen_line("xvl_runtime.xvl_vartab (%u);", record); },
    [](uint32_t record, int32_t low, int32_t high) {
        gen_line("xvl_runtime.xvl_varplage (%u, %d, %d);", record, low, high);
    },
    [](uint32_t record) { gen_line("xvl_runtime.xvl_varplage ( %u, -1, -1 );", record); },
    [](uint32_t record) { gen_line("xvl_runtime.xvl_varstruct (%u);", record); },
    []() { gen_line("xvl_runtime.xvl_setflagrt ();"); },
    [](const std::string &variable, const std::string &value) {
        gen_line("%s=%s;", variable.c_str(), value.c_str());
    },
    []() { gen_line("xvl_runtime.xvl_varreset ();"); },
    check_value,
    typed_checks,
    [](const char *name, uint32_t record) {
        // Returned without a semicolon, because gen_var_checks uses the text both as a statement
        // and as the right side of an assignment.
        return "xvl_runtime.xvl_" + std::string(name) + " (" + std::to_string(record) + ")";
    },
    "var",
    "var",
};

// Declared ahead because check_one and value_checks call each other.
void value_checks(const gen_value_lines &lines, const gen_walk &w, model_scope *scope, gen_value_context context,
                  int level);

// Emits the code for one node and, through value_checks, its children. Two counters run side by
// side: level counts tree nesting and guards the stack, while w.depth counts array nesting and
// names the loop variables. A reported composite node is bracketed by its own record number and
// its end record.
void check_one(const gen_value_lines &lines, model_entry *e, const gen_walk &w, gen_value_context context, int level)
{
    if (level > MAX_TREE_DEPTH)
        gen_internal("ENTCODUNK", long(e->kind));
    const desc_value_node &n = gen_desc<desc_value_node>(e);
    const bool report = reporting(context);
    switch (e->kind) {
    case ENTRY_VALUE_ARRAY: {
        gen_walk inner = w;
        // Each array level has its own loop variable: from depth 0 the index is "[I1]", and an
        // array inside it uses "[I2]". The element nodes below emit the loop that sets this
        // variable, so both must use the same depth.
        inner.depth = w.depth + 1;
        const std::string index = "[I" + std::to_string(inner.depth) + "]";
        const bool named = n.name && !n.name->empty();
        if (named)
            inner.variable = (w.variable.empty() ? "" : w.variable + ".") + *n.name + index;
        else
            inner.variable = w.variable + index;
        if (n.unchecked) {
            // The value path gets the same index, so that value and variable advance together in
            // the generated loop.
            if (w.value.empty())
                inner.value = (n.value ? *n.value : std::string()) + index;
            else if (named)
                inner.value = w.value + "." + *n.name + index;
            else
                inner.value = w.value + index;
        }
        if (report)
            lines.vartab(e->record_number);
        value_checks(lines, inner, gen_scope(e), context, level + 1);
        if (report)
            lines.vartab(n.end_record);
        break;
    }
    case ENTRY_VALUE_ELEMENT: {
        if (report)
            lines.varplage(e->record_number, n.low_index, n.high_index);
        // Uses the depth as received, since the enclosing array node has already raised it.
        gen_loop_header(w.depth, n.low_index, n.high_index);
        gen_open();
        // An element may borrow the subtree of the node in others_first. The checks emitted for it
        // then carry the record numbers of that shared subtree, while the range marks and loop
        // bounds remain its own.
        model_scope *sub = n.others_first && n.others_first->scope ? n.others_first->scope : gen_scope(e);
        value_checks(lines, w, sub, context, level + 1);
        gen_close();
        if (report)
            lines.varplage_end(n.end_record);
        break;
    }
    case ENTRY_VALUE_STRUCT: {
        const gen_walk inner = gen_named_paths(w, e);
        if (report)
            lines.varstruct(e->record_number);
        value_checks(lines, inner, gen_scope(e), context, level + 1);
        if (report)
            lines.varstruct(n.end_record);
        break;
    }
    case ENTRY_VALUE_UNION: {
        const gen_walk inner = gen_named_paths(w, e);
        if (report)
            lines.varstruct(e->record_number);
        const std::string selector = gen_selector_text(inner.variable);
        // The two flags in gen are tested before the context, so they decide the shape of the code
        // whenever they are set.
        if (gen.in_dump) {
            gen_line("switch (%s)", selector.c_str());
            gen_open();
            int k = 0;
            model_scope *members = gen_scope(e);
            // Case numbers count from 0 in scope order, so the order of the members must agree
            // with the selector values. Members are visited one by one, not through value_checks,
            // because each needs its own case and break.
            for (model_entry *member = members ? members->first : nullptr; member; member = member->next) {
                gen_line("case %d:", k++);
                gen_open();
                check_one(lines, member, inner, context, level + 1);
                gen_line("break;");
                gen_close();
            }
            gen_close();
        } else if (gen.in_compare) {
            // Only the member expected by the definition is compared. Any other selector value
            // reaches the else branch, which calls setflagrt instead of reading a member that is
            // not in use.
            gen_line("if (%s==%d)", selector.c_str(), n.member_index);
            gen_open();
            value_checks(lines, inner, gen_scope(e), context, level + 1);
            gen_close();
            gen_line("else");
            gen_open();
            lines.setflagrt();
            gen_close();
        } else if (context == gen_value_context::assign_reference && n.unchecked) {
            // An unchecked union is assigned as a whole from its value path, without going into
            // its members.
            lines.assign_union(inner.variable, inner.value);
        } else {
            value_checks(lines, inner, gen_scope(e), context, level + 1);
        }
        if (report)
            lines.varstruct(n.end_record);
        break;
    }
    case ENTRY_VALUE_LEAF:
    case ENTRY_VALUE_UNCHECKED:
    case ENTRY_VALUE_RANGE: {
        const bool range = e->kind == ENTRY_VALUE_RANGE;
        // Tests for the presence of a name, not for its text: a leaf with an empty name still
        // comes here and keeps the parent's path. A leaf without a name stands for a run of array
        // elements and needs a loop.
        if (n.name) {
            const gen_walk inner = gen_named_paths(w, e);
            if (range)
                lines.range_check(e, inner, -1, context);
            else
                lines.leaf_check(e, inner, -1, context);
        } else {
            gen_walk inner = w;
            // An inherited value path already has its index from the array node, so the leaf's own
            // value is used only when there is none.
            if (n.unchecked && w.value.empty())
                inner.value = n.value ? *n.value : std::string();
            if (report)
                lines.varreset();
            // For elements 2 to 5 at depth 1 this gives "for(I1 = 2; I1 <= 5; ++I1)", and the
            // check inside ends with ", I1, 5 );".
            gen_loop_header(w.depth, n.low_index, n.high_index);
            gen_open();
            if (range)
                lines.range_check(e, inner, n.high_index, context);
            else
                lines.leaf_check(e, inner, n.high_index, context);
            gen_close();
        }
        break;
    }
    default:
        break;
    }
}

void value_checks(const gen_value_lines &lines, const gen_walk &w, model_scope *scope, gen_value_context context,
                  int level)
{
    // Siblings are emitted in list order from the same paths; a null scope emits nothing.
    for (model_entry *e = scope ? scope->first : nullptr; e; e = e->next)
        check_one(lines, e, w, context, level);
}

} // namespace

void gen_value_checks(const gen_value_lines &lines, const gen_walk &w, model_scope *scope, gen_value_context context)
{
    // The line table is the caller's, so one walk can serve different output forms. Nesting is
    // counted from 0 here.
    value_checks(lines, w, scope, context, 0);
}

namespace {

// "int", "byte", ... "double": the type word of a range check of class `c`.
const char *range_word(int32_t c)
{
    // Indexed directly by the class, so the order of the words must follow the CLASS_ constants.
    static const char *const words[] = {"int", "byte", "int", "long", "float", "double"};
    return c >= CLASS_ENUM && c <= CLASS_DOUBLE ? words[c] : "";
}

} // namespace

// Emits one range check: record number, value, lower bound, upper bound, base, loop index and
// element. Each bound takes two arguments, so the argument count does not depend on which bounds
// exist. With a lower bound 1 and no upper one, casts aside, they read "1,1,0,0".
void gen_range_check_call(const model_entry *e, const gen_walk &w, int element, gen_value_context context,
                          const gen_dialect &d)
{
    const desc_value_node &n = gen_desc<desc_value_node>(e);
    const int32_t c = n.type_class;
    const bool wide = n.unsigned_integer != 0;
    const std::string word =
        gen_unsigned_check_word(std::string(gen_context_word(context)) + "range_" + range_word(c) + "_c", wide, d);
    gen_append("%s%u, ", d.check_call(word.c_str()).c_str(), e->record_number);
    // A bound given is "1," and its value (in a VAR statement the text
    // read, else the bound message's field); none is "0," and 0.
    const auto bound = [&](const std::string *text, const char *message_name) {
        if (!text) {
            gen_append("0,");
            gen_append_check_cast(c, wide);
            gen_append("0");
            return;
        }
        gen_append("1,");
        gen_append_check_cast(c, wide);
        if (context == gen_value_context::var_check)
            gen_append("%s", gen_operand(*text).c_str());
        else
            gen_append("%s", gen_after_message_name(w.variable, message_name).c_str());
    };
    // A dump of the reference shows the bounds alone, so no value is passed. The variable path is
    // still needed, as the bound fields are derived from it.
    if (context != gen_value_context::dump_reference) {
        gen_append_check_cast(c, wide);
        gen_append("%s,", w.variable.c_str());
    }
    bound(n.range_low ? &*n.range_low : nullptr, "xvl_msgMin");
    gen_append(",");
    bound(n.range_high ? &*n.range_high : nullptr, "xvl_msgMax");
    // As in check_value, a comparison takes no base argument.
    if (context != gen_value_context::compare_received)
        gen_append("%s", gen_range_base(c, n.display_format));
    gen_append(", I%d, %d );", w.depth, element);
    gen_flush_line();
}

// Wraps the walk in its opening and closing lines. Assignments and comparisons get neither, only
// the code of the values themselves.
void gen_var_checks(model_entry *var, gen_value_context context, const gen_value_lines &lines)
{
    // The closing line needs the end record; 0 stands in when the entry has no value node
    // descriptor.
    const uint32_t end = var->descriptor && std::holds_alternative<desc_value_node>(var->descriptor->fields)
                             ? var->descriptor->as<desc_value_node>().end_record
                             : 0;
    const bool dump = context == gen_value_context::dump_reference || context == gen_value_context::dump_received;
    if (context == gen_value_context::var_check)
        gen_line("%s;", lines.var_call(lines.statement_begin, var->record_number).c_str());
    else if (dump)
        gen_line("%s;", lines.var_call("var", var->record_number).c_str());
    // The walk starts with empty paths, so the first named node supplies the root of the variable
    // path.
    gen_value_checks(lines, gen_walk{}, gen_scope(var), context);
    if (context == gen_value_context::var_check) {
        // The closing call's result is kept in xvl_flagrt, and the generated test runs the debug
        // stop only when it is not 0.
        gen_line("xvl_flagrt = %s;", lines.var_call(lines.statement_end, end).c_str());
        gen_line("if (xvl_flagrt != 0)");
        gen_open();
        gen_debug_stop();
        gen_close();
    } else if (dump) {
        gen_line("%s;", lines.var_call("var", end).c_str());
    }
}

// Entry point for the C++ driver, which binds the shared walk to its own line table.
void gen_var_statement(model_entry *var, gen_value_context context)
{
    gen_var_checks(var, context, cpp_lines);
}
