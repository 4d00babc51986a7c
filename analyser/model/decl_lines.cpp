// Declaration lines of generated test code: for one declared symbol, the
// declaration of a variable or function, a variable for a function's result,
// a call with the test's variables as arguments, the creation and deletion
// of a class object through a pointer, or the heading of a stub definition.
#include "analyser_callback.h"
#include "decl_services.h"
#include "model_internal.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Turns one symbol record into a line of text by printing its type as a prefix, a middle and a
// suffix, with the name going between the last two. CPP_print_var_decl overwrites the output with
// the indent and an optional storage word, then CPP_print_decl_line appends the rest according to
// the kind of the type. Function types go on to function_line, which chooses the form of the line
// by the mode. The three strings are borrowed from a pool through lent_parts and go back when the
// borrowing block ends.
struct parts {
    std::string prefix;
    std::string middle;
    std::string suffix;
};

// The parts a print is written to, lent for the time of one line's print and
// given back emptied of text but not of room: printing a table of
// declarations one after another reuses the same few strings instead of
// allocating and regrowing three for each declaration. A few are kept (a
// line's print borrows at most two at once); any others are released.
constexpr size_t KEPT_PARTS = 4;

std::vector<std::unique_ptr<parts>> &free_parts()
{
    // One pool per thread, so borrowing needs no lock; a set goes back to the pool of the thread
    // that runs the destructor.
    thread_local std::vector<std::unique_ptr<parts>> pool;
    return pool;
}

class lent_parts {
public:
    lent_parts()
    {
        std::vector<std::unique_ptr<parts>> &pool = free_parts();
        // Either way the strings start empty, as print_parts requires: a new set is empty, and a
        // returned one was cleared before it was kept.
        if (pool.empty()) {
            held = std::make_unique<parts>();
        } else {
            held = std::move(pool.back());
            pool.pop_back();
        }
    }
    ~lent_parts()
    {
        std::vector<std::unique_ptr<parts>> &pool = free_parts();
        // With KEPT_PARTS sets already in the pool nothing is moved out of held, and the
        // unique_ptr then frees this set.
        if (pool.size() < KEPT_PARTS) {
            held->prefix.clear();
            held->middle.clear();
            held->suffix.clear();
            pool.push_back(std::move(held));
        }
    }
    lent_parts(const lent_parts &) = delete;
    lent_parts &operator=(const lent_parts &) = delete;
    // The reference is good only while this object lives; afterwards the set may be freed or lent
    // to another print.
    parts &get() { return *held; }

private:
    std::unique_ptr<parts> held;
};

// Prints type into the (empty) parts out.
void print_parts(parts &out, type_node *type, int expand, const char *indent, uint32_t mode,
                 const type_node *context)
{
    CPP_print_type_mode(type, out.prefix, out.middle, out.suffix, expand, indent, mode, context);
}

// Whether the parts joined from first to last read as text.
bool joined_equals(const std::string &a, const std::string &b, const std::string &c, const char *text)
{
    const size_t length = std::strlen(text);
    // The length test must come first, as it keeps the later offsets inside text. For "vo", "id"
    // and "" against "void", the lengths add up to 4 and the pieces are compared at offsets 0, 2
    // and 4.
    return a.size() + b.size() + c.size() == length && a.compare(0, a.size(), text, a.size()) == 0 &&
           b.compare(0, b.size(), text + a.size(), b.size()) == 0 &&
           c.compare(0, c.size(), text + a.size() + b.size(), c.size()) == 0;
}

const char *text_or_empty(const char *text)
{
    // Appending a null pointer to a std::string is undefined, so missing text is turned into an
    // empty string here.
    return text ? text : "";
}

// The identifier form of a symbol's name («pt_» names are made of it).
std::string identifier_form(const symbol_rec *symbol)
{
    std::string out;
    CPP_qualified_name(out, symbol->name, nullptr, "_", 0);
    return out;
}

// The class qualification of a member's owner, without its final "::".
std::string class_name_of(const symbol_rec *symbol)
{
    std::string out;
    CPP_qualified_name(out, nullptr, &symbol->owner, "::", 1);
    // The size test keeps size() - 2 from wrapping on an empty qualification. "A::B::" has 6
    // characters, matches at offset 4 and is cut to "A::B".
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "::") == 0)
        out.erase(out.size() - 2);
    return out;
}

