// The test hooks of the C program's stubs.
#include "stubs_c.h"

#include "c_build.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "quoting.h"
#include "stub_params.h"
#include "textutil.h"
#include "ut_library.h"
#include "usage_c.h"

#include "build_variant.h"
#include "c_decl_iface.h"
#include "c_model.h"
#include "c_typeops.h"
#include "expr_lex.h"
#include "stub_gen_c.h"
#include "stub_helpers_c.h"

#include <algorithm>
#include <vector>

namespace {

std::string prefix_of(const stub_param *record)
{
    return record->declaration_prefix ? record->declaration_prefix : "";
}

// A record whose call words a STUB statement sets, listed once until the
// element end clears them.
void pending_add(stub_param *record)
{
    if (!record->pending) {
        record->pending = 1;
        ut_lib().stubs.pending.push_back(record);
    }
}

void tables_line(const std::string &text) { out_write_folded(text.c_str(), 3); }

uint32_t kind_behind(const c_type_node *type)
{
    const c_type_node *t = C_strip(type);
    return t ? t->kind : C_VOID;
}

bool function_pointer(const c_type_node *type)
{
    const c_type_node *t = C_strip(type);
    return t && t->kind == C_POINTER && kind_behind(C_pointer_of(t)->pointee) == C_FUNCTION;
}

bool nil_word(const std::string &value)
{
    const std::string v = str_trimmed(value);
    return v == "NIL" || v == "NONIL";
}

// An inout value "(input, output)": both halves trimmed; false when it is
// not so parenthesised or its inside is unbalanced.
bool inout_pair(const std::string &value, std::string &in, std::string &out)
{
    const std::string v = str_trimmed(value);
    if (v.size() < 2 || v.front() != '(' || v.back() != ')')
        return false;
    const std::string inside = v.substr(1, v.size() - 2);
    int32_t depth = 0;
    for (char c : inside) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth < 0)
            return false;
    }
    if (depth != 0)
        return false;
    std::vector<std::string> halves;
    str_split_words(inside.c_str(), ",", halves, 3);
    in = halves.empty() ? std::string() : str_trimmed(halves[0]);
    out.clear();
    for (size_t i = 1; i < halves.size(); ++i)
        out += (i > 1 ? ", " : "") + halves[i];
    out = str_trimmed(out);
    return true;
}

// A silent VAR statement on a slot member, handed to the variable
// statements of the build in force.
void var_statement_c(const std::string &text, bool)
{
    ut_handlers().var(text.c_str(), 3, library_target_dialect(), "", 0, 0, 1);
}

// The text inside the braces a value begins with (none when it does not
// begin with one).
bool braces_inside(const std::string &value, std::string &inside)
{
    const std::string v = str_trimmed(value);
    if (v.empty() || v[0] != '{')
        return false;
    const char *stop = str_find_stop(v.c_str() + 1, "}", 1);
    const size_t end = stop && *stop == '}' ? size_t(stop - v.c_str()) : v.size();
    inside = v.substr(1, end - 1);
    return true;
}

int32_t selector_count(const c_type_node *type) { return stub_helper_walk_c(const_cast<c_type_node *>(type), 0); }

