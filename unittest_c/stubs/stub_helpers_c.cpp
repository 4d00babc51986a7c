// Comparison helpers of the C program's stubs. A helper's number and the
// selector count of its type are kept in the type's payload (first and
// second word), so that each type of a stub block gets one helper.
#include "stub_helpers_c.h"

#include "c_build.h"
#include "c_decl_internal.h"
#include "c_model.h"
#include "c_print.h"
#include "c_typeops.h"
#include "decl_iface.h"
#include "messages.h"
#include "output.h"
#include "trace_records.h"
#include "type_analysis.h"
#include "type_analysis_c.h"
#include "usage_c.h"
#include "stub_gen_c.h"
#include "stub_gen_internal_c.h"

namespace {

// Chooses the style of every function head written here: with prototypes, or the old style that
// names the parameters first and declares them afterwards. In both styles the order p, ref, mem,
// store, sel must stay the same, because the call lines are written once for both.
bool prototype() { return ut_c().prototype != 0; }
// Ordinary C text may be folded into several output lines. Preprocessor directives go through
// whole() instead, since a directive ends at its line end and a fold would cut it.
void line(const std::string &text) { out_write_line_folded(text.c_str()); }
void whole(const std::string &text) { out_write_line(text); }

const c_type_node *behind(const c_type_node *type) { return C_strip(type); }

// The helper number and selector-count words of an aggregate's payload.
int32_t *helper_words(const c_type_node *type)
{
    if (c_struct_payload *s = C_struct_of(type))
        return &s->word1;
    if (c_union_payload *u = C_union_of(type))
        return &u->word1;
    if (c_array_payload *a = C_array_of(type))
        return &a->word1;
    return nullptr;
}

std::string printed_prefix(const c_type_node *type, std::string *suffix = nullptr)
{
    std::string specifiers, prefix, rest;
    C_print_type(type, specifiers, prefix, rest, 0, "", 0, 0);
    if (suffix)
        *suffix = rest;
    std::string text = specifiers + prefix;
    // Trailing blanks go, so that callers can put their own separator after the text.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Written at most once per helper state, ahead of the first helper that uses _xvcc_const. The
// #ifndef lets a definition already in force in the generated program win over the empty one.
void guard()
{
    stub_helper_state &h = stub_helpers();
    if (h.guard_written)
        return;
    h.guard_written = 1;
    for (const char *text : {"", "#ifndef _xvcc_const", "#define _xvcc_const", "#endif", ""})
        whole(text);
}

// A member's name in the compare part: an anonymous structure member by its
// own first member.
std::string member_name(const c_field_entry *cell)
{
    const char *name = cell->symbol && cell->symbol->name ? cell->symbol->name : "";
    // C reaches the members of an anonymous structure directly, so the generated name cannot
    // appear in the output. The first member stands at the structure's own address, so taking its
    // address and casting it to the helper's parameter type gives the whole structure.
    if (std::string(name).rfind("_unamedStruct", 0) == 0)
        if (const c_field_entry *first = C_fields_of(behind(cell->symbol->type)))
            if (first->symbol && first->symbol->name)
                return first->symbol->name;
    return name;
}

// Number, parameter type text and head of a struct or union helper.
int32_t aggregate_head(const c_type_node *type, const char *typedef_name)
{
    guard();
    // The counter is raised before use and the number is stored in the type at once; from then on
    // walk() takes the type as done and the compare lines can name its helper.
    const int32_t k = ++stub_helpers().helper_counter;
    helper_words(type)[0] = k;
    std::string a;
    // With a typedef name the parameters use it directly. Without one, a typedef _xvcc<k>Param_t
    // is written first, and stub_compare_line_c casts to that same name, so both places must build
    // it alike.
    if (typedef_name) {
        a = typedef_name;
    } else {
        a = "_xvcc" + std::to_string(k) + "Param_t";
        line("typedef " + printed_prefix(type) + " " + a + ";");
    }
    const std::string n = std::to_string(k);
    if (prototype()) {
        line("int _xvcc" + n + "( _xvcc_const " + a + " *p," + a + " *ref," + a + " *mem,void * store,int * sel)");
    } else {
        line("int _xvcc" + n + "( p,ref,mem,store,sel)");
        line("_xvcc_const " + a + " *p;");
        line(a + " *ref;");
        line(a + " *mem;");
        line("char * store;");
        line("int * sel;");
    }
    return k;
}

void body_end()
{
    line("  return (Orlim_res);");
    line("}");
}

// Writes the helper in two passes over the members: first the copies into mem, made only when
// store is set, then the comparisons, whose failures are or-ed into Orlim_res (0 means equal).
// Nested structures, unions and plain arrays get no copy line here, because their own helper
// receives store and copies them.
void struct_helper(const c_type_node *type, const char *typedef_name)
{
    aggregate_head(type, typedef_name);
    line("{");
    line("  int Orlim_res;");
    line("  Orlim_res=0;");
    // The copy lines are gathered first so that the "if (store)" block is left out when no member
    // needs one.
    std::vector<std::string> copies;
    for (const c_field_entry *cell = C_fields_of(type); cell; cell = cell->next) {
        if (!cell->symbol || !cell->symbol->name)
            continue;
        std::string copy;
        const std::string m = cell->symbol->name;
        if (stub_copy_line_c(copy, "p->" + m, "mem->" + m, cell->symbol->type))
            copies.push_back(copy);
    }
    if (!copies.empty()) {
        line("  if (store){");
        for (const std::string &copy : copies)
            line(copy);
        line("  }");
    }
    int32_t offset = 0;
    for (const c_field_entry *cell = C_fields_of(type); cell; cell = cell->next) {
        if (!cell->symbol)
            continue;
        const std::string m = member_name(cell);
        // Each member takes its selectors after those of the members before it. With an int, a
        // union of two ints and a second such union, the counts are 0, 1 and 1, so the first union
        // reads sel[0] and the second sel[1].
        offset += stub_compare_line_c("p->" + m, "mem->" + m, "ref->" + m, cell->symbol->type, offset);
    }
    body_end();
}

// sel[0] holds the position of the member in use, and only that member is copied and compared. A
// selector that matches no case compares nothing and leaves the result 0.
void union_helper(const c_type_node *type, const char *typedef_name)
{
    aggregate_head(type, typedef_name);
    line("{");
    line("  int Orlim_res;");
    line("  Orlim_res=0;");
    whole("");
    bool any = false;
    int32_t i = 0;
    // The position i advances for skipped members too, so that a case number means the same member
    // in this switch, in the compare switch below and in the one stub_input_check_c writes.
    for (const c_field_entry *cell = C_fields_of(type); cell; cell = cell->next, ++i) {
        if (!cell->symbol || !cell->symbol->name)
            continue;
        std::string copy;
        const std::string m = cell->symbol->name;
        if (!stub_copy_line_c(copy, "p->" + m, "      mem->" + m, cell->symbol->type))
            continue;
        if (!any) {
            line("  if (store){");
            line("    switch(sel[0]){");
            any = true;
        }
        line("      case (" + std::to_string(i) + "):{");
        line(copy);
        line("      break;");
        line("      }");
    }
    if (any)
        line("  }}");
    line("  switch(sel[0]){");
    i = 0;
    for (const c_field_entry *cell = C_fields_of(type); cell; cell = cell->next, ++i) {
        if (!cell->symbol)
            continue;
        const std::string m = member_name(cell);
        line("  case (" + std::to_string(i) + "):{");
        // Selectors of the chosen member start at 1, since sel[0] is the union's own. The members
        // share these places, as only one is in use, so the returned count is not added up.
        stub_compare_line_c("p->" + m, "mem->" + m, "ref->" + m, cell->symbol->type, 1);
        line("  break;");
        line("  }");
    }
    line("  }");
    body_end();
}

void array_helper(const c_type_node *type)
{
    guard();
    const int32_t k = ++stub_helpers().helper_counter;
    helper_words(type)[0] = k;
    std::string d;
    // An array declarator surrounds the name, so the text is taken in two parts: a before the
    // parameter name and d, with the dimensions, after it.
    const std::string a = printed_prefix(type, &d);
    const std::string n = std::to_string(k);
    if (prototype()) {
        line("int _xvcc" + n + "( _xvcc_const " + a + " p" + d + "," + a + " ref" + d + "," + a + " mem" + d +
             ",void * store,int * sel)");
    } else {
        line("int _xvcc" + n + "( p,ref,mem,store,sel)");
        line("_xvcc_const " + a + " p" + d + ";");
        line(a + " ref" + d + ";");
        line(a + " mem" + d + ";");
        line("char * store;");
        line("int * sel;");
    }
    line("{");
    line("  int Orlim_res;");
    line("  int I;");
    line("  Orlim_res=0;");
    const c_array_payload *payload = C_array_of(type);
    const std::string z = payload && payload->dimension ? payload->dimension : "";
    // Without a dimension no loop can be written. The error is reported and the helper still gets
    // a complete body, one that returns 0.
    if (z.empty()) {
        emit_error_c("UNKARRSIZ", a.c_str());
    } else {
        std::string copy;
        if (stub_copy_line_c(copy, "p[I]", "    mem[I]", payload->element)) {
            line("  if (store){");
            line("    for(I=0;I<" + z + ";++I){");
            line(copy);
            line("    }}");
        }
        line("  for(I=0;I<" + z + ";++I){");
        // Offset 0 for every element: all elements of an array share one set of selectors. An
        // array of three unions of ints therefore reads sel[0] three times and counts one
        // selector, not three.
        stub_compare_line_c("p[I]", "mem[I]", "ref[I]", payload->element, 0);
        line("  }");
    }
    body_end();
}

// Writes the two pointer comparisons once per helper state, whatever number of pointers is met.
// Both return non-zero on a mismatch. An expected value of NONIL asks only for a non-null pointer,
// so the result is then 1 exactly when the actual pointer is null.
void pointer_helpers()
{
    stub_helper_state &h = stub_helpers();
    if (h.pointer_helpers_written)
        return;
    h.pointer_helpers_written = 1;
    usage_count(USE_COMP_STR);
    // A program may use one of the two helpers only: gcc is told that
    // neither needs to be used.
    for (const char *text : stub_unused_guard)
        whole(text);
    if (prototype()) {
        line("static _xvcc_unused int _xvcc_ptr(xvu_pointer ptr, xvu_pointer ref)");
    } else {
        line("static _xvcc_unused int _xvcc_ptr(ptr, ref)");
        line("char * ptr;");
        line("char * ref;");
    }
    line("{");
    line(" if (ref==NONIL) { return(ptr==NULL); } else { return(ref!=ptr); }");
    line("}");
    if (prototype()) {
        line("static _xvcc_unused int _xvcc_str(const char *str, const char *ref)");
    } else {
        line("static _xvcc_unused int _xvcc_str(str, ref)");
        line("char * str;");
        line("char * ref;");
    }
    line("{");
    line(" if (ref==NONIL) { return(str==NULL); } else { return(COMP_STR_C(ref,str)); }");
    line("}");
}

// Returns the number of selectors a value of the type needs and, with generate set, writes its
// helpers. Members and elements are walked before the type's own helper is written, so inner
// helpers precede the outer ones that call them and their numbers are known by then. Pointees are
// not walked, which ends the recursion for a structure that points to itself.
int32_t walk(c_type_node *type, int32_t generate, const char *typedef_name, int32_t depth)
{
    if (!type || depth > C_TYPE_DEPTH_LIMIT)
        return 0;
    switch (type->kind) {
    case C_STRUCT:
    case C_UNION: {
        int32_t *words = helper_words(type);
        // A helper exists already, so its stored count is reused and nothing is written twice.
        // After a walk that only counts, the number is still unset and a later generating walk
        // does the full work.
        if (words[0] > 0)
            return words[1];
        int32_t count = 0, largest = 0;
        for (c_field_entry *cell = C_fields_of(type); cell; cell = cell->next) {
            const int32_t n = cell->symbol ? walk(cell->symbol->type, generate, nullptr, depth + 1) : 0;
            count += n;
            if (n > largest)
                largest = n;
        }
        // A structure adds up its members' counts, but a union has one member in use at a time: it
        // needs its own selector plus room for the greediest member. Members that need 0 and 2
        // selectors give 1 + 2 = 3.
        if (type->kind == C_UNION)
            count = 1 + largest;
        // Stored before the helper is written, and kept in a counting walk too, because the
        // compare and check writers read the count from here.
        words[1] = count;
        if (generate) {
            if (type->kind == C_STRUCT)
                struct_helper(type, typedef_name);
            else
                union_helper(type, typedef_name);
        }
        return count;
    }
    case C_ARRAY: {
        // Character strings are compared with strcmp and need neither helper nor selector.
        if (C_is_char_string(type))
            return 0;
        int32_t *words = helper_words(type);
        if (words[0] > 0)
            return words[1];
        words[1] = walk(C_array_of(type)->element, generate, nullptr, depth + 1);
        if (generate)
            array_helper(type);
        return words[1];
    }
    case C_POINTER:
        if (generate)
            pointer_helpers();
        return 0;
    case C_TYPEDEF: {
        const c_typedef_payload *alias = C_typedef_of(type);
        // The innermost typedef name is the one that reaches the helper, since each typedef
        // replaces the name handed down. Qualifiers pass the name through, while members and
        // elements start without one.
        return alias ? walk(alias->aliased, generate, alias->name, depth + 1) : 0;
    }
    case C_QUALIFIER: {
        const c_qualifier_payload *qualifier = C_qualifier_of(type);
        return qualifier ? walk(qualifier->type, generate, typedef_name, depth + 1) : 0;
    }
    default:
        return 0;
    }
}

} // namespace

// The first #endif closes the __GNUC__ test and the second the #ifndef. The bound 7 is part of the
// declaration, and pointer_helpers writes the lines in this order.
const char *const stub_unused_guard[7] = {"#ifndef _xvcc_unused", "#ifdef __GNUC__",
                                          "#define _xvcc_unused __attribute__((unused))", "#else",
                                          "#define _xvcc_unused", "#endif", "#endif"};

// One state for all callers: the helper counter, the marks for text written once and the current
// check number. It outlives a single stub, and of these only check_number is set back in the code
// here, at the start of a function's input checks.
stub_helper_state &stub_helpers()
{
    static stub_helper_state state;
    return state;
}

// With generate 0 it only counts selectors; with 1 it also writes the helpers still lacking.
int32_t stub_helper_walk_c(c_type_node *type, int32_t generate) { return walk(type, generate, nullptr, 0); }

// Gives the statement that records one value and returns 1, or returns 0 with out untouched when
// the type cannot be copied in one statement. Structures, unions and arrays other than strings
// fall in the second case and are left to their helpers. A null type is treated like a scalar.
int32_t stub_copy_line_c(std::string &out, const std::string &actual, const std::string &stored,
                         const c_type_node *type)
{
    const c_type_node *t = behind(type);
    switch (t ? t->kind : C_VOID) {
    case C_INTEGRAL:
    case C_FLOATING:
    case C_POINTER:
    case C_ENUM:
    case C_FUNCTION:
    case C_VOID:
        out = stored + "=" + actual + ";";
        return 1;
    case C_ARRAY:
        if (!C_is_char_string(t))
            return 0;
        out = "  XVU_STRCPY(" + stored + "," + actual + ");";
        return 1;
    default:
        return 0;
    }
}

// Writes the comparison of one value and returns how many selectors it used, so that the caller
// can advance its offset. For a structure, union or plain array the helper must have been
// generated before, as its number and count are read from the type.
int32_t stub_compare_line_c(const std::string &actual, const std::string &stored, const std::string &expected,
                            const c_type_node *type, int32_t offset)
{
    const c_type_node *t = behind(type);
    const std::string o = std::to_string(offset);
    switch (t ? t->kind : C_VOID) {
    case C_STRUCT:
    case C_UNION: {
        const int32_t *words = helper_words(t);
        const std::string k = std::to_string(words[0]);
        // Without a store the stored value is null: no member of it is
        // formed.
        if (type->kind == C_STRUCT || type->kind == C_UNION)
            line("  Orlim_res|=_xvcc" + k + "((_xvcc" + k + "Param_t*)&(" + actual + "),(_xvcc" + k + "Param_t*)&(" +
                 expected + "),(store?(_xvcc" + k + "Param_t*)&(" + stored + "):0),store,&(sel[" + o + "]));");
        else
            line("  Orlim_res|=_xvcc" + k + "(&(" + actual + "),&(" + expected + "),(store?&(" + stored +
                 "):0),store,&(sel[" + o + "]));");
        return words[1];
    }
    case C_ARRAY: {
        if (C_is_char_string(t)) {
            line("  Orlim_res|=strcmp(" + actual + ", " + expected + ");");
            return 0;
        }
        const int32_t *words = helper_words(t);
        line("  Orlim_res|=_xvcc" + std::to_string(words[0]) + "(" + actual + "," + expected + ",(store?" + stored +
             ":0),store,&(sel[" + o + "]));");
        return words[1];
    }
    case C_POINTER: {
        const c_pointer_payload *payload = C_pointer_of(t);
        const c_type_node *pointee = payload ? behind(payload->pointee) : nullptr;
        if (C_is_char_string(t))
            line("  Orlim_res|=_xvcc_str(" + actual + "," + expected + ");");
        else if (pointee && pointee->kind == C_FUNCTION)
            line("  Orlim_res|=_XVCC_FUNCPTR(" + actual + "," + expected + ");");
        else
            line("  Orlim_res|=_xvcc_ptr((xvu_pointer) " + actual + ",(xvu_pointer) " + expected + ");");
        return 0;
    }
    case C_INTEGRAL:
    case C_FLOATING:
    case C_ENUM:
    case C_FUNCTION:
    case C_VOID:
        line("  Orlim_res|=(" + actual + "!=" + expected + ");");
        return 0;
    default:
        return 0;
    }
}

// Descends to the scalars of a recorded input and writes one check for each. path is the C access
// text, name the text for the trace record, depth the number of the next index variable and offset
// the first selector of this value. loops is passed by value, so the arrays opened for one member
// do not leak into its siblings. Returns the selectors used.
int32_t stub_input_check_c(const std::string &path, const std::string &name, const c_type_node *type, int32_t depth,
                           int32_t offset, std::vector<stub_check_loop> loops)
{
    const c_type_node *t = behind(type);
    if (depth > C_TYPE_DEPTH_LIMIT)
        return 0;
    const uint32_t kind = t ? t->kind : C_INTEGRAL;
    if (t && (kind == C_STRUCT || kind == C_UNION)) {
        const bool is_union = kind == C_UNION;
        if (is_union)
            line("  switch (Orlim_ptr_out->sel[" + std::to_string(offset) + "]) {");
        // Selector places must follow the layout the helpers use: a union keeps its own at offset
        // and its members all start at offset + 1, while a structure's members follow one another.
        // At offset 2, a structure of two simple unions reads sel[2] and sel[3].
        int32_t inner = is_union ? offset + 1 : offset, i = 0;
        for (const c_field_entry *cell = C_fields_of(t); cell; cell = cell->next, ++i) {
            if (!cell->symbol)
                continue;
            const std::string m = cell->symbol->name ? cell->symbol->name : "";
            const bool anonymous = m.rfind("_unamedStruct", 0) == 0;
            if (is_union)
                line("    case(" + std::to_string(i) + "):{");
            // An anonymous structure adds nothing to path or name, because its members are reached
            // as if they belonged to the enclosing type.
            const int32_t n = stub_input_check_c(anonymous ? path : path + "." + m, anonymous ? name : name + "." + m,
                                                 cell->symbol->type, depth, inner, loops);
            if (is_union)
                line("    break;}");
            else
                inner += n;
        }
        if (is_union)
            line("  }");
        const int32_t *words = helper_words(t);
        return words ? words[1] : 0;
    }
    if (t && kind == C_ARRAY && !C_is_char_string(t)) {
        const c_array_payload *payload = C_array_of(t);
        const std::string b = payload && payload->dimension ? payload->dimension : "";
        // The last index is built as an expression from the dimension text, so that a dimension
        // that is not a plain number works too. Only its image is kept, for the range in the trace
        // name, and the node is freed at once.
        expr_node *last = decl_analyse_expr_c((b + "-1").c_str());
        std::string image;
        decl_expr_image(last, image);
        decl_free_expr(&last);
        // No loop is written yet; it is only noted for the scalars below. For int m[2][3] the path
        // becomes m[I1][I2] with the loops (1, "2") and (2, "3").
        loops.push_back({depth, b});
        stub_input_check_c(path + "[I" + std::to_string(depth) + "]", name + "[0.." + image + "]",
                           payload ? payload->element : nullptr, depth + 1, offset, loops);
        return helper_words(t)[1];
    }
    const char *form = nullptr;
    switch (kind) {
    case C_INTEGRAL:
    case C_ENUM:
        form = "CD64";
        break;
    case C_POINTER:
        form = "CH0";
        break;
    case C_FLOATING:
    case C_FUNCTION:
    case C_VOID:
    case C_ARRAY:
        form = "C";
        break;
    default:
        // Leaves before anything is written or numbered, so a kind without a check uses up no
        // check number.
        return 0;
    }
    stub_helper_state &h = stub_helpers();
    const std::string number = std::to_string(h.check_number);
    const auto open_loops = [&] {
        if (loops.empty())
            return;
        line("  SET_MODE_TAB_C(" + number + ");");
        usage_mark_array();
        for (const stub_check_loop &loop : loops) {
            const std::string d = std::to_string(loop.depth);
            line("  for( I" + d + "=0;I" + d + " < " + loop.dimension + ";++I" + d + "){");
            if (loop.depth > ut_c().highest_i)
                ut_c().highest_i = loop.depth;
        }
    };
    const bool integral = kind == C_INTEGRAL || kind == C_ENUM || !t;
    // Integral values open their loops before the check is built, the others after it. The place
    // matters for any output made in between: it falls inside the loops in the first case and
    // ahead of them in the second.
    if (integral)
        open_loops();
    type_kind tkind = INCONNU;
    std::string french, c_text;
    int32_t size = 0;
    type_text_split_c(type, tkind, french, c_text, size);
    value_format format = 6;
    int32_t ignored = 0, replaced = -1;
    decl_base_type_info_c(type, format, ignored, replaced);
    // replaced stays -1 unless the base type asks for another kind.
    if (replaced >= 0)
        tkind = replaced;
    const std::string variable = "Orlim_ptr_in->_datain." + path;
    // Both bounds start as the slot's expected value, so the check is a range of a single value.
    std::string low = "Orlim_ptr_out->_datain." + path, high = low, check;
    gen_scalar_check_c(check, h.check_number, tkind, 0, variable.c_str(), low, high, "1", "0", french.c_str(),
                       c_text.c_str(), format);
    if (!integral)
        open_loops();
    line("      " + check);
    // Loops close from the innermost outwards. With two loops the output closes I2, writes
    // RUPT(2), closes I1 and then ends the table mode, which must come after the last brace to
    // pair with the call made before the first loop.
    for (size_t i = loops.size(); i-- > 0;) {
        line("     }");
        if (i > 0) {
            line("    RUPT(" + std::to_string(loops[i].depth) + ");");
            usage_count(USE_RUPT);
        } else {
            line("  UNSET_MODE_TAB_C(" + number + ");");
        }
    }
    // The record carries the number used in the generated check, so the counter may only be raised
    // after both are written.
    tdc_write_record("L" + number + " " + name + " RA=FORM=" + form + ", INIT=, VA=");
    ++h.check_number;
    return 0;
}

// 0 also covers a null type, a kind that has no helper and an aggregate whose helper is not
// generated yet.
int32_t stub_helper_number_c(const c_type_node *type)
{
    const int32_t *words = type ? helper_words(type) : nullptr;
    return words && words[0] > 0 ? words[0] : 0;
}

// Keeps each input's selector count in word3 and, as a side effect, writes the comparison helpers.
// It must run after the modes are set in word1 and before stub_checkin_write_c, which places each
// parameter's selectors by these counts. Parameters that are not inputs get 0.
void stub_selector_counts_c(c_decl_entry *function)
{
    c_function_payload *f = C_function_of(function->symbol->type);
    for (c_param_entry *e = f ? f->first : nullptr; e; e = e->next) {
        e->word3 = 0;
        if (!e->symbol || stub_param_takes_no_mode_c(e, function->symbol->type))
            continue;
        if (e->word1 == STUB_C_IN || e->word1 == STUB_C_INOUT)
            e->word3 = stub_helper_walk_c(e->type, 1);
    }
}

void stub_checkin_write_c(const c_decl_entry *function, const std::string &p, int32_t record)
{
    const c_function_payload *f = C_function_of(function->symbol->type);
    bool inputs = false;
    // Looks for at least one input, since the record pointers and the loop over the recorded calls
    // are written only then.
    for (const c_param_entry *e = f ? f->first : nullptr; e; e = e->next)
        inputs = inputs || (e->symbol && !stub_param_takes_no_mode_c(e, function->symbol->type) &&
                            (e->word1 == STUB_C_IN || e->word1 == STUB_C_INOUT));
    const std::string os = "_os" + p, ix = "_ix" + p, r = std::to_string(record);
    line("void checkin" + p + (prototype() ? "(void)" : "()"));
    line("{");
    whole("#if size" + p);
    if (inputs) {
        line("struct _si" + p + " * Orlim_ptr_in;");
        line("unsigned int i;");
        // The slot pointer is only read by the recorded calls' checks.
        line("  struct _so" + p + " * Orlim_ptr_out;");
    }
    // Works out the expected number of calls from the slots. Closed slots 1..2 and 3..5 give max 5
    // and Orlim_low 5, so exactly five calls pass. Slots 1..2 and 3..others set open and raise max
    // to 3, so three calls or more pass.
    for (const std::string &text :
         {std::string("int _Orlim_i;"), std::string("XVU_STUB_CNT max;"), std::string("XVU_STUB_CNT open;"),
          std::string("xvu_integer Orlim_low;"),
          std::string("max=0;"), std::string("open=0;"),
          "  for (_Orlim_i=0;((_Orlim_i<(size" + p + "))&&(" + os + "[_Orlim_i].min>0));++_Orlim_i)",
          std::string("  {"), "    if (max < " + os + "[_Orlim_i].max)", std::string("      {"),
          "        max = " + os + "[_Orlim_i].max;", std::string("      }"),
          // A range "a..others" ends open as an "others" slot does: the
          // count then lies between the largest closed max, or a when
          // larger (the range's first call), and (~0).
          "    if (" + os + "[_Orlim_i].max == (XVU_STUB_CNT)(~0))", std::string("      {"),
          std::string("        open = 1;"),
          "        if (max < " + os + "[_Orlim_i].min) max = " + os + "[_Orlim_i].min;", std::string("      }"),
          std::string("  }"),
          // The least count: a stub no STUB statement names (its first
          // slot's min is -1) expects none.
          "  Orlim_low = (xvu_integer)(max?max:(" + os + "[0].min<0?0:" + os + "[0].min));",
          // The head of the stub's count check (call 0), which follows it.
          "  EDV_MUET_CHECK(" + r + ",0);"})
        line(text);
    usage_count(USE_MUET_CHECK);
    // The signed check serves when every range is closed. The other branch takes max as the lowest
    // count and ~0, or the max of the slot where the scan stopped, as the highest.
    for (const std::string &text :
         {"if ((!open)&&((" + os + "[_Orlim_i].min)||(!(" + os + "[_Orlim_i].max))))", std::string("  {"),
          "       EDV_INTEGER_C(1,0,(xvu_integer)(" + ix + "),0,10,Orlim_low,(xvu_integer)max);"})
        line(text);
    usage_count(USE_EDV_INTEGER);
    for (const std::string &text :
         {std::string("  }"), std::string("else"), std::string("  {"),
          "\t EDV_UNSIGNED_C(1,0,(xvu_unsigned)(" + ix + "),0,10,(xvu_unsigned)max,(xvu_unsigned)(open?(~0):" +
              os + "[_Orlim_i].max));",
          std::string("  }")})
        line(text);
    // The usage counts follow the macros written, not those run: both branches count although only
    // one executes.
    usage_count(USE_EDV_UNSIGNED);
    if (inputs) {
        // Finds again the slot of each recorded call by its number. The search stops at the first
        // range that holds the number, at a slot whose min is 0 or, failing these, at the last
        // slot, whose expected inputs are then used.
        for (const std::string &text :
             {"for (i=0;i<_it" + p + ";++i){", "  Orlim_ptr_in=&(_is" + p + "[i]);", std::string("  {"),
              std::string("    for (_Orlim_i=0;"), "         ((_Orlim_i<size" + p + "-1)",
              "\t   &&(" + os + "[_Orlim_i].min)", "\t   &&(  (" + os + "[_Orlim_i].min>Orlim_ptr_in->indice)",
              "\t      ||(" + os + "[_Orlim_i].max<Orlim_ptr_in->indice)));", std::string("\t  ++_Orlim_i);"),
              "    Orlim_ptr_out=&(" + os + "[_Orlim_i]);", std::string("  }"),
              "  EDV_MUET_CHECK(" + r + ", Orlim_ptr_in->indice);"})
            line(text);
        usage_count(USE_MUET_CHECK);
        // Check numbers start at 1 in each check function, in step with its L records.
        stub_helpers().check_number = 1;
        int32_t offset = 0, k = 1;
        // k counts the skipped parameters too, because an unnamed parameter takes its generated
        // name from its position: an unnamed third one is the third even when the second is only
        // an output.
        for (const c_param_entry *e = f->first; e; e = e->next, ++k) {
            if (!e->symbol || stub_param_takes_no_mode_c(e, function->symbol->type) ||
                !(e->word1 == STUB_C_IN || e->word1 == STUB_C_INOUT))
                continue;
            const std::string q = stub_param_name_c(e, k);
            stub_input_check_c(q, q, e->type, 1, offset, {});
            // Advances by the stored count, so that the next input's selectors begin where this
            // one's end.
            offset += e->word3;
        }
        line("  }");
    }
    // A stub no element states: no call is expected.
    whole("#else");
    line("  EDV_MUET_CHECK(" + r + ",0);");
    usage_count(USE_MUET_CHECK);
    line("\t EDV_INTEGER_C(1,0,(xvu_integer)(" + ix + "),0,10,(xvu_integer)0,(xvu_integer)0);");
    usage_count(USE_EDV_INTEGER);
    whole("#endif");
    line("}");
    // Comes after all the L records of this function, which stub_input_check_c writes along the
    // way.
    tdc_write_record("M0");
}