bool is_ellipsis(const symbol_rec *symbol)
{
    return symbol && symbol->type && symbol->type->kind == TYPE_ELLIPSIS;
}

// "(", the named parameters (a pointer to an object passed by address),
// ", " between them, ")".
void argument_list(const signature_rec *signature, std::string &out)
{
    out += '(';
    bool first = true;
    // A null signature counts as an empty list, so the result is still "()".
    for (const param_cell *cell = signature ? signature->first_param : nullptr; cell; cell = cell->next) {
        const symbol_rec *symbol = cell->symbol;
        // Skipped before first is touched, so an unnamed parameter or an ellipsis leaves no stray
        // comma.
        if (!symbol || !symbol->name || is_ellipsis(symbol))
            continue;
        if (!first)
            out += ", ";
        first = false;
        const type_node *type = symbol->type;
        const ptr_payload *pointer = CPP_ptr_of(type);
        if (pointer && !CPP_is_char_string(type)) {
            const type_node *pointee = pointer->pointee;
            // If CPP_is_char_string accepts s, the parameters int *p, char *s and void *v give
            // "(&p, s, v)". A pointer whose pointee is null gets the '&' too.
            if (!pointee || (pointee->kind != TYPE_ARRAY && pointee->kind != TYPE_FUNCTION &&
                             pointee->kind != TYPE_VOID))
                out += '&';
        }
        out += symbol->name;
    }
    out += ')';
}

// The parameters of a stub heading, each with its parameter-mode word.
void stub_parameters(const type_node *function, const signature_rec *signature, const char *text,
                     std::string &out)
{
    const type_node *scope = function->owner.scope_type;
    bool first = true;
    for (const param_cell *cell = signature ? signature->first_param : nullptr; cell; cell = cell->next) {
        const symbol_rec *symbol = cell->symbol;
        if (!symbol || !symbol->type)
            continue;
        if (!first)
            out += ", ";
        first = false;
        type_node *type = symbol->type;
        if (type->kind == TYPE_ELLIPSIS) {
            out += " ...";
            continue;
        }
        const ptr_payload *pointer = CPP_ptr_of(type);
        // A pointer to void names no object type, so it is printed as a pointer and marked _in. A
        // null pointee still counts as an object here.
        bool to_object = pointer && !(pointer->pointee && pointer->pointee->kind == TYPE_VOID);
        // Borrowed anew for each parameter, since print_parts needs empty strings and the char
        // case below sets no middle, relying on it being empty.
        lent_parts lent;
        parts &printed = lent.get();
        // A char string becomes an array of fixed size: for a parameter buf the pieces "char" and
        // "[200]" end up around "_inout buf", with the size after the name.
        if (to_object && CPP_is_char_string(type)) {
            printed.prefix = "char";
            printed.suffix = "[200]";
        } else if (to_object) {
            // Prints the pointee instead of the pointer; the word _inout then stands for the level
            // of indirection that was dropped.
            print_parts(printed, pointer->pointee, 0, "", PRINT_STUB, scope);
        } else {
            print_parts(printed, type, 0, "", PRINT_STUB, scope);
        }
        out += printed.prefix;
        if (symbol->name) {
            out += ' ';
            out += printed.middle;
            out += ' ';
            out += to_object ? "_inout" : "_in";
            out += ' ';
            out += symbol->name;
        } else if (signature->param_count > 1) {
            // A lone unnamed parameter, as in f(void), is not reported. Its type is printed either
            // way, without middle or mode word.
            C_CPP_report(3, "NOMPARINC", text_or_empty(text), "", 0);
        }
        out += printed.suffix;
    }
}

