// Stub code generation, C++ form. The block's declarations are analysed
// with the analyser recording them; data declarations are written back,
// every function declared in the block gets a stub definition, its arrays
// and its environment, and a stub-parameter record through which the STUB
// statements find it. A stubbed function's defining file becomes "@", so
// that no function is stubbed twice.
#include "stubs_cpp.h"

#include "analysis_state.h"
#include "decl_analysis.h"
#include "decl_iface.h"
#include "decl_model.h"
#include "decl_services.h"
#include "expr_lex.h"
#include "expr_tree.h"
#include "generation.h"
#include "messages.h"
#include "named_items.h"
#include "operand.h"
#include "output.h"
#include "pint.h"
#include "statements.h"
#include "stub_block_types.h"
#include "stub_params.h"
#include "sysio.h"
#include "textutil.h"
#include "trace_records.h"
#include "type_analysis.h"
#include "ut_library.h"

#include <cctype>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

bool text_equal(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

constexpr const char *STUBBED_MARK = "@";
// Depth past which nested classes and member types are not followed.
constexpr int32_t STUB_NESTING_LIMIT = 256;

bool english() { return language_index == 2; }
const char *others_word() { return english() ? "others" : "autres"; }

const type_node *look_through(const type_node *type, bool references)
{
    for (int32_t guard = 0; type && guard < 100000; ++guard) {
        if (type->kind == TYPE_TYPEDEF) {
            const typedef_payload *p = CPP_typedef_of(type);
            type = p ? p->aliased : nullptr;
        } else if (type->kind == TYPE_QUALIFIED) {
            const qual_payload *p = CPP_qual_of(type);
            type = p ? p->type : nullptr;
        } else if (references && type->kind == TYPE_REFERENCE) {
            const ref_payload *p = CPP_ref_of(type);
            type = p ? p->referenced : nullptr;
        } else {
            break;
        }
    }
    return type;
}

uint32_t kind_of(const type_node *type, bool references = false)
{
    const type_node *t = look_through(type, references);
    return t ? t->kind : TYPE_VOID;
}

// The three print parts of a type.
struct printed {
    std::string prefix, middle, suffix;
};

printed print_of(const type_node *type)
{
    printed p;
    if (type)
        CPP_print_decl(const_cast<type_node *>(type), p.prefix, p.middle, p.suffix, 0, "", 1, 0, PRINT_PLAIN,
                       nullptr);
    return p;
}

type_node *pointer_to(type_node *type)
{
    return CPP_make_type(TYPE_POINTER, CPP_make_ptr_payload(type, nullptr), 0, nullptr);
}

// The element type of a parameter's arrays: a reference stands for the
// referenced type, and qualifiers at the outer level are dropped so that
// the slots can be assigned.
type_node *stub_type_copy(type_node *declared)
{
    type_node *t = declared;
    for (int32_t guard = 0; t && guard < 100000; ++guard) {
        if (t->kind == TYPE_REFERENCE) {
            const ref_payload *p = CPP_ref_of(t);
            t = p ? p->referenced : nullptr;
        } else if (t->kind == TYPE_QUALIFIED) {
            const qual_payload *p = CPP_qual_of(t);
            t = p ? p->type : nullptr;
        } else {
            break;
        }
    }
    return t;
}

// The parameter's type in the stub's signature; none for a kind that has none.
// A reference stays a reference (the value is copied through it), and a
// structure or union taken by value stays one (copied in): the stub must
// be the very function its callers are compiled against. A value an out
// or inout parameter hands back goes through a pointer.
type_node *stub_parameter_type(type_node *declared, int32_t mode)
{
    const type_node *behind = look_through(declared, false);
    if (!behind)
        return nullptr;
    switch (behind->kind) {
    case TYPE_REFERENCE:
        return declared;
    case TYPE_BASE: case TYPE_FLOAT: case TYPE_POINTER: case TYPE_ENUM: case TYPE_FUNCTION: case TYPE_VOID:
    case TYPE_CLASS: case TYPE_UNION:
        return mode == STUB_MODE_OUT || mode == STUB_MODE_INOUT ? pointer_to(declared) : declared;
    case TYPE_ARRAY:
        if (CPP_is_char_string(behind)) {
            const array_payload *a = CPP_array_of(behind);
            return a && a->element ? pointer_to(a->element) : nullptr;
        }
        return declared;
    default:
        return nullptr;
    }
}

int32_t compared_types(const type_node *a, const type_node *b);
bool same_parameter_type(const type_node *a, const type_node *b);
std::vector<const param_cell *> parameter_cells(const signature_rec *signature);

// What the generator knows of one parameter of a stubbed function.
struct stub_parameter {
    std::string name;
    int32_t mode = STUB_MODE_IN;
    type_node *declared = nullptr;
    type_node *signature = nullptr;
    type_node *element = nullptr;
    bool in = false, out = false;
    bool ellipsis = false, void_only = false;
};

int32_t mode_of_word(int32_t word)
{
    switch (word) {
    case 2: case 3: return STUB_MODE_OUT;
    case 4: case 5: return STUB_MODE_INOUT;
    case 6: case 7: return STUB_MODE_NO;
    default: return STUB_MODE_IN;
    }
}

// Takes the no-check words (_nocheck, _NOCHECK) out of a parameter's type:
// the analyser reads them as qualifiers, but its mode lookup knows only the
// eight mode words, and the generated signature must not carry them.
void nocheck_words_remove(type_node *type)
{
    for (int32_t guard = 0; type && guard < 100000; ++guard) {
        if (type->next_spec)
            nocheck_words_remove(type->next_spec);
        if (type->kind == TYPE_QUALIFIED) {
            qual_payload *q = CPP_qual_of(type);
            for (int i = 8; i < 10 && q && q->name; ++i)
                if (CPP_param_mode_words[i] && std::strcmp(q->name, CPP_param_mode_words[i]) == 0)
                    q->name = nullptr;
            type = q ? q->type : nullptr;
        } else if (type->kind == TYPE_POINTER) {
            type = type->payload ? CPP_ptr_of(type)->pointee : nullptr;
        } else if (type->kind == TYPE_ARRAY) {
            type = type->payload ? CPP_array_of(type)->element : nullptr;
        } else if (type->kind == TYPE_REFERENCE) {
            type = type->payload ? CPP_ref_of(type)->referenced : nullptr;
        } else {
            break;
        }
    }
}

// The mode word of a parameter's type, taken out (8 for none): the
// analyser's lookup, then the qualifiers under one that held a no-check
// word only.
int32_t mode_word_take(type_node *type)
{
    const int32_t found = CPP_param_mode(type, 1);
    if (found != 8)
        return found;
    for (int32_t guard = 0; type && type->kind == TYPE_QUALIFIED && guard < 100000; ++guard) {
        qual_payload *q = CPP_qual_of(type);
        if (!q)
            break;
        for (int i = 0; i < 8 && q->name; ++i)
            if (CPP_param_mode_words[i] && std::strcmp(q->name, CPP_param_mode_words[i]) == 0) {
                q->name = nullptr;
                return i;
            }
        type = q->type;
    }
    return 8;
}

struct stub_function {
    symbol_rec *symbol = nullptr;
    const type_node *owner_class = nullptr;   // the class whose member it is
    std::string qualified, identifier, prefix;
    int32_t overload = 0;
    std::vector<stub_parameter> parameters;
    bool ret = false;
    // The modes that the parameters of an earlier declaration held before
    // this one recorded its own, so that a function left unstubbed gives
    // them back.
    std::vector<std::pair<param_cell *, uint8_t>> earlier_modes;
    // Declared outside the block with as many parameters, by no
    // declaration the stub's parameters meet: its stub would be another
    // function.
    bool unmatched = false;
    // The declarations the block recorded.
    const std::unordered_set<const symbol_rec *> *in_block = nullptr;
};

struct stub_context {
    std::string stub_name;
    std::string tail;
    atom stub_file = nullptr;
    std::unordered_set<const symbol_rec *> recorded;   // the block's declarations
};

void write(const std::string &line) { out_write_line(line); }

// The analyses and the preprocessor move the message position; the END
// DEFINE line's file and line come back.
void restore_position(int32_t line)
{
    const ut_library &lib = ut_lib();
    set_current_file(lib.input.frame ? lib.input.frame->path.c_str() : lib.input.path.c_str());
    set_current_line(line);
}


void declare_text(const std::string &text) { decl_analyse_declaration(text.c_str(), ""); }

bool mode_word(const std::string &word)
{
    for (int i = 0; i < 10; ++i)
        if (CPP_param_mode_words[i] && word == CPP_param_mode_words[i])
            return true;
    return false;
}

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The block's code with a mode word written after the '&' of a reference
// (int & _inout v) put before it (int _inout & v): the analyser reads the
// mode words as type qualifiers, which stand before a reference's '&' only.
// Literals and comments are copied as they are.
std::string mode_words_before_references(const std::string &code)
{
    std::string out;
    out.reserve(code.size());
    const size_t n = code.size();
    size_t i = 0;
    while (i < n) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < n && code[j] != c && code[j] != '\n')
                j += code[j] == '\\' && j + 1 < n ? 2 : 1;
            j = j < n && code[j] == c ? j + 1 : j;
            out.append(code, i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && (code[i + 1] == '/' || code[i + 1] == '*')) {
            const bool line = code[i + 1] == '/';
            size_t j = code.find(line ? "\n" : "*/", i + 2);
            j = j == std::string::npos ? n : line ? j : j + 2;
            out.append(code, i, j - i);
            i = j;
        } else if (c == '&') {
            size_t after = i;
            while (after < n && code[after] == '&')
                ++after;
            std::string words;
            size_t j = after;
            for (;;) {
                size_t k = j;
                while (k < n && (code[k] == ' ' || code[k] == '\t'))
                    ++k;
                size_t end = k;
                while (end < n && identifier_char(code[end]))
                    ++end;
                if (end == k || !mode_word(code.substr(k, end - k)))
                    break;
                words += code.substr(k, end - k) + " ";
                j = end;
            }
            out += words;
            out.append(code, i, after - i);
            i = j;
        } else if (identifier_char(c)) {
            size_t j = i;
            while (j < n && identifier_char(code[j]))
                ++j;
            out.append(code, i, j - i);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// slot_array: the variable is the array of a parameter's values, whose elements
// hold what the calls pass or hand back.
void var_statement(const std::string &variable, const type_node *type, int32_t silent, bool slot_array = false,
                   bool of_slots = false)
{
    // The initial values belong to the stub's environment: without an open
    // environment block (a build that does not compile environments) the
    // VAR statement would generate code outside any element.
    if (!ut_lib().block.in_environment)
        return;
    std::string value;
    int32_t array = 0, structure = 0;
    if (!stub_default_value(type, value, array, structure, 1))
        return;
    // The slots of a return value or a parameter are an array of the type:
    // a structure's value is the one of every slot.
    // So is a pointer's NIL: the slots' array is given it as a whole.
    if (of_slots && (structure || (kind_of(type) == TYPE_POINTER && !CPP_is_char_string(type)))) {
        value = std::string("{ ") + others_word() + " => " + value + " }";
        array = 1;
        structure = 0;
    }
    // A character pointer of a parameter's array points nowhere until a call
    // stores one: a string value would be copied through it and compared
    // through it, so such an array gets no initial value statement.
    if (slot_array && kind_of(type) == TYPE_POINTER && CPP_is_char_string(type))
        return;
    const std::string text = variable + ", init = " + value + ", va = init";
    gene_var(text.c_str(), 6, library_target_dialect(), "", array, structure, silent);
}

// A parameter list of the lone unnamed parameter void.
bool void_only_list(const param_cell *first)
{
    return first && !first->next && (!first->symbol || !first->symbol->name) && first->symbol &&
           first->symbol->type && first->symbol->type->kind != TYPE_ELLIPSIS &&
           kind_of(first->symbol->type) == TYPE_VOID;
}

// The parameter list of another declaration of the function: for a member,
// the method the class holds when it is another symbol; else the type the
// function had when it was declared before the block.
signature_rec *earlier_signature(const stub_function &f)
{
    type_node *earlier = nullptr;
    if (f.owner_class && f.symbol->name) {
        class_qualifier q{1, const_cast<type_node *>(f.owner_class)};
        if (symbol_rec *found = CPP_find_method(f.symbol->name, decl_symbol_table(), f.symbol->type, &q, 1);
            found && found != f.symbol)
            earlier = found->type;
    }
    if (!earlier)
        earlier = CPP_recorded_earlier_type(f.symbol);
    func_payload *function = earlier && earlier->kind == TYPE_FUNCTION ? CPP_func_of(earlier) : nullptr;
    return function ? function->signature : nullptr;
}

// Matches the new parameters by position with those of the earlier
// declaration: each takes a copy of the earlier parameter's type (the type
// the function is really declared with), and the earlier parameter records
// the mode. A lone void counts as no parameter on either side.
void match_earlier_parameters(stub_function &f, signature_rec *earlier, signature_rec *signature)
{
    param_cell *old = void_only_list(earlier->first_param) ? nullptr : earlier->first_param;
    param_cell *cell = signature->first_param;
    size_t index = 0;
    if (!cell && old == nullptr && earlier->first_param) {
        // The earlier (void) stands for the new empty list.
        symbol_rec *made = CPP_make_symbol(nullptr, earlier->first_param->symbol->type, 0, nullptr,
                                           earlier->first_param->symbol->file);
        param_cell *fresh = CPP_make_member_entry(made, nullptr, nullptr);
        fresh->flag = uint8_t(STUB_MODE_NO);
        signature->first_param = signature->last_param = fresh;
        signature->param_count = 1;
        stub_parameter p;
        p.declared = p.signature = made->type;
        p.name = stub_parameter_name(nullptr, 1);
        p.mode = STUB_MODE_NO;
        p.void_only = true;
        f.parameters.push_back(p);
        return;
    }
    if (cell && f.parameters.size() == 1 && f.parameters[0].void_only)
        cell = nullptr;
    for (; cell && index < f.parameters.size(); cell = cell->next, ++index) {
        stub_parameter &p = f.parameters[index];
        if (!old) {
            emit_warning_c("PARINCDEC", p.name.c_str());
            continue;
        }
        if (old->symbol && old->symbol->type && cell->symbol) {
            type_node *copy = CPP_copy_type(nullptr, old->symbol->type, decl_symbol_table(), 0, nullptr, nullptr);
            cell->symbol->type = copy;
            p.signature = copy;
        }
        f.earlier_modes.emplace_back(old, old->flag);
        old->flag = uint8_t(p.mode);
        old = old->next;
    }
    if (old)
        emit_warning_c("LISPARINC", f.qualified.c_str());
}

// Two types that make the same parameter, their outer typedef names and
// qualifiers left out.
bool same_bare_type(const type_node *a, const type_node *b)
{
    a = look_through(a, false);
    b = look_through(b, false);
    return a && b && same_parameter_type(a, b);
}

// Whether an earlier declaration's parameter type is the one the stub's
// parameter stands for: its signature type itself, or the declared value
// taken by reference (a reference to const for an input only), or a
// structure or union of an input taken through a pointer to it.
bool parameter_meets(const type_node *earlier, const stub_parameter &p)
{
    if (!earlier)
        return false;
    if (p.ellipsis || earlier->kind == TYPE_ELLIPSIS)
        return p.ellipsis && earlier->kind == TYPE_ELLIPSIS;
    if (same_bare_type(earlier, p.signature))
        return true;
    const type_node *e = look_through(earlier, false);
    const type_node *declared = look_through(p.declared, false);
    if (p.mode == STUB_MODE_NO || !e || !e->payload || !declared || declared->kind == TYPE_REFERENCE)
        return false;
    if (e->kind == TYPE_REFERENCE) {
        const type_node *referenced = CPP_ref_of(e)->referenced;
        return same_bare_type(referenced, p.declared) && (!p.out || !CPP_is_const(referenced));
    }
    if (e->kind == TYPE_POINTER && !p.out && (declared->kind == TYPE_CLASS || declared->kind == TYPE_UNION))
        return same_bare_type(CPP_ptr_of(e)->pointee, p.declared);
    return false;
}

// A declaration of the function made outside the stub blocks (the
// program's headers) whose parameters the stub's parameters meet one by
// one, when the analyser did not take the block's declaration for it (the
// mode words make the types differ). unmatched tells that the name has
// such declarations with as many parameters and none of them is met. The
// functions of this block and those stubbed by earlier ones are overloads
// the blocks declare themselves.
signature_rec *declaration_met(const stub_function &f, bool &unmatched)
{
    unmatched = false;
    const symbol_rec *own = f.symbol;
    decl_bucket *buckets = own->name ? CPP_region(decl_symbol_table(), REGION_ORDINARY) : nullptr;
    if (!buckets)
        return nullptr;
    std::vector<const stub_parameter *> mine;
    for (const stub_parameter &p : f.parameters)
        if (!p.void_only)
            mine.push_back(&p);
    for (decl_entry *e = buckets[CPP_name_bucket(own->name)].head; e; e = e->next) {
        symbol_rec *other = e->symbol;
        if (!other || other == own || !text_equal(other->name, own->name) || !other->type ||
            other->type->kind != TYPE_FUNCTION || other->file == own->file ||
            text_equal(other->file, STUBBED_MARK) || (f.in_block && f.in_block->count(other)) ||
            other->owner.in_class != own->owner.in_class || other->owner.scope_type != own->owner.scope_type)
            continue;
        func_payload *function = CPP_func_of(other->type);
        signature_rec *signature = function ? function->signature : nullptr;
        if (!signature)
            continue;
        const std::vector<const param_cell *> cells = parameter_cells(signature);
        if (cells.size() != mine.size())
            continue;
        bool met = true;
        for (size_t i = 0; i < cells.size() && met; ++i)
            met = cells[i]->symbol && parameter_meets(cells[i]->symbol->type, *mine[i]);
        if (met) {
            unmatched = false;
            return signature;
        }
        unmatched = true;
    }
    return nullptr;
}

// Reads and removes the mode words of the parameters, and works out their
// signature types and arrays. The function type keeps the new parameter
// list with the mode of each parameter.
void stub_declare_parameters(stub_function &f)
{
    func_payload *function = CPP_func_of(f.symbol->type);
    signature_rec *signature = function ? function->signature : nullptr;
    if (!signature)
        return;
    // Looked up while the new list still carries its mode words, which the
    // comparison of the two lists reads.
    signature_rec *earlier = earlier_signature(f);
    if (earlier == signature)
        earlier = nullptr;
    int32_t position = 0;
    param_cell *first = nullptr, *last = nullptr;
    uint32_t count = 0;
    for (param_cell *cell = signature->first_param; cell; cell = cell->next) {
        ++position;
        symbol_rec *old = cell->symbol;
        stub_parameter p;
        p.declared = old ? old->type : nullptr;
        p.name = stub_parameter_name(old, position);
        const uint32_t kind = p.declared ? p.declared->kind : TYPE_VOID;
        if (kind == TYPE_ELLIPSIS) {
            p.ellipsis = true;
            p.mode = STUB_MODE_NO;
        } else if (kind_of(p.declared) == TYPE_VOID && !cell->next && position == 1 &&
                   (!old || !old->name)) {
            p.void_only = true;
            p.mode = STUB_MODE_NO;
        } else {
            nocheck_words_remove(p.declared);
            p.mode = mode_of_word(mode_word_take(p.declared));
        }
        if (!p.ellipsis && !p.void_only) {
            p.signature = p.mode == STUB_MODE_NO ? p.declared : stub_parameter_type(p.declared, p.mode);
            p.element = stub_type_copy(p.declared);
            p.in = p.mode == STUB_MODE_IN || p.mode == STUB_MODE_INOUT;
            p.out = p.mode == STUB_MODE_OUT || p.mode == STUB_MODE_INOUT;
            if (!p.element || kind_of(p.element, true) == TYPE_VOID)
                p.in = p.out = false;
        } else {
            p.signature = p.declared;
        }
        atom made_name = p.void_only ? nullptr : old && old->name ? old->name : atom_intern(p.name.c_str());
        symbol_rec *made = CPP_make_symbol(made_name, p.signature, 0, nullptr, old ? old->file : nullptr);
        // The default value moves to the new parameter, which the STUB
        // statements read.
        if (old) {
            made->init = old->init;
            old->init = nullptr;
        }
        param_cell *fresh = CPP_make_member_entry(made, nullptr, last);
        fresh->flag = uint8_t(p.mode);
        if (last)
            last->next = fresh;
        else
            first = fresh;
        last = fresh;
        ++count;
        f.parameters.push_back(p);
    }
    signature->first_param = first;
    signature->last_param = last;
    signature->param_count = count;
    if (!earlier && !f.owner_class)
        earlier = declaration_met(f, f.unmatched);
    if (earlier)
        match_earlier_parameters(f, earlier, signature);
}

const type_node *return_type(const symbol_rec *function)
{
    const func_payload *f = CPP_func_of(function->type);
    return f ? f->result : nullptr;
}

std::string array_declaration(const type_node *element, const std::string &name, const std::string &tail)
{
    const printed p = print_of(element);
    return p.prefix + " " + p.middle + name + "[" + tail + "]" + p.suffix + ";";
}

void stub_environment(stub_function &f, const stub_context &c)
{
    const std::string environment = "_CPPMUET_" + f.prefix;
    gene_environnement(environment.c_str());
    const std::string index = f.prefix + "indice";
    const std::string index_line = "int " + index + " = -1;";
    declare_text(index_line);
    write(index_line);
    type_node *int_type = decl_type_of_type_text("int");
    var_statement(index, int_type, 0);
    if (f.ret) {
        // The slots hold the values returned: a reference returned binds to
        // its slot, and a const return type leaves the slots assignable.
        const type_node *declared = return_type(f.symbol);
        const type_node *result = declared ? stub_type_copy(const_cast<type_node *>(declared)) : nullptr;
        std::string line;
        if (result && kind_of(result) == TYPE_POINTER && CPP_is_char_string(result)) {
            line = "char " + f.prefix + "ret[" + c.tail + "][XVU_STRING_SIZE];";
        } else {
            const printed p = print_of(result);
            line = (result ? p.prefix + p.middle + p.suffix : std::string("int")) + " " + f.prefix + "ret[" +
                   c.tail + "];";
        }
        write(line);
        declare_text(line);
        var_statement(f.prefix + "ret", result ? result : int_type, 1, false, true);
    }
    for (const stub_parameter &p : f.parameters) {
        if (p.in) {
            const std::string name = f.prefix + p.name + "_in";
            const std::string line = array_declaration(p.element, name, c.tail);
            write(line);
            declare_text(line);
            // Silent: a slot the element's statements leave is initialised
            // and not checked. The check of the call count judges the calls
            // beyond those stated, so a check of every free slot in every
            // element would only cost records.
            var_statement(name, p.element, 1, true, true);
        }
        if (p.out) {
            const std::string name = f.prefix + p.name + "_out";
            const std::string line = array_declaration(p.element, name, c.tail);
            write(line);
            declare_text(line);
            var_statement(name, p.element, 1, true, true);
        }
    }
    gene_fenvir();
    ut_lib().block.in_environment = 0;
    gene_utilise(environment.c_str());
}

std::string signature_line(const stub_function &f)
{
    const symbol_rec *s = f.symbol;
    const type_node *result = return_type(s);
    std::string line;
    if (result) {
        const printed p = print_of(result);
        line = p.prefix + " " + p.middle;
    }
    std::string name;
    atom bare = s->name;
    // A constructor of a class template is named after the template.
    if (const type_node *owner = s->owner.scope_type; owner && !result && owner->template_of)
        if (atom template_name = CPP_payload_name(owner->template_of))
            if (text_equal(bare, CPP_payload_name(owner)))
                bare = template_name;
    CPP_qualified_name(name, bare, &s->owner, "::", 1);
    line += name + "(";
    bool first = true;
    for (const stub_parameter &p : f.parameters) {
        if (!first)
            line += ", ";
        first = false;
        if (p.ellipsis) {
            line += " ...";
            continue;
        }
        const printed t = print_of(p.signature);
        if (p.void_only)
            line += t.prefix;
        else
            line += t.prefix + " " + t.middle + p.name + t.suffix;
    }
    line += ")";
    const func_payload *function = CPP_func_of(s->type);
    const signature_rec *signature = function ? function->signature : nullptr;
    if (signature && signature->trailing) {
        const printed q = print_of(signature->trailing);
        const std::string words = str_trimmed(q.prefix + q.middle + q.suffix);
        if (!words.empty())
            line += " " + words;
    }
    if (signature && signature->first_throw) {
        line += " throw(";
        bool first_type = true;
        for (const throw_cell *t = signature->first_throw; t; t = t->next) {
            const printed q = print_of(t->type);
            if (!first_type)
                line += ",";
            first_type = false;
            line += q.prefix + q.middle + q.suffix;
        }
        line += ") ";
    }
    if (signature && signature->first_init) {
        line += ": ";
        bool first_init = true;
        for (const init_cell *i = signature->first_init; i; i = i->next) {
            if (!first_init)
                line += ", ";
            first_init = false;
            line += std::string(i->name ? i->name : "") + "(";
            bool first_arg = true;
            for (const param_cell *a = i->first_arg; a; a = a->next) {
                if (!first_arg)
                    line += ", ";
                first_arg = false;
                if (a->symbol && a->symbol->name)
                    line += a->symbol->name;
            }
            line += ")";
        }
    }
    return line;
}

// Whether the signature passes the parameter's value through a pointer to
// it (a value an out or inout parameter hands back, or a structure an
// earlier declaration takes by address): the copies then read and write
// *name. A reference passes the value itself.
bool through_pointer(const stub_parameter &p)
{
    const type_node *signature = look_through(p.signature, false);
    if (!signature || signature->kind != TYPE_POINTER || !signature->payload)
        return false;
    const type_node *pointee = look_through(CPP_ptr_of(signature)->pointee, false);
    const type_node *element = look_through(p.element, false);
    return pointee && element && compared_types(pointee, element) == 0;
}

void stub_copy_parameters(const stub_function &f, bool in_range, const std::string &tail, bool input)
{
    const std::string slot = in_range ? f.prefix + "indice" : tail + "-1";
    for (const stub_parameter &p : f.parameters) {
        if (input ? !p.in : !p.out)
            continue;
        const std::string array = f.prefix + p.name + (input ? "_in" : "_out");
        const type_node *element = look_through(p.element, true);
        const uint32_t kind = element ? element->kind : TYPE_VOID;
        std::string line = "      ";
        switch (kind) {
        case TYPE_BASE: case TYPE_FLOAT: case TYPE_ENUM: case TYPE_UNION: case TYPE_FUNCTION: case TYPE_VOID:
        case TYPE_CLASS:
            if (input)
                line += array + "[" + slot + (through_pointer(p) ? "] = *" : "] = ") + p.name + ";";
            else
                line += (through_pointer(p) ? "*" : "") + p.name + " = " + array + "[" + slot + "];";
            break;
        case TYPE_POINTER:
            if (input)
                line += array + "[" + slot + (through_pointer(p) ? "] = *" : "] = ") + p.name + ";";
            else
                line += (through_pointer(p) ? "*" : "") + p.name + " = " + array + "[" + slot + "];";
            break;
        case TYPE_ARRAY:
            if (CPP_is_char_string(element)) {
                if (input)
                    line += "orlim_run.INI_STR_CPP(" + array + "[" + slot + "], (int)0, (int)0, " + p.name + ");";
                else
                    line += "orlim_run.INI_STR_CPP(" + p.name + ", (int)0, (int)0, " + array + "[" + slot + "]);";
            } else {
                array_payload *a = CPP_array_of(const_cast<type_node *>(element));
                if (a && !a->dimension)
                    a->dimension = atom_intern("1");
                const std::string size = a && a->dimension ? a->dimension : "1";
                if (input)
                    line += "{for(int i=0; i<" + size + "; i++) " + array + "[" + slot + "][i] = " + p.name + "[i];}";
                else
                    line += "{for(int i=0; i<" + size + "; i++) " + p.name + "[i] = " + array + "[" + slot + "][i];}";
            }
            break;
        default:
            continue;
        }
        write(line);
    }
}

// Whether the signature lets the stub hand a value back to the caller:
// through a reference, a pointer to the value, or the elements of an
// array, none of them const.
bool hands_back(const stub_parameter &p)
{
    const type_node *signature = look_through(p.signature, false);
    if (!signature || !signature->payload)
        return false;
    const type_node *target = nullptr;
    if (signature->kind == TYPE_REFERENCE)
        target = CPP_ref_of(signature)->referenced;
    else if (signature->kind == TYPE_POINTER && (through_pointer(p) || kind_of(p.element) == TYPE_ARRAY))
        target = CPP_ptr_of(signature)->pointee;
    else if (signature->kind == TYPE_ARRAY)
        target = CPP_array_of(signature)->element;
    return target && !CPP_is_const(target);
}

// The printed type of the return value or of a parameter, taken by value
// or as the element of its arrays, that is a structure or union only
// declared; empty when there is none.
std::string incomplete_type_of(const stub_function &f)
{
    std::vector<const type_node *> types;
    if (f.ret)
        types.push_back(return_type(f.symbol));
    for (const stub_parameter &p : f.parameters) {
        if (p.ellipsis || p.void_only)
            continue;
        if (kind_of(p.signature) != TYPE_POINTER && kind_of(p.signature) != TYPE_REFERENCE)
            types.push_back(p.signature);
        if (p.in || p.out)
            types.push_back(p.element);
    }
    for (const type_node *type : types)
        if (type && CPP_is_incomplete_object(type)) {
            // The structure itself, also where an array of it is declared.
            type = look_through(type, true);
            for (int32_t depth = 0; type && type->kind == TYPE_ARRAY && type->payload && depth < STUB_NESTING_LIMIT;
                 ++depth)
                type = look_through(CPP_array_of(type)->element, true);
            const printed t = print_of(type);
            return str_trimmed(t.prefix + t.middle + t.suffix);
        }
    return "";
}

// The capacity as a bound of the int call index: a size (an unsigned
// sizeof or alignof as written) converted, so that the comparison is one
// of ints (-Wsign-compare).
std::string index_bound(const std::string &tail)
{
    if (tail.find("sizeof") != std::string::npos || tail.find("alignof") != std::string::npos)
        return "(int)(" + tail + ")";
    return tail;
}

void copy_block(const stub_function &f, const std::string &tail, bool input)
{
    write("  if (" + f.prefix + "indice<" + index_bound(tail) + ")");
    write("    {");
    stub_copy_parameters(f, true, tail, input);
    write("    }");
    write("  else");
    write("    {");
    stub_copy_parameters(f, false, tail, input);
    write("    }");
}

void stub_function_body(stub_function &f, const stub_context &c)
{
    const std::string line = signature_line(f);
    write(line);
    rename_list_append(line.c_str());
    declare_text(line + "\n{}");
    const std::string index = f.prefix + "indice";
    write("{");
    write("  if (" + index + " >= 0)");
    write("    {");
    const int32_t record = tdc_record_number();
    tdc_write_numbered('M', c.stub_name + " " + f.qualified);
    tdc_write_record("M0");
    write("  orlim_run.EDV_CHRONO_MUET_CPP(" + std::to_string(record) + ",0," + index + "+1);");
    copy_block(f, c.tail, true);
    const func_payload *function = CPP_func_of(f.symbol->type);
    const signature_rec *signature = function ? function->signature : nullptr;
    if (signature && signature->has_body && signature->body && *signature->body) {
        std::string body;
        strip_line_directives(signature->body, body);
        if (!body.empty())
            write(body);
    }
    copy_block(f, c.tail, false);
    write("  " + index + "++;");
    write("    }");
    if (f.ret) {
        write("  if (" + index + " >= 0)");
        write("    {");
        write("  if (" + index + "-1<" + index_bound(c.tail) + ")");
        write("    {");
        write("      return " + f.prefix + "ret[" + index + " - 1];");
        write("    }");
        write("    }");
        write("  return " + f.prefix + "ret[" + c.tail + "-1];");
    }
    write("}");
}

// The analyser's comparisons grade conversions as they go; nothing here
// reads the grade.
int32_t compared_types(const type_node *a, const type_node *b)
{
    const int32_t grade = conversion_grade;
    const int32_t result = CPP_compare_types(a, b);
    conversion_grade = grade;
    return result;
}

// A parameter type with the qualifiers that only held mode or no-check
// words (emptied when the words were taken out) and the typedef names
// looked through.
const type_node *without_word_qualifiers(const type_node *type)
{
    for (int32_t guard = 0; type && guard < 100000; ++guard) {
        if (type->kind == TYPE_TYPEDEF && type->payload && CPP_typedef_of(type)->aliased)
            type = CPP_typedef_of(type)->aliased;
        else if (type->kind == TYPE_QUALIFIED && type->payload && !CPP_qual_of(type)->name)
            type = CPP_qual_of(type)->type;
        else
            break;
    }
    return type;
}

// Two parameter types that make the same parameter once the emptied
// qualifiers are left out, on pointers and references too.
bool same_parameter_type(const type_node *a, const type_node *b)
{
    for (int32_t depth = 0; depth < STUB_NESTING_LIMIT; ++depth) {
        a = without_word_qualifiers(a);
        b = without_word_qualifiers(b);
        if (!a || !b)
            return a == b;
        if (a->kind != b->kind || !a->payload || !b->payload)
            break;
        if (a->kind == TYPE_POINTER) {
            a = CPP_ptr_of(a)->pointee;
            b = CPP_ptr_of(b)->pointee;
        } else if (a->kind == TYPE_REFERENCE) {
            a = CPP_ref_of(a)->referenced;
            b = CPP_ref_of(b)->referenced;
        } else {
            break;
        }
    }
    return compared_types(a, b) == 0;
}

// The parameters of a signature, a lone void standing for none.
std::vector<const param_cell *> parameter_cells(const signature_rec *signature)
{
    std::vector<const param_cell *> cells;
    if (void_only_list(signature->first_param))
        return cells;
    for (const param_cell *cell = signature->first_param; cell; cell = cell->next)
        cells.push_back(cell);
    return cells;
}

// Two function types that one definition would stand for: the same
// parameter types in order and the same cv-qualification.
bool same_signature(const type_node *a, const type_node *b)
{
    const func_payload *fa = CPP_func_of(a), *fb = CPP_func_of(b);
    const signature_rec *sa = fa ? fa->signature : nullptr, *sb = fb ? fb->signature : nullptr;
    if (!sa || !sb)
        return false;
    if (!sa->trailing != !sb->trailing || (sa->trailing && compared_types(sa->trailing, sb->trailing) != 0))
        return false;
    const std::vector<const param_cell *> pa = parameter_cells(sa), pb = parameter_cells(sb);
    if (pa.size() != pb.size())
        return false;
    for (size_t i = 0; i < pa.size(); ++i) {
        const type_node *ta = pa[i]->symbol ? pa[i]->symbol->type : nullptr;
        const type_node *tb = pb[i]->symbol ? pb[i]->symbol->type : nullptr;
        if (!ta || !tb || !same_parameter_type(ta, tb))
            return false;
    }
    return true;
}

// The stub already written for this function, by this block or an earlier
// one: a registered function of the same qualified name whose parameters
// have the same types once the stub's are settled (the return type does
// not tell two functions apart). A second definition of it would not
// compile; an overload (other parameter types) is another function.
const stub_param *stubbed_already(const stub_function &f)
{
    const auto &by_function = ut_lib().stubs.by_function;
    const auto named = by_function.find(f.qualified);
    if (named == by_function.end())
        return nullptr;
    for (const stub_param *r : named->second) {
        if (!r->function_type)
            continue;
        if (r->function_type == f.symbol->type || same_signature(r->function_type, f.symbol->type))
            return r;
    }
    return nullptr;
}

void stub_function_generate(symbol_rec *symbol, const stub_context &c, const type_node *owner_class)
{
    if (!symbol || !symbol->type || symbol->type->kind != TYPE_FUNCTION)
        return;
    stub_function f;
    f.symbol = symbol;
    f.owner_class = owner_class;
    f.in_block = &c.recorded;
    CPP_qualified_name(f.qualified, symbol->name, &symbol->owner, "::", 1);
    if (f.qualified == "__orlim_var") {
        write("");
        return;
    }
    while (stub_param_find(c.stub_name.c_str(), f.qualified.c_str(), f.overload))
        ++f.overload;
    CPP_qualified_name(f.identifier, symbol->name, &symbol->owner, "_", 0);
    f.prefix = stub_prefix(c.stub_name.c_str(), f.identifier.c_str(), f.overload);
    f.ret = stub_returns_value(symbol) != 0;
    stub_declare_parameters(f);
    const auto refuse = [&f, symbol](const char *code, const std::string &argument) {
        for (auto it = f.earlier_modes.rbegin(); it != f.earlier_modes.rend(); ++it)
            it->first->flag = it->second;
        emit_error_c(code, argument.c_str());
        symbol->file = atom_intern(STUBBED_MARK);
    };
    // A function stubbed twice (by two blocks, or declared twice in one
    // block with parameters that differ only by their mode words) keeps
    // its first stub; the second is refused and writes nothing.
    if (stubbed_already(f))
        return refuse("REDEFSYMB", f.qualified);
    // A stub of another signature than the declared function's would leave
    // that function undefined; so would one that cannot hand an out value
    // back through the declared parameter.
    bool matches = !f.unmatched;
    for (const stub_parameter &p : f.parameters)
        matches = matches && (!p.out || hands_back(p));
    if (!matches)
        return refuse("LISPARINC", f.qualified);
    // Neither the definition nor the arrays of the stub can be written with
    // a structure or union that is only declared.
    const std::string incomplete = incomplete_type_of(f);
    if (!incomplete.empty())
        return refuse("MUETINCOM", f.qualified + " (" + incomplete + ")");
    write("");
    write("/* simulation: " + f.qualified + " */");
    write("");
    stub_environment(f, c);
    write("");
    stub_function_body(f, c);
    const int32_t line = get_current_line();
    stub_param_add(c.stub_name.c_str(), f.qualified.c_str(), c.tail.c_str(), 0, symbol->type,
                   f.identifier.c_str(), f.overload);
    restore_position(line);
    symbol->file = atom_intern(STUBBED_MARK);
}

bool defined_in_stub(const symbol_rec *symbol, const stub_context &c)
{
    return symbol && symbol->file && c.stub_file && text_equal(symbol->file, c.stub_file);
}

// The member functions of a class and of the classes nested in it.
void stub_walk_class(const type_node *type, const stub_context &c)
{
    struct pending {
        const type_node *type;
        int32_t depth;
    };
    std::vector<pending> work{{type, 0}};
    while (!work.empty()) {
        const pending item = work.back();
        work.pop_back();
        const type_node *t = item.type;
        if (!t || (t->kind != TYPE_CLASS && t->kind != TYPE_UNION))
            continue;
        if (item.depth > STUB_NESTING_LIMIT) {
            emit_error_c("EXPNESTED", c.stub_name.c_str());
            continue;
        }
        const type_node *lookup = t;
        if (atom name = CPP_payload_name(t)) {
            class_qualifier q = t->owner;
            if (decl_entry *e = CPP_find_tag(name, decl_symbol_table(), t->kind, &q); e && e->symbol && e->symbol->type)
                lookup = e->symbol->type;
        }
        // The members are those of the type met; its tag's entry serves lookups.
        const member_cell *first = CPP_class_of(t)   ? CPP_class_of(t)->first_member
                                   : CPP_union_of(t) ? CPP_union_of(t)->first_member
                                                     : nullptr;
        std::vector<pending> nested;
        for (const member_cell *m = first; m; m = m->next) {
            symbol_rec *s = m->symbol;
            if (!s || !s->type)
                continue;
            if ((s->type->kind == TYPE_CLASS || s->type->kind == TYPE_UNION) && !s->name) {
                nested.push_back({s->type, item.depth + 1});
                continue;
            }
            if (s->type->kind != TYPE_FUNCTION || !defined_in_stub(s, c))
                continue;
            const bool is_inline = s->storage & STORAGE_INLINE;
            const bool pure_virtual = (s->storage & STORAGE_VIRTUAL) && s->init;
            if (!is_inline && !pure_virtual)
                stub_function_generate(s, c, lookup);
        }
        // Nested classes in their order of declaration.
        for (auto it = nested.rbegin(); it != nested.rend(); ++it)
            work.push_back(*it);
    }
}

void stub_write_data_declarations()
{
    for (symbol_rec *s : CPP_recorded_declarations()) {
        if (!s->name || (s->storage & STORAGE_TYPEDEF) || s->owner.in_class)
            continue;
        if (kind_of(s->type) == TYPE_FUNCTION || !s->type || s->type->kind == TYPE_TEMPLATE)
            continue;
        // A definition written by an earlier block (or earlier in this one)
        // would be a redefinition: it is refused and written once. A
        // declaration (extern) may be repeated.
        if (!(s->storage & STORAGE_EXTERN)) {
            std::string qualified;
            CPP_qualified_name(qualified, s->name, &s->owner, "::", 1);
            if (!ut_lib().stubs.data_names.insert(qualified).second) {
                emit_error_c("REDEFSYMB", qualified.c_str());
                continue;
            }
        }
        std::string line;
        CPP_print_var_decl(s, line, nullptr, PRINT_PLAIN, 0, 1, "", nullptr);
        // A definition keeps its initial value (a const datum needs one).
        if (s->init && !(s->storage & STORAGE_EXTERN)) {
            const size_t end = line.find_last_of(';');
            if (end != std::string::npos) {
                std::string value;
                init_value_text(s->init, value);
                if (!value.empty())
                    line.insert(end, " = " + value);
            }
        }
        write(line);
    }
}

void stub_walk_declarations(const stub_context &c)
{
    // A copy: stubbing declares further names.
    const std::vector<symbol_rec *> records = CPP_recorded_declarations();
    for (symbol_rec *s : records)
        if (!s->owner.in_class || (s->owner.scope_type && CPP_class_of(s->owner.scope_type) &&
                                   CPP_class_of(s->owner.scope_type)->key == 3))
            stub_walk_class(s->type, c);
    for (symbol_rec *s : records)
        if (s->type && s->type->kind == TYPE_FUNCTION && defined_in_stub(s, c))
            stub_function_generate(s, c, nullptr);
}

// The text through the preprocessor, without its line directives.
std::string expanded_tail(const std::string &text)
{
    char *preprocessed = nullptr;
    decl_prepro_text(text.c_str(), 1, nullptr, 0, &preprocessed);
    std::string expanded;
    if (preprocessed) {
        strip_line_directives(preprocessed, expanded);
        mem_free(preprocessed);
    }
    return expanded;
}

// The text with each name of a const integral datum that has an initial
// value replaced by that value in parentheses, a few rounds deep (a
// constant defined by another).
std::string const_data_replaced(const std::string &text)
{
    std::string current = text;
    for (int round = 0; round < 8; ++round) {
        std::string out;
        bool changed = false;
        for (size_t i = 0; i < current.size();) {
            const unsigned char c = static_cast<unsigned char>(current[i]);
            if (!std::isalpha(c) && c != '_') {
                out += current[i++];
                continue;
            }
            size_t end = i;
            while (end < current.size() &&
                   (std::isalnum(static_cast<unsigned char>(current[end])) || current[end] == '_'))
                ++end;
            const std::string name = current.substr(i, end - i);
            i = end;
            const decl_entry *e = CPP_find_symbol(atom_intern(name.c_str()), decl_symbol_table(), nullptr);
            const symbol_rec *symbol = e ? e->symbol : nullptr;
            std::string value;
            if (symbol && symbol->init && symbol->type && CPP_is_const(symbol->type) &&
                kind_of(symbol->type) != TYPE_FUNCTION)
                init_value_text(symbol->init, value);
            if (value.empty()) {
                out += name;
            } else {
                out += "(" + value + ")";
                changed = true;
            }
        }
        current = out;
        if (!changed)
            break;
    }
    return current;
}

std::string capacity_text(const char *tail)
{
    const capacity_analysis analysis{
        .trim = false,
        .analyse = [](const char *text) { return decl_analyse_expr(text, ""); },
        .constant = [](const expr_node *tree) { return type_operand_kind(tree) == INTEGER_CST; },
        .eval = decl_eval_const_expr};
    const std::string text = capacity_text_with(tail, analysis);
    // Any constant expression of the program serves (a macro, a const
    // datum, an operation on them): its value is written, so that the
    // slots' arrays, their checks and the count of calls agree on it.
    std::string expanded = expanded_tail(text);
    // Sizes are the compiler's own: such a text is kept as written.
    if (text == STUB_DEFAULT_TAIL || expanded.find("sizeof") != std::string::npos ||
        expanded.find("alignof") != std::string::npos)
        return text;
    expanded = const_data_replaced(expanded);
    expr_node *tree = str_trimmed(expanded).empty() ? nullptr : decl_analyse_expr(expanded.c_str(), "");
    int32_t value = 0;
    const bool analysed = tree != nullptr;
    const bool constant = tree && analysis.constant(tree);
    if (constant)
        analysis.eval(tree, &value);
    decl_free_expr(&tree);
    if (!constant) {
        // A variable sizes no array of the program: refused.
        if (analysed) {
            emit_error_c("NBAPPCONS", text.c_str());
            return STUB_DEFAULT_TAIL;
        }
        return text;
    }
    if (value < 1) {
        emit_error_c("NBAPPNULL", text.c_str());
        return STUB_DEFAULT_TAIL;
    }
    return std::to_string(value);
}

} // namespace

namespace {

// An operation that binds less tightly than the comparison the slots' count
// is tested with (`_it < capacity`): a comparison, a bitwise or logical
// operation, a conditional.
bool binds_loosely(const expr_node *tree)
{
    if (!tree)
        return false;
    if (tree->kind == EXPR_CONDITIONAL)
        return true;
    if (tree->kind != EXPR_BINARY)
        return false;
    switch (tree->op) {
    case BOP_ADD:
    case BOP_SUB:
    case BOP_MUL:
    case BOP_DIV:
    case BOP_MOD:
    case BOP_SHL:
    case BOP_SHR:
        return false;
    default:
        return true;
    }
}

} // namespace

std::string capacity_text_with(const char *tail, const capacity_analysis &analysis)
{
    const std::string text = str_trimmed(tail ? tail : "");
    if (text.empty())
        return STUB_DEFAULT_TAIL;
    std::string expanded = expanded_tail(text);
    if (analysis.trim)
        expanded = str_trimmed(expanded);
    const int32_t reports = msg_error_count() + msg_warning_count();
    expr_node *tree = expanded.empty() ? nullptr : analysis.analyse(expanded.c_str());
    bool refused = false;
    // A tail the analyser read only in part (it reported on it) is none
    // either.
    const bool no_constant = analysis.integer_constant &&
                             (!tree || msg_error_count() + msg_warning_count() != reports ||
                              !analysis.integer_constant(tree));
    if (tree && !no_constant && analysis.constant(tree)) {
        int32_t value = 0;
        analysis.eval(tree, &value);
        refused = value < 1;
    }
    const bool loose = analysis.integer_constant && binds_loosely(tree);
    decl_free_expr(&tree);
    if (no_constant) {
        emit_error_c("NBAPPCONS", text.c_str());
        return STUB_DEFAULT_TAIL;
    }
    if (refused) {
        emit_error_c("NBAPPNULL", text.c_str());
        return STUB_DEFAULT_TAIL;
    }
    return loose ? "(" + text + ")" : text;
}

std::string stub_prefix(const char *stub_name, const char *identifier_name, int32_t overload)
{
    std::string prefix = std::string("_") + (stub_name ? stub_name : "") + "_" + (identifier_name ? identifier_name : "") + "_";
    if (overload > 0)
        prefix += std::to_string(overload) + "_";
    return prefix;
}

std::string stub_parameter_name(const symbol_rec *parameter, int32_t position)
{
    if (parameter && parameter->name && *parameter->name)
        return parameter->name;
    return "_" + std::to_string(position);
}

int32_t stub_returns_value(const symbol_rec *function)
{
    if (!function)
        return 0;
    const type_node *result = return_type(function);
    if (result)
        return kind_of(result) == TYPE_VOID ? 0 : 1;
    const type_node *owner = function->owner.scope_type;
    atom class_name = owner ? CPP_payload_name(owner) : nullptr;
    if (class_name && function->name) {
        if (text_equal(function->name, class_name))
            return 0;
        if (function->name[0] == '~' && text_equal(function->name + 1, class_name))
            return 0;
    }
    return 1;
}

namespace {

int32_t default_value(const type_node *type, std::string &text, int32_t &array, int32_t &structure, int32_t drop,
                      int32_t depth)
{
    if (depth > STUB_NESTING_LIMIT) {
        emit_error_c("EXPNESTED", "");
        text += "0";
        return 0;
    }
    if (!type) {
        text += "0";
        return 1;
    }
    switch (type->kind) {
    case TYPE_BASE: case TYPE_VOID:
        text += "0";
        return 1;
    case TYPE_FLOAT:
        text += "0.0";
        return 1;
    case TYPE_POINTER:
        text += CPP_is_char_string(type) ? "\"\"" : "NIL";
        return 1;
    case TYPE_ARRAY: {
        if (CPP_is_char_string(type)) {
            text += "\"\"";
            return 1;
        }
        const array_payload *a = CPP_array_of(type);
        text += std::string("{ ") + others_word() + " => ";
        int32_t inner_array = 0, inner_structure = 0;
        if (a && a->element)
            default_value(a->element, text, inner_array, inner_structure, drop, depth + 1);
        else
            text += "0";
        text += " }";
        array = 1;
        return 1;
    }
    case TYPE_ENUM: {
        const enum_payload *e = CPP_enum_of(type);
        if (!e || !e->first) {
            text += "0";
            return 1;
        }
        std::string name;
        CPP_qualified_name(name, e->first->name, &type->owner, "::", 1);
        text += name;
        return 1;
    }
    case TYPE_UNION: {
        const union_payload *u = CPP_union_of(type);
        const member_cell *m = u ? u->first_member : nullptr;
        while (m && (!m->symbol || !m->symbol->name))
            m = m->next;
        text += "{ ";
        if (m) {
            int32_t a = 0, s = 0;
            text += std::string(m->symbol->name) + " => ";
            default_value(m->symbol->type, text, a, s, drop, depth + 1);
        }
        text += " }";
        return 0;
    }
    case TYPE_TYPEDEF: {
        const typedef_payload *p = CPP_typedef_of(type);
        return default_value(p ? p->aliased : nullptr, text, array, structure, drop, depth + 1);
    }
    case TYPE_QUALIFIED: {
        const qual_payload *p = CPP_qual_of(type);
        return default_value(p ? p->type : nullptr, text, array, structure, drop, depth + 1);
    }
    case TYPE_REFERENCE: {
        const ref_payload *p = CPP_ref_of(type);
        return default_value(p ? p->referenced : nullptr, text, array, structure, drop, depth + 1);
    }
    case TYPE_FUNCTION:
        text += "NIL";
        return 1;
    case TYPE_CLASS: {
        const class_payload *c = CPP_class_of(type);
        text += "{ ";
        bool first = true;
        for (const member_cell *m = c ? c->first_member : nullptr; m; m = m->next) {
            if (!m->symbol || !m->symbol->name || !CPP_member_is_visible(m, 1, int(c->befriends_unit)))
                continue;
            if (CPP_is_const(m->symbol->type))
                continue;
            std::string member = std::string(first ? "" : ", ") + m->symbol->name + " => ";
            int32_t a = 0, s = 0;
            const int32_t kept = default_value(m->symbol->type, member, a, s, drop, depth + 1);
            if (!kept && drop)
                continue;
            text += member;
            first = false;
        }
        text += " }";
        structure = 1;
        return 1;
    }
    case TYPE_TEMPLATE:
        return 1;
    default:
        return 1;
    }
}

} // namespace

int32_t stub_default_value(const type_node *type, std::string &text, int32_t &array, int32_t &structure,
                           int32_t drop)
{
    array = 0;
    structure = 0;
    return default_value(type, text, array, structure, drop, 0);
}

void stub_default_value_chosen(const type_node *type, std::string &text, int32_t &array, int32_t &structure,
                               const char *value_text)
{
    array = 0;
    structure = 0;
    const type_node *behind = type;
    for (int32_t guard = 0; behind && behind->kind == TYPE_TYPEDEF && guard < STUB_NESTING_LIMIT; ++guard) {
        const typedef_payload *p = CPP_typedef_of(behind);
        behind = p ? p->aliased : nullptr;
    }
    if (value_text && *value_text && behind && behind->kind == TYPE_UNION) {
        int32_t member = 0;
        expr_node *tree = decl_analyse_expr(value_text, "");
        if (tree && tree->kind == EXPR_LIST && tree->count >= 1 && tree->elements && tree->elements[0] &&
            tree->elements[0]->kind == EXPR_DESIGNATED) {
            const expr_node *element = tree->elements[0];
            const expr_node *designator = element->a;
            if (designator && designator->kind == EXPR_INT) {
                if (element->b) {
                    std::string bound;
                    decl_expr_image(element->b, bound);
                    emit_warning_c("LISTEINVA", bound.c_str());
                }
                pint_to_int_clamped(member, designator->value);
            } else if (designator && designator->kind == EXPR_NAME && designator->name) {
                member = CPP_field_index(behind, designator->name, 1);
            }
        }
        decl_free_expr(&tree);
        std::string path;
        int32_t counter = 0;
        const member_cell *cell = member > 0 ? CPP_field_path(behind, member, &counter, path, 0) : nullptr;
        if (cell && cell->symbol && cell->symbol->name) {
            int32_t a = 0, s = 0;
            text += std::string("{ ") + cell->symbol->name + " => ";
            stub_default_value(cell->symbol->type, text, a, s, 0);
            text += " }";
            array = 0;
            structure = 1;
            return;
        }
    }
    stub_default_value(type, text, array, structure, 0);
}

void write_definition_comment(const char *stub_name, const char *stub_tail, const char *pending_code,
                              int32_t counter)
{
    (void)counter;   // the running record number is read where each record is written
    stub_context c;
    c.stub_name = stub_name ? stub_name : "";
    const char *stub_word = english() ? "stub" : "muet";
    write(std::string("/* ") + (english() ? "begin" : "debut") + " " + stub_word + " " + c.stub_name + " */");
    if (stub_block_defines_type(c.stub_name.c_str(), pending_code)) {
        write(std::string("/* fin ") + stub_word + " " + c.stub_name + " */");
        return;
    }
    param_modes_declare();
    std::string code;
    strip_line_directives(pending_code ? pending_code : "", code);
    code = mode_words_before_references(code);
    // The analysis reports at the block's own lines under the stub's name.
    const int32_t line = get_current_line();
    CPP_record_declarations_on(c.stub_name.c_str());
    CPP_analyse_text(code.c_str(), decl_symbol_table(), "", c.stub_name.c_str(), pending_code_first_line(),
                     decl_diag_callback, 0, 0);
    CPP_record_declarations_off();
    restore_position(line);
    c.stub_file = atom_intern(c.stub_name.c_str());
    c.recorded.insert(CPP_recorded_declarations().begin(), CPP_recorded_declarations().end());
    stub_write_data_declarations();
    c.tail = capacity_text(stub_tail);
    restore_position(line);
    stub_walk_declarations(c);
    restore_position(line);
    param_modes_undeclare();
    write(std::string("/* fin ") + stub_word + " " + c.stub_name + " */");
    CPP_free_instances();
    current_symbol_table = decl_symbol_table();
    CPP_select_table(decl_symbol_table());
}