void selector_lines(const std::string &slot, const c_type_node *type, const std::string &value, int32_t first,
                    bool pointer, int32_t depth)
{
    if (depth > C_TYPE_DEPTH_LIMIT)
        return;
    const c_type_node *t = C_strip(type);
    if (pointer && t && t->kind == C_POINTER)
        t = C_strip(C_pointer_of(t)->pointee);
    if (!t)
        return;
    std::string inside;
    if (!braces_inside(value, inside))
        return;
    if (t->kind == C_ARRAY && !C_is_char_string(t)) {
        // All elements share the selector positions: the first one decides.
        const size_t brace = inside.find('{');
        if (brace != std::string::npos)
            selector_lines(slot, C_array_of(t)->element, inside.substr(brace), first, false, depth + 1);
        return;
    }
    if (t->kind == C_UNION) {
        const size_t arrow = inside.find("=>");
        if (arrow == std::string::npos)
            return;
        const std::string member = str_trimmed(inside.substr(0, arrow));
        const std::string member_value = str_trimmed(inside.substr(arrow + 2));
        if (member_value.empty())
            return;
        int32_t i = 0;
        for (const c_field_entry *f = C_fields_of(t); f; f = f->next, ++i) {
            if (!f->symbol || !f->symbol->name || member != f->symbol->name)
                continue;
            out_write_text_folded((slot + "sel[" + std::to_string(first) + "]=" + std::to_string(i) + ";").c_str(),
                                  3);
            if (member_value[0] == '{' && selector_count(f->symbol->type) != 0)
                selector_lines(slot, f->symbol->type, member_value, first + 1, false, depth + 1);
            return;
        }
        return;
    }
    if (t->kind == C_STRUCT) {
        std::vector<std::string> elements;
        str_split_words(inside.c_str(), ",", elements, 3);
        const c_field_entry *next = C_fields_of(t);
        for (const std::string &element : elements) {
            std::string e = str_trimmed(element), element_value = e;
            const c_field_entry *member = nullptr;
            // name => value or name = value; a brace list is the next member's.
            size_t cut = std::string::npos, width = 2;
            if (!e.empty() && e[0] != '{') {
                cut = e.find("=>");
                if (cut == std::string::npos && e.find('=') != std::string::npos) {
                    cut = e.find('=');
                    width = 1;
                }
            }
            if (cut != std::string::npos) {
                const std::string name = str_trimmed(e.substr(0, cut));
                element_value = str_trimmed(e.substr(cut + width));
                for (const c_field_entry *f = C_fields_of(t); f; f = f->next)
                    if (f->symbol && f->symbol->name && name == f->symbol->name)
                        member = f;
                if (!member)
                    continue;
                next = member->next;
            } else {
                member = next;
                if (next)
                    next = next->next;
            }
            if (!member || !member->symbol || element_value.empty() || element_value[0] != '{')
                continue;
            if (selector_count(member->symbol->type) == 0)
                continue;
            int32_t offset = first;
            for (const c_field_entry *f = C_fields_of(t); f && f != member; f = f->next)
                if (f->symbol)
                    offset += selector_count(f->symbol->type);
            selector_lines(slot, member->symbol->type, element_value, offset, false, depth + 1);
        }
    }
}

} // namespace

namespace {

// The lines that make a stub ready for an element's calls.
std::vector<std::string> init_lines(const stub_param *r)
{
    const std::string p = prefix_of(r);
    std::vector<std::string> lines = {"_ix" + p + "=0;", "#if size" + p, "_os" + p + "[0].min=-1;",
                                      "_os" + p + "[0].max=0;"};
    if (r->flag)
        lines.push_back("_it" + p + "=0;");
    lines.push_back("#endif");
    return lines;
}

} // namespace

// At the first service only the two functions' declarations: the stubs
// of later DEFINE STUB blocks are not known yet, and every stub of the
// program is initialised and checked.
void stub_hooks_write_c()
{
    const bool prototype = ut_c().prototype != 0;
    out_write_line_folded(prototype ? "void _xv_check_muets(void);" : "void _xv_check_muets();");
    out_write_line_folded(prototype ? "void _xv_init_muets(void);" : "void _xv_init_muets();");
    for (const char *text :
         {"#ifndef XVU_GLOBAL_STUB_INITIALISED", "#define XVU_GLOBAL_STUB_INITIALISED(X) (X)", "#endif",
          "#ifndef STUBINACTIVE", "#define STUBINACTIVE = -1", "#endif", "#ifndef XVU_GLOBAL_STUB_INIT",
          "#define XVU_GLOBAL_STUB_INIT", "#endif", "#ifndef XVU_GLOBAL_STUB_INITIALISE",
          "#define XVU_GLOBAL_STUB_INITIALISE", "#endif", "XVU_GLOBAL_STUB_INITIALISE"})
        tables_line(text);
}