// Needs a symbol with a type, which CPP_print_decl_line has checked. PRINT_RESULT and PRINT_CALL
// both build the variable's name from text, so they must be given the same text for the call to
// assign to the declared variable. The argument object is the receiver in PRINT_CALL and the type
// to create in PRINT_NEW.
void function_line(symbol_rec *symbol, std::string &out, const char *text, uint32_t mode, const char *indent,
                   const char *object)
{
    type_node *type = symbol->type;
    func_payload *payload = CPP_func_of(type);
    signature_rec *signature = payload ? payload->signature : nullptr;
    type_node *result = payload ? payload->result : nullptr;
    const type_node *scope = type->owner.scope_type;
    const char *name = text_or_empty(symbol->name);
    switch (mode) {
    case PRINT_RESULT: {
        lent_parts lent;
        parts &r = lent.get();
        print_parts(r, result, 0, indent, PRINT_RESULT, nullptr);
        // A void result has no variable: out stays as it was, and PRINT_CALL leaves out the
        // assignment by a similar test.
        if (joined_equals(r.prefix, r.middle, std::string(), "void"))
            return;
        out += r.prefix;
        out += r.middle;
        out += " ret_";
        out += text_or_empty(text);
        out += r.suffix;
        out += ';';
        break;
    }
    case PRINT_CALL: {
        lent_parts lent;
        parts &r = lent.get();
        print_parts(r, result, 0, indent, PRINT_CALL, scope);
        // With text "f", object "a", name "f" and one int pointer parameter p, a result other than
        // void gives "ret_f = a.f(&p);", and a void one "a.f(&p);".
        if (!joined_equals(r.prefix, r.middle, r.suffix, "void")) {
            out += "ret_";
            out += text_or_empty(text);
            out += " = ";
        }
        if (object && *object) {
            out += object;
            out += '.';
        }
        out += name;
        argument_list(signature, out);
        out += ';';
        break;
    }
    case PRINT_PROTOTYPE: {
        lent_parts lent;
        parts &f = lent.get();
        print_parts(f, type, 0, indent, PRINT_PROTOTYPE, nullptr);
        out += f.prefix;
        out += ' ';
        out += f.middle;
        out += name;
        out += f.suffix;
        // The semicolon is dropped only when all three hold: a body, inline storage and an owner
        // marked in_class. An inline function outside a class keeps it.
        bool inline_member_with_body = signature && signature->has_body == 1 &&
                                       (symbol->storage & STORAGE_INLINE) && symbol->owner.in_class != 0;
        if (signature && !inline_member_with_body)
            out += ';';
        break;
    }
    case PRINT_STUB: {
        // Without a result type, as for a constructor, the line starts directly with the
        // qualification.
        if (payload && result) {
            lent_parts lent;
            parts &r = lent.get();
            print_parts(r, result, 0, indent, PRINT_STUB, scope);
            out += r.prefix;
            out += ' ';
            out += r.middle;
        }
        CPP_qualified_name(out, nullptr, &symbol->owner, "::", 1);
        // The constructor of a template instance is named after its template.
        const type_node *owner_class = symbol->owner.scope_type;
        atom template_name = owner_class ? CPP_payload_name(owner_class->template_of) : nullptr;
        atom class_name = CPP_payload_name(owner_class);
        // Comparing the class name with the symbol's name picks out the constructor among the
        // members. For an instance "box<int>" of template "box", the symbol "box<int>" is written
        // as "box", while other members keep their names.
        if (owner_class && owner_class->kind == TYPE_CLASS && owner_class->template_of &&
            owner_class->template_of->kind == TYPE_TEMPLATE && template_name && text_equal(class_name, symbol->name))
            out += template_name;
        else
            out += name;
        out += '(';
        stub_parameters(type, signature, text, out);
        out += ')';
        out += ';';
        break;
    }
    case PRINT_PTR_DECL: {
        if (symbol->owner.in_class != 0)
            out += class_name_of(symbol);
        else
            out += name[0] == '~' ? name + 1 : name;
        out += " *pt_";
        // The declaration, creation and deletion lines all build the pointer's name with
        // identifier_form; changing it in one of them would make the lines disagree.
        out += identifier_form(symbol);
        out += ';';
        break;
    }
    case PRINT_NEW: {
        out += "pt_";
        out += identifier_form(symbol);
        out += " = new ";
        // An object text given by the caller takes precedence over the owner's class, and the
        // symbol's own name is the last resort.
        if (object && *object)
            out += object;
        else if (symbol->owner.in_class != 0)
            out += class_name_of(symbol);
        else
            out += identifier_form(symbol);
        // An empty parameter list gives no parentheses at all, where argument_list would have
        // written "()".
        if (signature && signature->first_param)
            argument_list(signature, out);
        out += ';';
        break;
    }
    case PRINT_DELETE:
        out += "delete pt_";
        out += identifier_form(symbol);
        out += ';';
        break;
    default:
        break;
    }
}

} // namespace

