// One stubbed function of the C program: its numbers and names, its call
// counter, slot table and records, and the stub function itself (the call
// counted, its slot found, its inputs compared and recorded when the call
// failed, its outputs and return value handed back).
#include "stub_gen_c.h"
#include "stub_gen_internal_c.h"

#include "c_analyser.h"
#include "c_build.h"
#include "c_decl_iface.h"
#include "c_model.h"
#include "c_print.h"
#include "c_typeops.h"
#include "atoms.h"
#include "decl_iface.h"
#include "messages.h"
#include "output.h"
#include "stub_params.h"
#include "stubs_c.h"
#include "textutil.h"
#include "trace_records.h"
#include "usage_c.h"
#include "ut_library.h"

#include <vector>

namespace {

// Strips blanks and tabs at the end only, newlines stay. stub_print_c uses it on the prefix so
// that callers can add one space of their own without doubling it.
std::string trim_right(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// Writes the text without folding. Braces, comments and the script's own stub body go this way,
// while generated statements go through stub_line_c.
void whole(const std::string &text) { out_write_line(text); }

// Used for tests on the kind of a type. Printing takes the unstripped type instead, so that the
// written C keeps the program's typedef names.
const c_type_node *behind(const c_type_node *type) { return C_strip(type); }

// A missing type counts as C_VOID, which scalar_kind accepts, so callers can pass a null type
// without a test of their own.
uint32_t kind_behind(const c_type_node *type)
{
    const c_type_node *t = behind(type);
    return t ? t->kind : C_VOID;
}

// Kinds that the generated C handles with a plain != and =. Pointers, arrays, structures and
// unions are left out because each has its own branch in the check, record and copy writers.
bool scalar_kind(uint32_t kind)
{
    return kind == C_INTEGRAL || kind == C_FLOATING || kind == C_ENUM || kind == C_FUNCTION || kind == C_VOID;
}

// What the body needs of one parameter.
struct parameter {
    // Borrowed from the function's parameter list. Its symbol may be null, so signature and
    // main_entry test it before use.
    c_param_entry *entry = nullptr;
    // Name of the parameter in the slot and record members and in the generated statements.
    std::string q;
    int32_t mode = STUB_C_IN;
    bool nocheck = false;
    bool no_mode = false;
    // Type of the value kept in the slots, as against the type in the function head. An int passed
    // by address has stored int and signature int *, so the generated code reads it as *q.
    c_type_node *stored = nullptr;
    c_type_node *signature = nullptr;
    // Number of elements of the slot's sel array that this parameter takes; see the running offset
    // in function_body.
    int32_t selectors = 0;
    // no_mode wins over mode: a parameter such as void or an ellipsis is neither input nor output,
    // whatever its mode field holds.
    bool in() const { return !no_mode && (mode == STUB_C_IN || mode == STUB_C_INOUT); }
    bool out() const { return !no_mode && (mode == STUB_C_OUT || mode == STUB_C_INOUT); }
    // The type the signature points at, behind typedef names and
    // qualifiers; none when the signature is no pointer.
    const c_type_node *pointee() const
    {
        const c_type_node *s = behind(signature);
        return s && s->kind == C_POINTER ? C_pointer_of(s)->pointee : nullptr;
    }
    bool pointer_signature() const { return kind_behind(signature) == C_POINTER; }
    // A pointer whose pointee has no type also answers true, since kind_behind gives C_VOID for
    // null. The generated code then has to cast to the stored type before it can dereference.
    bool pointer_to_void() const { return pointer_signature() && kind_behind(pointee()) == C_VOID; }
};

// Everything the writers need about one stubbed function. The member p is the common ending of its
// generated names (_ix, _it, _os, _is, _fn, size); describe leaves it empty and the caller must
// set it before anything is written.
struct function {
    c_decl_entry *entry = nullptr;
    c_function_payload *payload = nullptr;
    std::string name, p, s, t;
    std::vector<parameter> parameters;
    bool inputs = false;
    int32_t outputs = 0;
    int32_t selector_total = 0;
};

// Reads the parameter entries once into plain values. The entries must already hold their modes
// and selector counts, because later changes to them are not seen in the result.
function describe(c_decl_entry *entry, const std::string &stub_name, const std::string &tail)
{
    function f;
    f.entry = entry;
    f.payload = C_function_of(entry->symbol->type);
    f.name = entry->symbol->name;
    f.s = stub_name;
    f.t = tail;
    // Parameters are numbered from 1 when their names are built.
    int32_t k = 1;
    for (c_param_entry *e = f.payload->first; e; e = e->next, ++k) {
        parameter p;
        p.entry = e;
        p.q = stub_param_name_c(e, k);
        p.no_mode = !e->symbol || stub_param_takes_no_mode_c(e, entry->symbol->type);
        p.mode = e->word1;
        p.nocheck = e->word2 != 0;
        p.stored = e->type;
        p.signature = e->symbol ? e->symbol->type : nullptr;
        p.selectors = e->word3;
        if (p.in())
            f.inputs = true;
        if (p.out())
            ++f.outputs;
        // Selectors count for inputs only, as sel is filled by the input checks alone. Two inputs
        // with 2 and 3 selectors and an output with 4 give a total of 5.
        if (p.in())
            f.selector_total += p.selectors;
        f.parameters.push_back(p);
    }
    return f;
}

// A member line of the slot and record structures.
std::string member_line(const parameter &p)
{
    // A declarator wraps around its name, so the name goes between middle and suffix: an array of
    // four int prints as int, the name, then [4].
    const stub_printed x = stub_print_c(p.stored);
    return "  " + x.prefix + " " + x.middle + p.q + x.suffix + ";";
}

// The ret member's declaration, without ";" (empty for void).
std::string ret_member(const c_function_payload *f)
{
    // A function without a result type returns int by the old C rule, so its slot still needs a
    // ret member.
    if (!f->result)
        return " int ret";
    const c_type_node *r = behind(f->result);
    if (r && r->kind == C_VOID)
        return "";
    // A returned plain char string is held as an array inside the slot, so the slot owns the text
    // and the stub can return its address.
    if (r && r->kind == C_POINTER) {
        const c_type_node *pointee = behind(C_pointer_of(r)->pointee);
        const base_payload *b = C_base_of(pointee);
        if (b && b->char_flag && b->bits < 0)
            return " char ret[XVU_STRING_SIZE]";
    }
    const stub_printed x = stub_print_c(stub_type_copy_c(f->result));
    return " " + x.prefix + " " + x.middle + "ret" + x.suffix;
}

// Hands to the analyser the same declarations that are written to the generated file. The two must
// stay in step, or a later expression would name something the compiler does not know.
void declared(const std::string &text, const function &f)
{
    stub_prepro_analyse_c(text.c_str(), decl_c_table(), "", f.s.c_str(), 0, 0);
}

// Writes the call counter, then, under the preprocessor test on the slot count, the failure
// counter, the slot table and the input records. With a count of 0 the call counter alone remains,
// and function_body puts its uses of the others under the same test.
void write_declarations(const function &f)
{
    const std::string &p = f.p;
    // The call counter stays outside the conditional part because the stub increments it even when
    // it has no slots.
    const std::string ix = "XVU_STUB_CNT _ix" + p + " STUBINACTIVE ;";
    declared(ix, f);
    stub_line_c(ix);
    stub_line_c("#if size" + p);
    if (f.inputs) {
        const std::string it = "XVU_STUB_CNT _it" + p + ";";
        declared(it, f);
        stub_line_c(it);
    }
    whole("");
    // One slot gives the expected inputs, the outputs and the return value for the calls numbered
    // min to max. A min of 0 marks an unused slot and ends the search.
    std::vector<std::string> slot = {"static struct _so" + p + " {", " XVU_STUB_CNT min;", " XVU_STUB_CNT max;"};
    const std::string ret = ret_member(f.payload);
    if (!ret.empty())
        slot.push_back(ret + ";");
    // One element more than needed, so that the array never has length zero: without selectors it
    // is sel[1].
    if (f.inputs)
        slot.push_back(" int sel[" + std::to_string(f.selector_total + 1) + "];");
    // The group is left out when it would be empty, because standard C has no structure without
    // members.
    if (f.outputs) {
        slot.push_back(" struct {");
        for (const parameter &x : f.parameters)
            if (x.out())
                slot.push_back(member_line(x));
        slot.push_back("        } _dataout;");
    }
    // Built once and used for both the expected values and the records, so that the two _datain
    // groups have the same members in the same order.
    std::vector<std::string> inputs;
    for (const parameter &x : f.parameters)
        if (x.in())
            inputs.push_back(member_line(x));
    if (f.inputs) {
        slot.push_back(" struct {");
        slot.insert(slot.end(), inputs.begin(), inputs.end());
        slot.push_back("        } _datain;");
    }
    // The extra element is where the search stops when every slot has been passed. With a size of
    // 2 the index can reach 2, and the element there is zero through static storage unless
    // something fills it.
    slot.push_back("} _os" + p + "[size" + p + "+1];");
    std::string text;
    for (const std::string &l : slot) {
        stub_line_c(l);
        text += l + "\n";
    }
    // The analyser sees size as an int variable, so expressions can use it. That declaration is
    // not written out, since the generated C tests size in #if, where it has to be a macro.
    declared(text + "int size" + p + ";", f);
    // Later blocks copy the program's types; they never need this one.
    if (const c_decl_entry *tag = C_find_tag(("_so" + p).c_str(), decl_c_table(), C_STRUCT))
        stub_slot_type_mark_c(tag->symbol ? tag->symbol->type : nullptr);
    // Records of failed calls, as many as the call capacity. The indice member receives the number
    // of the call that failed.
    if (f.inputs) {
        whole("");
        stub_line_c("static struct _si" + p + " {");
        stub_line_c("unsigned int indice;");
        stub_line_c("struct {");
        for (const std::string &l : inputs)
            stub_line_c(l);
        stub_line_c("  } _datain;");
        stub_line_c("} _is" + p + "[" + f.t + "];");
    }
    stub_line_c("#endif");
}

// Whether a K&R definition would read the parameter as another type than
// a caller through a prototype passes: float, and integers narrower than
// int, are promoted when the definition has no prototype.
bool promoted(const c_type_node *type)
{
    // Typedef names are looked through first, so a typedef of float or short counts as promoted
    // too.
    const c_type_node *t = behind(type);
    if (!t)
        return false;
    // Among the floating types only float changes, to double; double and long double are passed as
    // they are.
    if (t->kind == C_FLOATING) {
        const float_payload *f = C_float_of(t);
        return f && f->name && std::string(f->name) == "float";
    }
    if (t->kind != C_INTEGRAL)
        return false;
    const base_payload *b = C_base_of(t);
    // The sign of a width is dropped on both sides before the comparison. With an int of 32 bits,
    // a short of 16 is promoted and a long of 32 is not.
    const int32_t bits = b ? (b->bits < 0 ? -b->bits : b->bits) : 0;
    const int32_t int_bits = C_int_bits() < 0 ? -C_int_bits() : C_int_bits();
    return b && (b->char_flag || (bits > 0 && bits < int_bits));
}

// Whether the program declares the function already without a parameter
// list (`int scale();`): a prototype definition whose parameters default
// promotion changes conflicts with it.
bool declared_without_parameters(const std::string &name)
{
    // Without an earlier declaration, or when the name is not a function, the answer is false and
    // the head keeps the style chosen so far.
    const c_decl_entry *earlier = C_find_symbol(name.c_str(), decl_c_table(), "");
    const c_type_node *t = earlier && earlier->symbol ? earlier->symbol->type : nullptr;
    const c_function_payload *m = t && t->kind == C_FUNCTION ? C_function_of(t) : nullptr;
    return m && !m->first;
}

// The signature line and, for a K&R head, the parameters' declarations.
// An unnamed parameter is named as the body names it; a function with an
// ellipsis or with a parameter that default promotion changes gets a
// prototype head, which a K&R definition cannot give it, unless the program
// declares the function without a parameter list: callers then pass the
// promoted values, which the K&R head reads.
std::string signature(const function &f, const std::string &name, std::vector<std::string> &declarations)
{
    // Starts from the style of the build; the two tests below may override it in either direction,
    // and their order matters.
    bool prototype = ut_c().prototype != 0, ellipsis = false, promotes = false;
    for (const parameter &x : f.parameters) {
        ellipsis = ellipsis || (x.signature && x.signature->kind == C_ELLIPSIS);
        promotes = promotes || (x.signature && promoted(x.signature));
    }
    if (ellipsis || promotes)
        prototype = true;
    // Has the last word, even over a build that asks for prototypes. After an earlier void f(); a
    // stub with a float parameter gets a K&R head, while an ellipsis keeps the prototype in all
    // cases.
    if (promotes && !ellipsis && declared_without_parameters(f.name))
        prototype = false;
    const stub_printed r = stub_print_c(f.payload->result);
    // The result type is printed around the name and its list. For a returned function pointer the
    // suffix therefore follows the closing parenthesis of the parameters.
    std::string line = r.prefix + " " + r.middle + name + "(";
    bool first = true;
    for (const parameter &x : f.parameters) {
        const c_type_node *t = x.signature;
        // A void list and an entry without a symbol print nothing. They also leave first
        // untouched, so no stray comma appears before the next parameter.
        if (!x.entry->symbol || (x.no_mode && t && t->kind == C_VOID))
            continue;
        if (!first)
            line += ", ";
        first = false;
        if (t && t->kind == C_ELLIPSIS) {
            line += " ...";
            continue;
        }
        // Changes the entry itself, not just the printed text. main_entry and the K&R declarations
        // read this name afterwards, which is why signature has to run before main_entry.
        if (!x.entry->symbol->name)
            x.entry->symbol->name = atom_intern(x.q.c_str());
        if (prototype) {
            const stub_printed y = stub_print_c(t);
            line += y.prefix + " " + y.middle + x.entry->symbol->name + y.suffix;
        } else {
            // In a K&R head the list holds bare names. The types go to declarations, which the
            // caller must write between the head and the opening brace.
            line += x.entry->symbol->name;
            std::string d;
            C_print_declaration(x.entry->symbol, d, nullptr, 0, 0, 0, nullptr);
            declarations.push_back(str_trimmed(d));
        }
    }
    // In a prototype an empty list has to say void, since empty parentheses would declare the
    // function without parameter information.
    if (first && prototype)
        line += "void";
    return line + ")" + r.suffix;
}

// Copies the modes, no-check flags and selector counts onto the program's
// entry of the function, analysed from the signature when it has none.
void main_entry(const function &f, const std::string &head)
{
    c_decl_entry *main = C_find_symbol(f.name.c_str(), decl_c_table(), "");
    // An empty body is added so that the head is analysed as a definition, which the K&R parameter
    // declarations need. The lookup is then repeated to fetch the entry this made.
    if (!main || !main->symbol || !main->symbol->type || main->symbol->type->kind != C_FUNCTION) {
        C_analyse_text((head + "\n{}").c_str(), decl_c_table(), "", f.s.c_str(), 0, decl_diag_callback, 0);
        C_select_table(decl_c_table());
        main = C_find_symbol(f.name.c_str(), decl_c_table(), "");
    }
    c_function_payload *m = main && main->symbol ? C_function_of(main->symbol->type) : nullptr;
    if (!m)
        return;
    // With an earlier int f(); and a stub of two parameters, two entries are appended here.
    // Without them the loop at the end would have nothing to copy the modes onto.
    if (!m->first && f.payload->first) {
        // An earlier declaration without parameters takes the stub's list.
        for (const parameter &x : f.parameters) {
            c_symbol_rec *s = nullptr;
            if (x.entry->symbol) {
                s = C_make_symbol(x.entry->symbol->name,
                                  C_copy_type(nullptr, x.signature, decl_c_table(), 0, nullptr, nullptr), nullptr);
            }
            // An entry is made even for a parameter without a symbol, so that both lists keep the
            // same positions for the pairwise copy below.
            c_param_entry *e = C_make_member_entry(s, nullptr, m->last);
            if (m->last)
                m->last->next = e;
            else
                m->first = e;
            m->last = e;
            ++m->count;
        }
        // The list was changed directly, behind the table's back, so the table is told which
        // identifier was edited.
        C_table_edited(decl_c_table(), C_REGION_IDENT, main->symbol->name);
    }
    m->word1 = f.payload->word1;
    m->word2 = f.payload->word2;
    c_param_entry *e = m->first;
    // The lists are matched by position, not by name, and the copy stops at the end of the shorter
    // one.
    for (const parameter &x : f.parameters) {
        if (!e)
            break;
        e->word1 = uint8_t(x.mode);
        e->word2 = uint8_t(x.nocheck ? 1 : 0);
        e->word3 = x.selectors;
        e = e->next;
    }
}

// The comparison helper is chosen by the stripped type, so qualifiers and typedef names around it
// do not matter.
std::string helper(const parameter &x) { return "_xvcc" + std::to_string(stub_helper_number_c(behind(x.stored))); }

// Writes the comparison of one input with its expected value. Results are or-ed into Orlim_res, so
// later inputs are still compared after a mismatch and a later match cannot hide it. The offset is
// the parameter's first element in sel.
void input_check(const parameter &x, int32_t offset)
{
    const std::string &q = x.q;
    const uint32_t kind = kind_behind(x.stored);
    const std::string o = std::to_string(offset);
    const std::string x_prefix = stub_print_c(x.stored).prefix;
    if (scalar_kind(kind)) {
        if (x.nocheck)
            return;
        // The operand follows the signature: x for a value, *x for a typed pointer, and for a void
        // pointer with stored type int, *(int *)x.
        std::string value = q;
        if (x.pointer_to_void())
            value = "*(" + x_prefix + " *)" + q;
        else if (x.pointer_signature())
            value = "*" + q;
        stub_line_c("  Orlim_res|=(Orlim_ptr_out->_datain." + q + " != " + value + ");");
        return;
    }
    if (kind == C_POINTER) {
        if (x.nocheck)
            return;
        const c_type_node *pointee = behind(C_pointer_of(behind(x.stored))->pointee);
        // An inout pointer is compared as an input one, through the
        // helpers that take NONIL for any non-null pointer.
        const std::string actual = x.mode == STUB_C_INOUT ? "*" + q : q;
        if (C_is_char_string(x.stored))
            stub_line_c("  Orlim_res|=_xvcc_str(" + actual + ",Orlim_ptr_out->_datain." + q + ");");
        else if (pointee && pointee->kind == C_FUNCTION)
            stub_line_c("  Orlim_res|=_XVCC_FUNCPTR(" + actual + ", Orlim_ptr_out->_datain." + q + ");");
        else
            stub_line_c("  Orlim_res|=_xvcc_ptr((xvu_pointer ) " + actual + ",(xvu_pointer ) Orlim_ptr_out->_datain." +
                        q + ");");
        return;
    }
    const std::string tail = ",Orlim_ptr_in,&(Orlim_ptr_out->sel[" + o + "]))";
    // Past the call capacity Orlim_ptr_in is null: the helper then gets a
    // null stored value (and skips the copy) rather than a member of it.
    const std::string stored_array = "(Orlim_ptr_in?Orlim_ptr_in->_datain." + q + ":0)";
    const std::string stored_aggregate = "(Orlim_ptr_in?&(Orlim_ptr_in->_datain." + q + "):0)";
    if (kind == C_ARRAY) {
        if (C_is_char_string(x.stored)) {
            if (x.nocheck)
                return;
            stub_line_c("  Orlim_res|=COMP_STR_C(Orlim_ptr_out->_datain." + q + "," + q + ");");
            usage_count(USE_COMP_STR);
            return;
        }
        const std::string k = helper(x);
        // Unchecked arrays still call the helper, with the actual value on both sides: nothing can
        // differ, but the helper still gets the record to copy into. Unchecked structures and
        // unions work the same way.
        if (x.nocheck) {
            stub_line_c("  Orlim_res|=" + k + "(" + q + "," + q + "," + stored_array + tail + ";");
            return;
        }
        const bool no_middle = stub_print_c(x.stored).middle.empty();
        const c_type_node *pointee = behind(x.pointee());
        // A void pointer carries no element type, so it is cast to the stored type before the
        // helper can walk the elements.
        if (x.pointer_to_void()) {
            stub_line_c("  Orlim_res|=" + k + "((" + x_prefix + " *)" + q + ",Orlim_ptr_out->_datain." + q +
                        "," + stored_array + tail + "; /* RF A cast */");
        } else if (pointee && pointee->kind == C_POINTER && kind_behind(C_pointer_of(pointee)->pointee) == C_VOID) {
            stub_line_c("  Orlim_res|=" + k + "(" + (no_middle ? "*" : "") + "(" + x_prefix + " **)" + q +
                        ",Orlim_ptr_out->_datain." + q + "," + stored_array + tail + "; /* RF A cast */");
        } else {
            // A parameter int (*t)[4] with stored type int[4] has to be passed as *t to yield the
            // array. With a plain int * the pointer is already the address of the first element.
            const bool deref = pointee && (pointee->kind == C_POINTER || pointee->kind == C_ARRAY) && no_middle;
            stub_line_c("  Orlim_res|=" + k + "(" + (deref ? "*" : "") + q + ",Orlim_ptr_out->_datain." + q +
                        "," + stored_array + tail + "; /* RF Ap */");
        }
        return;
    }
    if (kind == C_STRUCT || kind == C_UNION) {
        const std::string k = helper(x);
        // The helpers take structures and unions by address: a pointer parameter is that address
        // already, a parameter passed by value needs &.
        const std::string address = x.pointer_signature() ? q : "&" + q;
        if (x.nocheck)
            stub_line_c("  Orlim_res|=" + k + "(" + address + "," + address + "," + stored_aggregate + tail + ";");
        else
            stub_line_c("  Orlim_res|=" + k + "(" + address + ",&(Orlim_ptr_out->_datain." + q +
                        ")," + stored_aggregate + tail + ";" +
                        (x.pointer_signature() ? (kind == C_UNION ? " /* RF up */" : " /* RF sp */") : ""));
    }
}

// The input record of a failed call: 1 when the parameter gives one.
bool gives_record(const parameter &x)
{
    // Structures, unions and arrays other than strings answer no: their helper received the
    // record's address during the check and copies the value itself.
    const uint32_t kind = kind_behind(x.stored);
    return scalar_kind(kind) || kind == C_POINTER || (kind == C_ARRAY && C_is_char_string(x.stored));
}

// Stores the actual value of one input in the record of a failed call. The generated lines use
// Orlim_ptr_in without a test, so they must stand inside the block that has checked it.
void input_record(const parameter &x)
{
    const std::string &q = x.q;
    const uint32_t kind = kind_behind(x.stored);
    const std::string slot = "Orlim_ptr_in->_datain." + q;
    if (scalar_kind(kind)) {
        std::string value = " = " + q;
        if (x.pointer_to_void())
            value = " = *(" + stub_print_c(x.stored).prefix + " *)" + q;
        else if (x.pointer_signature())
            value = " = *" + q;
        stub_line_c("      " + slot + value + ";");
    } else if (kind == C_POINTER) {
        const stub_printed y = stub_print_c(x.stored);
        // An inout pointer arrives by address, so the pointer behind it is recorded. An input
        // pointer is recorded itself, cast to the stored type since the head may declare it
        // differently.
        if (x.mode == STUB_C_INOUT)
            stub_line_c("      " + slot + " = *" + q + ";");
        else
            stub_line_c("      " + slot + " = (" + y.prefix + " " + y.middle + y.suffix + ")" + q + ";");
    } else if (kind == C_ARRAY && C_is_char_string(x.stored)) {
        stub_line_c("      INI_STR_C(" + slot + ", (int)0, (long)0, " + q + ");");
    }
}

// Writes the statement that hands one output of the chosen slot back to the caller, the reverse of
// input_record.
void output_copy(const parameter &x)
{
    const std::string &q = x.q;
    const uint32_t kind = kind_behind(x.stored);
    const std::string slot = "Orlim_ptr_out->_dataout." + q;
    if (kind == C_STRUCT || kind == C_UNION) {
        if (x.pointer_signature())
            stub_line_c("  XVU_MEMCPY(" + q + ", &(" + slot + "), sizeof(*" + q + "));");
        else
            stub_line_c("  XVU_MEMCPY(&" + q + ", &(" + slot + "), sizeof(" + q + "));");
    } else if (kind == C_POINTER) {
        stub_line_c("  *" + q + " = " + slot + ";");
    } else if (kind == C_ARRAY) {
        // The copy of an ordinary array takes its size from the slot member. An array parameter is
        // really a pointer in C, so sizeof on it would give the size of a pointer.
        if (C_is_char_string(x.stored))
            stub_line_c("  INI_STR_C(" + q + ", (int)0, (long)0, " + slot + ");");
        else
            stub_line_c("  XVU_MEMCPY(" + q + ", " + slot + ", sizeof(" + slot + "));");
    } else if (x.pointer_to_void()) {
        stub_line_c("  *(" + stub_print_c(x.stored).prefix + " *)" + q + " = " + slot + ";");
    } else if (x.pointer_signature()) {
        stub_line_c("  *" + q + " = " + slot + ";");
    } else {
        stub_line_c("  " + q + " = " + slot + ";");
    }
}

// Writes the stub in the order it runs: pick a record, count the call, find the slot, compare the
// inputs, trace, keep a failed call's inputs, run the script's own body, copy the outputs, return.
// Several generated braces open and close in different blocks here, so moving a block can
// unbalance the C text.
void function_body(function &f)
{
    const std::string &p = f.p;
    const std::string ix = "_ix" + p;
    std::vector<std::string> declarations;
    const std::string head = signature(f, f.name, declarations);
    stub_line_c(head);
    // The K&R parameter declarations are joined to the head, because the head alone would leave
    // the parameters without types in the analysis.
    std::string analysed = head;
    for (const std::string &d : declarations) {
        stub_line_c(d);
        analysed += "\n" + d;
    }
    main_entry(f, analysed);
    whole("{");
    for (const char *text : {"char Orlim_res;"})
        stub_line_c(text);
    // Names this stub's call counter while its body is compiled. Both endings below undefine it,
    // so the next stub can define its own.
    stub_line_c("#define ORLIM_F_IDX " + ix);
    stub_line_c("#if size" + p);
    if (f.inputs)
        stub_line_c("struct _si" + p + " * Orlim_ptr_in;");
    stub_line_c("struct _so" + p + " * Orlim_ptr_out;");
    stub_line_c("unsigned int _Orlim_i;");
    stub_line_c("Orlim_res=0;");
    if (f.inputs) {
        // Chooses the record that a failure of this call would fill, or null once the capacity is
        // used up. The brace after the first if stays open here; it is closed in the block that
        // keeps failed inputs, under the same conditions on inputs and size.
        for (const std::string &l :
             {"  if (XVU_GLOBAL_STUB_INITIALISED(" + ix + " >= 0))", std::string("    {"),
              "  if (_it" + p + "<" + f.t + ")", std::string("    {"),
              "       Orlim_ptr_in = &(_is" + p + "[_it" + p + "]);", std::string("       Orlim_ptr_in->indice=0;"),
              std::string("    }"), std::string("  else"), std::string("    {"),
              "       Orlim_ptr_in = (struct _si" + p + " *)0;", std::string("    }")})
            stub_line_c(l);
    }
    stub_line_c("#endif");
    // The call is counted before the search, so a counter starting at 0 gives the first call
    // number 1, in line with min 0 meaning an unused slot.
    stub_line_c("  " + ix + "++;");
    const std::string os = "_os" + p;
    // With slots 1-2 and 3-3, call 3 passes the first slot because 2<3 and stops at the second.
    // Call 4 passes both and lands on an element whose max is 0: the index steps back to the last
    // slot, which still supplies outputs and return value, and Orlim_res becomes 1. If the very
    // first slot is unused, the index stays 0 and no failure is set.
    for (const std::string &l :
         {"#if size" + p, std::string("  {"), std::string("    for (_Orlim_i=0;"),
          "         ((_Orlim_i<size" + p + ")", "\t   &&(" + os + "[_Orlim_i].min)",
          "\t   &&(  (" + os + "[_Orlim_i].min>(unsigned int)" + ix + ")",
          "\t      ||(" + os + "[_Orlim_i].max<(unsigned int)" + ix + ")));", std::string("\t  ++_Orlim_i);"),
          "  if ((_Orlim_i)&&(!" + os + "[_Orlim_i].max)){_Orlim_i--;Orlim_res=1;}",
          "    Orlim_ptr_out=&(" + os + "[_Orlim_i]);"})
        stub_line_c(l);
    // Without outputs and return value only the input checks read the slot,
    // and may not (no inputs, or none compared).
    const c_type_node *result = behind(f.payload->result);
    if (!f.outputs && f.payload->result && result && result->kind == C_VOID)
        stub_line_c("    (void)Orlim_ptr_out;");
    stub_line_c("  }");
    if (f.inputs) {
        int32_t offset = 0;
        for (const parameter &x : f.parameters) {
            if (!x.in())
                continue;
            input_check(x, offset);
            const uint32_t kind = kind_behind(x.stored);
            // Other kinds do not use sel, so the offset stays where it is. An array with 2
            // selectors followed by a structure gives the structure the offset 2.
            if (kind == C_STRUCT || kind == C_UNION || kind == C_ARRAY)
                offset += x.selectors;
        }
    }
    if (!ut_c().check_suppression) {
        // Read before the record is written, so that this is the number of the 'M' record itself;
        // the generated trace call refers to it.
        const int32_t record = tdc_record_number();
        tdc_write_numbered('M', f.s + " " + f.name);
        // Belongs to the #if opened before the slot search. A stub compiled without slots reports
        // each call as failed, and the trace call after #endif serves both cases.
        stub_line_c("#else");
        stub_line_c("  Orlim_res=1;");
        stub_line_c("#endif");
        stub_line_c("  EDV_CHRONO_MUET_C( " + std::to_string(record) + ", Orlim_res," + ix + " );");
    } else {
        stub_line_c("#endif");
        // Without the chrono call a stub without inputs never reads the flag.
        if (!f.inputs)
            stub_line_c("  (void)Orlim_res;");
    }
    usage_count(USE_CHRONO_MUET);
    if (f.inputs) {
        stub_line_c("#if size" + p);
        // The pointer is null once all records are used. Such a call still counts as failed in the
        // trace but its inputs are not kept.
        stub_line_c("  if (Orlim_res && Orlim_ptr_in)");
        stub_line_c("    {");
        stub_line_c("      Orlim_ptr_in->indice=" + ix + ";");
        bool records = false;
        for (const parameter &x : f.parameters)
            records = records || (x.in() && gives_record(x));
        if (records)
            for (const parameter &x : f.parameters)
                if (x.in())
                    input_record(x);
        // The index moves on only after a failure. A call that passes leaves it alone, so the next
        // call reuses the same record and overwrites what the helpers copied there.
        stub_line_c("      _it" + p + "++;");
        stub_line_c("    }");
        // Closes the block opened by the initialisation test near the top of the stub.
        stub_line_c("     }");
        stub_line_c("#endif");
    }
    stub_line_c("#ifdef STUB_CALL_ORDER");
    stub_line_c("     STUB_CALL_ORDER(_fn" + p + ")");
    stub_line_c("#endif");
    // The script's own code runs before the outputs are copied, so a slot's values replace what it
    // wrote to the same outputs.
    if (f.payload->body && *f.payload->body) {
        std::string body;
        strip_line_directives(f.payload->body, body);
        if (!body.empty())
            whole(body);
    }
    if (f.outputs) {
        stub_line_c("#if size" + p);
        for (const parameter &x : f.parameters)
            if (x.out())
                output_copy(x);
        stub_line_c("#endif");
    }
    // A missing result type is not void: such a function goes on to the return statements below as
    // an int function.
    const c_type_node *r = behind(f.payload->result);
    if (f.payload->result && r && r->kind == C_VOID) {
        stub_line_c("#undef ORLIM_F_IDX");
        whole("}");
        return;
    }
    // An active stub returns the value of its slot. The default value that follows serves a stub
    // without slots or not yet initialised, and is compiled out when XVU_NO_STUB_RETURN_VALUE is
    // defined.
    for (const std::string &l :
         {"#if size" + p, "  if (XVU_GLOBAL_STUB_INITIALISED(" + ix + " >= 0))", std::string("    {"),
          std::string("      return(Orlim_ptr_out->ret);"), std::string("    }"), std::string("#endif"),
          std::string("#ifndef XVU_NO_STUB_RETURN_VALUE")})
        stub_line_c(l);
    // A brace list cannot stand in a return statement, so a structure or union goes through an
    // initialised local variable named ret.
    if (r && (r->kind == C_STRUCT || r->kind == C_UNION)) {
        std::string value;
        stub_default_value_c(f.payload->result, value, nullptr);
        whole("{");
        stub_line_c(ret_member(f.payload) + " = " + value + ";");
        stub_line_c("  return ret;");
        whole("}");
    } else {
        // A pointer result such as int * gives return (int *)0; and a double result gives return
        // (double)0.0;.
        std::string value;
        const stub_printed x = stub_print_c(f.payload->result);
        // The whole abstract declarator: a function pointer's or array
        // pointer's suffix closes the middle's parenthesis.
        const std::string cast = f.payload->result ? x.prefix + " " + x.middle + x.suffix : "int ";
        stub_default_value_c(f.payload->result, value, cast.c_str());
        stub_line_c("  return " + value + ";");
    }
    stub_line_c("#endif");
    stub_line_c("#undef ORLIM_F_IDX");
    whole("}");
}

// Appends a zero initialiser for the type, following its structure recursively: a structure of an
// int and a float gives {0,0.0}. The text is added to out, which is not cleared first.
void default_value(const c_type_node *type, std::string &out, const char *cast, int32_t depth)
{
    // Bounds the recursion through nested types; beyond the limit a plain 0 ends the text.
    if (depth > C_TYPE_DEPTH_LIMIT) {
        out += "0";
        return;
    }
    const auto with_cast = [&](const char *zero) {
        if (cast)
            out += std::string("(") + cast + ")";
        out += zero;
    };
    if (!type) {
        out += "0";
        return;
    }
    switch (type->kind) {
    case C_INTEGRAL:
    case C_POINTER:
    case C_ARRAY:
    case C_ENUM:
    case C_FUNCTION:
        with_cast("0");
        return;
    case C_FLOATING:
        with_cast("0.0");
        return;
    case C_STRUCT: {
        out += "{";
        bool first = true;
        for (const c_field_entry *f = C_fields_of(type); f; f = f->next) {
            // Entries without a symbol give no value and no comma, so that the values stay matched
            // to the named members.
            if (!f->symbol)
                continue;
            if (!first)
                out += ",";
            first = false;
            default_value(f->symbol->type, out, nullptr, depth + 1);
        }
        out += "}";
        return;
    }
    // A brace list without designators initialises the first member of a union, so that member
    // alone gets a value.
    case C_UNION: {
        const c_field_entry *f = C_fields_of(type);
        if (!f || !f->symbol) {
            out += "{0}";
            return;
        }
        out += "{";
        default_value(behind(f->symbol->type), out, nullptr, depth + 1);
        out += "}";
        return;
    }
    case C_TYPEDEF: {
        const c_typedef_payload *t = C_typedef_of(type);
        if (!t || !t->aliased) {
            out += "0";
            return;
        }
        // The typedef's name replaces the cast handed in, so a member of type T gives (T)0 even
        // inside a structure. With nested typedefs the innermost name is the one printed; behind a
        // structure the cast is dropped.
        default_value(t->aliased, out, t->name, depth + 1);
        return;
    }
    case C_QUALIFIER:
        default_value(C_qualifier_of(type)->type, out, cast, depth + 1);
        return;
    default:
        return;
    }
}

// A function with an ellipsis has no K&R definition, and a prototype one
// conflicts with the program's declaration without a parameter list.
bool variadic_against_declaration_without_parameters(const c_decl_entry *entry, const std::string &name)
{
    const c_function_payload *f = C_function_of(entry->symbol->type);
    bool ellipsis = false;
    for (const c_param_entry *e = f ? f->first : nullptr; e; e = e->next)
        ellipsis = ellipsis || (e->symbol && e->symbol->type && e->symbol->type->kind == C_ELLIPSIS);
    return ellipsis && declared_without_parameters(name);
}

} // namespace

// Splits a type into the text before, at and after the name it declares. A null type gives three
// empty strings.
stub_printed stub_print_c(const c_type_node *type)
{
    stub_printed p;
    if (type)
        C_print_type(type, p.prefix, p.middle, p.suffix, 0, "", 0, 0);
    p.prefix = trim_right(p.prefix);
    return p;
}

void stub_line_c(const std::string &text)
{
    // A preprocessor directive ends at the end of its line, so folding one would cut it in two;
    // other text may be folded.
    if (!text.empty() && text[0] == '#')
        out_write_line(text);
    else
        out_write_line_folded(text.c_str());
}

void stub_default_value_c(const c_type_node *type, std::string &out, const char *cast)
{
    default_value(type, out, cast, 0);
}

// Generates one stub. All refusals come before the first output line, so a refused function leaves
// neither text nor records behind. The name __orlim_var bypasses these checks and yields just an
// empty line.
void stub_function_generate_c(c_decl_entry *entry, const std::string &stub_name, const std::string &tail,
                              int32_t line)
{
    const std::string name = entry->symbol->name;
    // A C function has one definition: one that an earlier block stubbed
    // already is refused here and writes nothing (its first stub stays).
    if (name != "__orlim_var" && stub_param_find("", name.c_str(), 0)) {
        emit_error_c("REDEFSYMB", name.c_str());
        return;
    }
    if (name != "__orlim_var" && stub_earlier_list_refused_c(entry))
        return;
    if (name != "__orlim_var" && variadic_against_declaration_without_parameters(entry, name)) {
        emit_error_c("LISPARINC", (name + " (...)").c_str());
        return;
    }
    if (name != "__orlim_var" && stub_incomplete_type_refused_c(entry))
        return;
    whole("");
    if (name == "__orlim_var")
        return;
    // This record number identifies the function in the generated names and is the value of both
    // macros written below.
    const int32_t n = tdc_record_number();
    tsf_item_link(name.c_str(), n, line);
    whole("/* simulation: " + name + " */");
    whole("");
    // Record 12, stub S and function f give _12_S_f, and so names like _ix_12_S_f. The stub name
    // and number keep these apart from another stub's names for the same function.
    const std::string p = "_" + std::to_string(n) + "_" + stub_name + "_" + name;
    stub_line_c("#define _fn" + p + " " + std::to_string(n));
    const std::string macro = stub_name + "_" + name;
    stub_line_c("#ifndef " + macro);
    const std::string define = "#define " + macro + " " + std::to_string(n);
    stub_line_c(define);
    // The analyser receives the definition without its #ifndef guard, so that script expressions
    // can use the macro too.
    stub_prepro_analyse_c(define.c_str(), decl_c_table(), "", stub_name.c_str(), 0, 0);
    stub_line_c("#endif");
    const int32_t has_inputs = stub_declare_parameters_c(entry);
    // The call capacity is the block's tail, kept in the slots' records;
    // the STUB statements count their calls against it.
    stub_param_add(stub_name.c_str(), name.c_str(), tail.c_str(), has_inputs, nullptr, p.c_str(), 0);
    // Has to come before describe, which copies the selector counts out of the parameter entries.
    stub_selector_counts_c(entry);
    function f = describe(entry, stub_name, tail);
    // Set here because describe does not know the record number; both writers below build their
    // names from it.
    f.p = p;
    whole("");
    write_declarations(f);
    whole("");
    stub_line_c("#pragma orlim xvo_stub");
    function_body(f);
    rename_list_append(name.c_str());
    // The number just before the next free one is that of the last record written, which is the
    // 'M' record from function_body unless checks are suppressed.
    stub_checkin_write_c(entry, p, tdc_record_number() - 1);
}