void stub_hooks_define_c()
{
    const bool prototype = ut_c().prototype != 0;
    const stub_param *const head = ut_lib().stubs.head;
    out_write_line_folded(prototype ? "void _xv_check_muets(void)" : "void _xv_check_muets()");
    out_write_line_folded("{");
    for (const stub_param *r = head; r; r = r->next)
        out_write_line_folded(("checkin" + prefix_of(r) + "();").c_str());
    out_write_line_folded("EDV_MUET_CHECK(0,0);");
    usage_count(USE_MUET_CHECK);
    out_write_line_folded("}");
    out_write_line_folded(prototype ? "void _xv_init_muets(void)" : "void _xv_init_muets()");
    out_write_line_folded("{");
    for (const char *text :
         {"XVU_GLOBAL_STUB_INIT", "#ifdef STUB_CALL_IDX_MAX",
          "/* when STUB_CALL_IDX_MAX is defined xvu.c declare _xv_call_order_Idx and _xv_call_order[] */",
          "   for(_xv_call_order_Idx=0; _xv_call_order_Idx<STUB_CALL_IDX_MAX; _xv_call_order_Idx++)",
          "      _xv_call_order[_xv_call_order_Idx]=0;", "#endif"})
        out_write_line(text);
    for (const stub_param *r = head; r; r = r->next)
        for (const std::string &text : init_lines(r)) {
            if (text[0] == '#')
                out_write_line(text);
            else
                out_write_line_folded(text.c_str());
        }
    out_write_line_folded("}");
}

// Every stub stands at file scope (those of a block inside a service ahead
// of the service's function), so that the two functions reach them all.
void stub_write_init_call_c() { out_write_text_folded("_xv_init_muets();", 3); }

void stub_write_check_call_c() { out_write_block_folded("_xv_check_muets();", 3); }

void stub_calls_restore_c()
{
    for (stub_param *r : ut_lib().stubs.pending)
        if (r->saved_word != 0)
            r->current_word = r->saved_word;
}

// The records other than the pending ones have no call word set: the walk
// over the pending ones, in the registry's order, writes and counts what a
// walk over every record would.
void stub_element_end_c()
{
    std::vector<stub_param *> &pending = ut_lib().stubs.pending;
    std::sort(pending.begin(), pending.end(),
              [](const stub_param *a, const stub_param *b) { return a->number < b->number; });
    for (stub_param *r : pending) {
        const int32_t groups = r->current_word;
        // The slot after the element's last group ends the element's
        // slots, after an open range too: the slots an earlier element
        // filled beyond would be read as this element's.
        if (groups != 0) {
            const std::string p = prefix_of(r);
            out_write_text_folded(("#if size" + p).c_str(), 3);
            out_write_text_folded(("_os" + p + "[" + std::to_string(groups) + "].min=0;").c_str(), 3);
            out_write_text_folded(("_os" + p + "[" + std::to_string(groups) + "].max=0;").c_str(), 3);
            out_write_text_folded("#endif", 3);
        }
        int32_t &slot_count = r->words[0];
        if (r->saved_word > slot_count)
            slot_count = r->saved_word;
        if (groups > slot_count)
            slot_count = groups;
        r->current_word = 0;
        r->saved_word = 0;
        r->words[1] = 0;
        r->words[2] = 0;
        r->pending = 0;
    }
    pending.clear();
}

void stub_tables_write_c()
{
    int32_t count = 0;
    for (const stub_param *r = ut_lib().stubs.head; r; r = r->next) {
        tables_line("#define size" + prefix_of(r) + " " + std::to_string(r->words[0]));
        ++count;
    }
    tables_line("#ifdef STUB_CALL_IDX_MAX");
    const char *type = count < 256 ? "ZARN_U_INT8" : count <= 65535 ? "ZARN_U_INT16" : "ZARN_U_INT32";
    tables_line(std::string("static ") + type + " _xv_call_order[STUB_CALL_IDX_MAX];");
    tables_line("unsigned int _xv_call_order_Idx;");
    tables_line("#define STUB_CALL_ORDER(stubID) if(_xv_call_order_Idx<STUB_CALL_IDX_MAX) "
                "_xv_call_order[_xv_call_order_Idx++]=stubID;");
    tables_line("#endif");
    const ut_c_state &c = ut_c();
    tables_line("#define NB_MAX_J_PSEUDO " + std::to_string(c.highest_j));
    for (int32_t j = 1; j <= c.highest_j; ++j) {
        tables_line("static ZARN_LOOPVAR_T J" + std::to_string(j) + ";");
        if (j == 1)
            tables_line("#define J  J1");
    }
    // The loop variable of a repeated test without element is declared all
    // the same, for the test's native lines; nothing else may use it.
    if (c.highest_j == 0 && c.dropped_test_loop) {
        for (const char *text : stub_unused_guard)
            tables_line(text);
        tables_line("static _xvcc_unused ZARN_LOOPVAR_T J1;");
        tables_line("#define J  J1");
    }
    tables_line("#define NB_MAX_I_PSEUDO " + std::to_string(c.highest_i));
    for (int32_t i = 1; i <= c.highest_i; ++i) {
        tables_line("static ZARN_LOOPVAR_T I" + std::to_string(i) + ";");
        if (i == 1) {
            tables_line("#ifndef ZARN_PTU_UNDEF_I");
            tables_line("#define I  I1");
            tables_line("#endif");
        }
    }
    // The index loops of a stub's check function stand under its slot
    // count: a stub without slots leaves its loop variables unused. They are
    // declared again, marked as such.
    if (c.highest_i > 0)
        for (const char *text : stub_unused_guard)
            tables_line(text);
    for (int32_t i = 1; i <= c.highest_i; ++i)
        tables_line("static _xvcc_unused ZARN_LOOPVAR_T I" + std::to_string(i) + ";");
}