// Appends to out and returns 1 on every path, even when the symbol is null or the kind or mode has
// no line, so the result does not tell whether text was written.
int CPP_print_decl_line(symbol_rec *symbol, std::string &out, const char *text, uint32_t mode, int expand,
                        const char *indent, const char *object)
{
    if (!symbol)
        return 1;
    type_node *type = symbol->type;
    const char *name = text_or_empty(symbol->name);
    if (!type) {
        out += name;
        out += ';';
        return 1;
    }
    indent = text_or_empty(indent);
    switch (type->kind) {
    case TYPE_BASE:
    case TYPE_FLOAT:
    case TYPE_POINTER:
    case TYPE_ARRAY:
    case TYPE_ENUM:
    case TYPE_UNION:
    case TYPE_VOID:
    case TYPE_CLASS:
    case TYPE_QUALIFIED:
    case TYPE_REFERENCE: {
        // The result and storage modes print the type without a context; the others pass the scope
        // type of the symbol's owner.
        const type_node *context =
            mode == PRINT_RESULT || mode == PRINT_STORAGE ? nullptr : symbol->owner.scope_type;
        lent_parts lent;
        parts &p = lent.get();
        print_parts(p, type, expand, indent, mode, context);
        out += p.prefix;
        out += ' ';
        out += p.middle;
        out += name;
        // The suffix follows the name because array bounds belong there: "char", name buf and
        // "[200]" give "char buf[200];" when the middle is empty.
        out += p.suffix;
        out += ';';
        break;
    }
    case TYPE_TYPEDEF: {
        const typedef_payload *payload = CPP_typedef_of(type);
        lent_parts lent;
        parts &p = lent.get();
        // Equal names mean that the symbol declares the typedef itself, so the aliased type is
        // printed: "typedef int word;" for an alias word of int. Otherwise the symbol merely has
        // that type and is printed like a variable.
        if (payload && text_equal(payload->name, symbol->name)) {
            out += "typedef ";
            print_parts(p, payload->aliased, 0, indent, mode, type->owner.scope_type);
        } else {
            const type_node *context =
                mode == PRINT_RESULT || mode == PRINT_STORAGE ? nullptr : symbol->owner.scope_type;
            print_parts(p, type, 0, indent, mode, context);
        }
        out += p.prefix;
        out += ' ';
        out += p.middle;
        out += name;
        out += p.suffix;
        out += ';';
        break;
    }
    case TYPE_TEMPLATE: {
        lent_parts lent;
        parts &p = lent.get();
        print_parts(p, type, expand, indent, mode, type->owner.scope_type);
        // Neither the middle nor the symbol's name is appended for a template, unlike the cases
        // above.
        out += p.prefix;
        out += p.suffix;
        out += ';';
        break;
    }
    case TYPE_FUNCTION:
        function_line(symbol, out, text, mode, indent, object);
        break;
    default:
        break;
    }
    return 1;
}

void CPP_print_var_decl(symbol_rec *symbol, std::string &out, const char *text, uint32_t mode, int expand,
                        int with_storage, const char *indent, const char *object)
{
    // Assigns rather than appends, so a string reused from an earlier line loses its old text
    // here.
    out = text_or_empty(indent);
    if (with_storage && symbol) {
        // The last of these words wins; the indent stays before it.
        static const struct {
            uint32_t bit;
            const char *word;
        } words[] = {{STORAGE_EXTERN, "extern "},     {STORAGE_STATIC, "static "},  {STORAGE_AUTO, "auto "},
                     {STORAGE_REGISTER, "register "}, {STORAGE_EXPORT, "export "}, {STORAGE_MUTABLE, "mutable "}};
        // At most one word is printed: with both the static and the mutable bit set, only "mutable
        // " appears.
        const char *chosen = nullptr;
        for (const auto &row : words)
            if (symbol->storage & row.bit)
                chosen = row.word;
        if (chosen)
            out += chosen;
    }
    // A null symbol adds nothing, which leaves the indent alone in out.
    CPP_print_decl_line(symbol, out, text, mode, expand, indent, object);
}