namespace {

// The last call a group states, when it is written as a number: its own
// (a group without range) or its range's end; an open range from its
// start on. None (0) for an expression or `others` alone.
int64_t last_stated_call(const std::string &min, const std::string &max)
{
    const std::string &last = max == "(~0)" ? min : max;
    if (last.empty() || last.size() > 18)
        return 0;
    int64_t call = 0;
    for (const char ch : last) {
        if (ch < '0' || ch > '9')
            return 0;
        call = call * 10 + (ch - '0');
    }
    return call;
}

} // namespace

void stub_calls_parse_c(const char *stub_name, const char *function_name, const char *calls, int32_t environment)
{
    stub_param *record = stub_param_find(stub_name, function_name, 0);
    if (!record) {
        emit_error_c("MUETUNDEF", function_name);
        return;
    }
    if (environment && record->current_word != 0)
        return;
    c_decl_entry *entry = C_find_symbol(function_name, decl_c_table(), "");
    if (!entry || !entry->symbol)
        return;
    if (!entry->symbol->type || entry->symbol->type->kind != C_FUNCTION) {
        emit_error_c("MUETUNDEF", function_name);
        return;
    }
    const std::string text = str_trimmed(calls ? calls : "");
    if (text.empty())
        return;
    // The call groups are cut in one pass at their top-level commas.
    std::vector<std::string> groups;
    str_split_words(text.c_str(), ",", groups, 3);
    for (const std::string &cut : groups) {
        pending_add(record);
        const int32_t k = ++record->saved_word;
        std::string group = str_trimmed(cut);
        std::string min = std::to_string(k), max = min;
        if (!group.empty() && group[0] == '(') {
            if (record->words[1])
                emit_error_c("SLICEREQ", function_name);
        } else {
            const size_t open = group.find('(');
            const std::string range = group.substr(0, open);
            group = open == std::string::npos ? std::string() : group.substr(open);
            record->words[1] = 1;
            stub_call_range_c(range, min, max, record->words[2]);
        }
        // A call beyond an integer capacity has no slots of its own in the
        // stub: its inputs are not recorded.
        if (record->capacity > 0 && last_stated_call(min, max) > record->capacity)
            emit_warning_c("NBAPPMUET", record->stub_name);
        std::string values, ret;
        if (!group.empty()) {
            const char *inner = group.c_str() + 1;
            const char *stop = str_find_stop(inner, ")", 1);
            if (stop && *stop == ')') {
                values = str_trimmed(std::string(inner, size_t(stop - inner)));
                ret = str_trimmed(stop + 1);
            } else {
                values = str_trimmed(inner);
            }
        }
        stub_call_to_var_c(entry, record, k, min, max, values, ret);
    }
}

void stub_call_range_c(const std::string &range_text, std::string &min, std::string &max, int32_t &open)
{
    std::string r = range_text;
    const size_t arrow = r.find("=>");
    r = arrow == std::string::npos ? std::string() : str_trimmed(r.substr(0, arrow));
    const std::string others = language_index == 2 ? "others" : "autres";
    if (r == others) {
        min = "0";
        max = "(~0)";
        open = 1;
        return;
    }
    open = 0;
    const size_t dots = r.find("..");
    if (dots == std::string::npos) {
        min = r;
        max = r;
        return;
    }
    min = str_trimmed(r.substr(0, dots));
    std::string rest = str_trimmed(r.substr(dots + 2));
    while (!rest.empty() && rest[0] == '.')
        rest = str_trimmed(rest.substr(1));
    max = rest;
    if (max == others) {
        max = "(~0)";
        open = 1;
    }
}

void stub_call_to_var_c(const c_decl_entry *entry, const stub_param *record, int32_t k, const std::string &min,
                        const std::string &max, const std::string &values, const std::string &ret)
{
    const c_function_payload *f = entry && entry->symbol ? C_function_of(entry->symbol->type) : nullptr;
    if (!f || entry->symbol->type->kind != C_FUNCTION)
        return;
    const std::string b = "_os" + prefix_of(record) + "[" + std::to_string(k - 1) + "].";
    const char *name = entry->symbol->name;
    var_statement_c(b + "min , INIT = " + min + ", VA = " + min, false);
    var_statement_c(b + "max , INIT = " + max + ", VA = " + max, false);
    if (kind_behind(f->result) != C_VOID || !f->result) {
        std::string w = ret;
        if (function_pointer(f->result) && nil_word(w))
            w += "FUNC";
        // A call group without its return value: the message names the stub
        // call and its ret member, not the VAR statement composed for it.
        if (str_trimmed(w).empty())
            emit_error_c("INITABSEN", (std::string(record->stub_name) + "." + name + " ret").c_str());
        // A character-string result is held in a string buffer per call:
        // NIL or NONIL names no text to copy into it (the code under test
        // would get an empty text, not the null pointer the script states).
        else if (C_is_char_string(f->result) && nil_word(w))
            emit_error_c("TYPEINCOM", (std::string(record->stub_name) + "." + name).c_str());
        else
            var_statement_c(b + "ret , INIT = " + w + ", VA = " + w, false);
    }
    const c_param_entry *first = f->first;
    if (!first || !first->symbol || (first->symbol->type && first->symbol->type->kind == C_ELLIPSIS) ||
        kind_behind(first->symbol->type) == C_VOID)
        return;
    std::vector<std::string> items;
    if (!values.empty())
        str_split_words(values.c_str(), ",", items, 3);
    size_t next = 0;
    int32_t selector = 0, position = 1;
    for (const c_param_entry *e = first; e; e = e->next, ++position) {
        if (!e->symbol || (e->symbol->type && e->symbol->type->kind == C_ELLIPSIS))
            break;
        const std::string q = stub_param_name_c(e, position);
        const c_type_node *signature = e->symbol->type;
        const bool funcptr = function_pointer(signature);
        const int32_t mode = e->word1;
        if (mode == STUB_C_NO)
            continue;
        if (next >= items.size()) {
            emit_warning_c("NBVALMUET", name);
            return;
        }
        std::string value = str_trimmed(items[next++]);
        const auto func_rule = [&](std::string &v) {
            if (funcptr && nil_word(v))
                v = str_trimmed(v) + "FUNC";
            v = str_trimmed(v);
        };
        const auto input = [&](std::string v) {
            func_rule(v);
            ut_c().nonil_permission = 1;
            ut_c().stub_statement = 1;
            var_statement_c(b + "_datain." + q + " , INIT = " + v + ", VA = " + v, true);
            ut_c().nonil_permission = 0;
            ut_c().stub_statement = 0;
            if (e->word3 != 0) {
                stub_selector_lines_c(b, signature, v, selector, 1);
                selector += e->word3;
            }
        };
        const auto output = [&](std::string v) {
            func_rule(v);
            var_statement_c(b + "_dataout." + q + " , INIT = " + v + ", VA = " + v, false);
        };
        if (mode == STUB_C_IN) {
            input(value);
        } else if (mode == STUB_C_OUT) {
            output(value);
        } else {
            std::string in, out;
            if (!inout_pair(value, in, out)) {
                emit_warning_c("VALOMIPAR", q.c_str());
                return;
            }
            input(in);
            output(out);
        }
    }
    if (next < items.size())
        emit_warning_c("NBVALMUET", name);
}

void stub_selector_lines_c(const std::string &slot, const c_type_node *type, const std::string &value,
                           int32_t first, int32_t pointer_flag)
{
    selector_lines(slot, type, value, first, pointer_flag != 0, 0);
}
