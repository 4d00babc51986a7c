// The print engine of C types and C_print_declaration. Texts grow as
// needed; a tagged structure already being printed prints as its tag and
// walks deeper than the model's depth limit stop.
#include "c_print.h"
#include "c_typeops.h"

#include "prepro.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The three pieces of a C declaration around its name: spec and prefix stand before the name,
// suffix after it. A pointer x to an array of three int gives spec "int (", prefix "*" and suffix
// ")[3]", which join to "int (*x)[3]".
struct parts {
    std::string spec, prefix, suffix;
};

// Counts the elements of a brace text at nesting level 0; -1 when the text
// is not a brace list.
int32_t brace_count(const char *text)
{
    std::string t = text ? text : "";
    size_t b = t.find_first_not_of(" \t\r\n");
    size_t e = t.find_last_not_of(" \t\r\n");
    if (b == std::string::npos || t[b] != '{' || t[e] != '}')
        return -1;
    const std::string inner = t.substr(b + 1, e - b - 1);
    // An empty list answers 0, not -1, so the caller can tell "{}" from a text that is no brace
    // list at all.
    if (inner.find_first_not_of(" \t\r\n") == std::string::npos)
        return 0;
    // One more than the commas at level 0: "{1, {2, 3}, 4,}" has three of them, which gives 4, and
    // the trailing comma takes one off again, so the answer is 3.
    int32_t count = 1;
    int depth = 0;
    char quote = 0;
    for (size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        // Commas and brackets inside a literal must not count. A backslash skips the next
        // character, so an escaped quote does not end the literal.
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        else if (c == ',' && depth == 0)
            ++count;
    }
    // a trailing comma does not make an element
    const size_t last = inner.find_last_not_of(" \t\r\n");
    if (last != std::string::npos && inner[last] == ',')
        --count;
    return count;
}

// Number of characters of a string-literal text and its terminator; -1
// when the text is not one string literal.
int32_t string_size(const char *text)
{
    std::string t = text ? text : "";
    size_t b = t.find_first_not_of(" \t\r\n");
    size_t e = t.find_last_not_of(" \t\r\n");
    if (b == std::string::npos || t[b] != '"' || t[e] != '"' || e == b)
        return -1;
    int32_t n = 0;
    for (size_t i = b + 1; i < e; ++i) {
        // A quote before the last one means several literals or other text between them, which
        // this count does not handle.
        if (t[i] == '"')
            return -1;
        // An escape counts as one character: up to three octal digits, or x with all the hex
        // digits after it. "\101B" is two characters, and with the terminator the answer is 3.
        if (t[i] == '\\' && i + 1 < e) {
            ++i;
            if (t[i] >= '0' && t[i] <= '7') {
                for (int k = 0; k < 2 && i + 1 < e && t[i + 1] >= '0' && t[i + 1] <= '7'; ++k)
                    ++i;
            } else if (t[i] == 'x') {
                while (i + 1 < e && std::isxdigit(static_cast<unsigned char>(t[i + 1])))
                    ++i;
            }
        }
        ++n;
    }
    return n + 1;
}

// Keeps a dimension text on one line by turning each tab and line break into a blank. The length
// does not change, and a null text becomes an empty one.
std::string blanks_for_controls(const char *text)
{
    std::string s = text ? text : "";
    for (char &c : s)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return s;
}

// One printing run. print walks a type recursively and appends to the parts it is given;
// next_chain, dimension and member_lines supply the pieces it needs and, except for dimension,
// call back into it. full adds the next chains and the prefixed qualifier words.
struct engine {
    bool full;
    // Non-zero writes the bodies of tagged structures, unions and enumerations too; untagged ones
    // get their body in either case, having no other way to be named.
    int expand;
    std::string indent_text;
    std::vector<const c_type_node *> printing; // tagged aggregates being printed

    // The clamp matters: a negative count converted to size_t would ask for an enormous string.
    std::string indent(int32_t count) const { return indent_text + std::string(size_t(count > 0 ? count : 0), '\t'); }

    // Two nodes that share one payload are the same aggregate, so comparing the nodes alone would
    // miss a recursion. Null payloads are not taken as equal.
    bool being_printed(const c_type_node *t) const
    {
        for (const c_type_node *p : printing)
            if (p == t || (p->payload == t->payload && t->payload))
                return true;
        return false;
    }

    // Only the spec of the chained node is used; its prefix and suffix are dropped. The nodes
    // further down the chain follow through the recursion in print.
    std::string next_chain(const c_type_node *t, int32_t count, int32_t context, int depth)
    {
        if (!full || !t->next)
            return "";
        parts n;
        print(t->next, n, count, context, depth + 1);
        return " " + n.spec;
    }

    // Chooses the text between the brackets: the written dimension first, then a size counted from
    // the initialiser, then a default. Without either source the default is "10" in contexts 4 and
    // 7 and "100" elsewhere.
    std::string dimension(const c_array_payload *a, int32_t context)
    {
        std::string d;
        if (a->dimension) {
            d = blanks_for_controls(a->dimension);
            if (d.find_first_not_of(' ') == std::string::npos)
                d = "100";
            return d;
        }
        if (a->value) {
            std::string image;
            init_value_text(a->value, image);
            // "{1, 2, 3}" gives 3, the literal "abc" gives 4 with its terminator, and any other
            // value gives 1. "{}" leaves d empty, which becomes "10" in contexts 4 and 7 and
            // prints as [] otherwise.
            const int32_t braces = brace_count(image.c_str());
            const int32_t literal = braces < 0 ? string_size(image.c_str()) : -1;
            if (braces > 0)
                d = std::to_string(braces);
            else if (literal > 0)
                d = std::to_string(literal);
            else if (braces < 0)
                d = "1";
        } else if (context != 4 && context != 7) {
            d = "100";
        }
        if (d.empty() && (context == 4 || context == 7))
            d = "10";
        return d;
    }

    // Writes one line for each member and the closing brace; the caller has already written the
    // opening brace and its line break. Nested bodies go one tab deeper through count + 1.
    void member_lines(const c_type_node *t, const c_field_entry *first, std::string &out, int32_t count,
                      int32_t context, int depth)
    {
        const atom tag = C_tag_of(t);
        for (const c_field_entry *f = first; f; f = f->next) {
            const c_symbol_rec *s = f->symbol;
            const char *name = s && s->name ? s->name : "";
            out += indent(count);
            const c_type_node *mt = s ? s->type : nullptr;
            const c_type_node *pointee = C_pointer_of(mt) ? C_strip(C_pointer_of(mt)->pointee) : nullptr;
            // A pointer back to the aggregate being printed, also when reached through a typedef
            // name, is written directly with the tag, so its body is not opened again inside
            // itself.
            if (pointee && tag && (pointee == t || pointee->payload == t->payload)) {
                out += std::string(t->kind == C_UNION ? "union " : "struct ") + tag + " *" + name;
            } else {
                parts m;
                print(mt, m, count + 1, context, depth + 1);
                out += C_join_declaration(m.spec, m.prefix, name, m.suffix);
            }
            if (f->width) {
                out += " : ";
                out += f->width;
            }
            out += ";\n";
        }
        out += indent(count) + "}";
    }

    // Appends to p and never clears it, so nested declarators build on what the outer level has
    // already written. A missing type prints as int. context selects variations, such as 7, which
    // replaces most pointers by what they point to.
    void print(const c_type_node *t, parts &p, int32_t count, int32_t context, int depth)
    {
        if (!t) {
            p.spec += "int";
            return;
        }
        // Ends walks that the printing list cannot stop, such as a cycle through untagged
        // aggregates, which are not entered there.
        if (depth > C_TYPE_DEPTH_LIMIT) {
            p.spec += "...";
            return;
        }
        switch (t->kind) {
        case C_INTEGRAL:
            p.spec += str_or_empty(C_base_of(t)->name);
            p.spec += next_chain(t, count, context, depth);
            return;
        case C_FLOATING:
            p.spec += str_or_empty(C_float_of(t)->name);
            p.spec += next_chain(t, count, context, depth);
            return;
        case C_VOID:
            p.spec += "void";
            p.spec += next_chain(t, count, context, depth);
            return;
        case C_ELLIPSIS:
            p.spec += "...";
            return;
        case C_TYPEDEF:
            p.spec += str_or_empty(C_typedef_of(t)->name);
            return;
        case C_STRUCT:
        case C_UNION: {
            const atom tag = C_tag_of(t);
            p.spec += t->kind == C_UNION ? "union " : "struct ";
            if (tag) {
                p.spec += tag;
                p.spec += " ";
            }
            // The tag alone is printed when bodies are not wanted or when this aggregate is
            // already open further out. The push and pop enclose the members only, so the same tag
            // met again later, beside and not inside the first, gets its body again.
            if ((expand || !tag) && !(tag && being_printed(t))) {
                p.spec += "{\n";
                if (tag)
                    printing.push_back(t);
                member_lines(t, C_fields_of(t), p.spec, count, context, depth);
                if (tag)
                    printing.pop_back();
            }
            return;
        }
        case C_ENUM: {
            const c_enum_payload *e = C_enum_of(t);
            p.spec += "enum ";
            if (e->tag) {
                p.spec += e->tag;
                p.spec += " ";
            }
            if (expand || !e->tag) {
                p.spec += "{\n";
                // The rows use indent_text and one tab, whatever count is. The last enumerator
                // gets no comma.
                for (const c_enumerator *item = e->first; item; item = item->next) {
                    p.spec += indent_text + "\t" + str_or_empty(item->name);
                    if (item->value_tree) {
                        p.spec += " = ";
                        init_value_text(item->value_tree, p.spec);
                    }
                    p.spec += item->next ? ",\n" : "\n";
                }
                p.spec += indent_text + "}";
            }
            return;
        }
        case C_POINTER: {
            const c_type_node *pointee = C_pointer_of(t)->pointee;
            const c_type_node *target = C_strip(pointee);
            // Context 7 takes off one pointer level: a character string becomes an array of 200
            // char, and int ** becomes int *, because the pointee goes on in context 12, where
            // stars are kept.
            if (context == 7) {
                if (C_is_char_string(t)) {
                    p.spec += "char ";
                    p.suffix += "[200]";
                    return;
                }
                if (target && (target->kind == C_ARRAY || target->kind == C_FUNCTION || target->kind == C_VOID)) {
                    // These targets keep their pointer. The same node is printed again in context
                    // 0; staying in context 7 would come back to this branch until the depth
                    // limit.
                    print(t, p, count, 0, depth + 1);
                    return;
                }
                print(pointee, p, count, 12, depth + 1);
                return;
            }
            std::string star = "*";
            // What hangs on the pointer's own chain goes behind the star, so that it applies to
            // the pointer and not to the pointee.
            if (full && t->next) {
                parts n;
                print(t->next, n, count, context, depth + 1);
                star += " " + n.spec;
            }
            parts inner;
            print(pointee, inner, count, context, depth + 1);
            // Brackets and parameter lists bind tighter than the star, so the star needs
            // parentheses: without them a pointer to an array would read as an array of pointers.
            // Only the direct pointee is tested, since a typedef name needs no parentheses.
            const bool wrap = pointee && (pointee->kind == C_ARRAY || pointee->kind == C_FUNCTION);
            if (wrap) {
                p.spec += inner.spec;
                if (p.spec.empty() || p.spec.back() != '(')
                    p.spec += ' ';
                // The inner prefix moves into spec because it belongs outside the new parenthesis.
                // For a pointer f to a function returning a pointer to int[3], the inner parts
                // "int (", "*" and "())[3]" become "int (*(", "*" and ")())[3]", joined as "int
                // (*(*f)())[3]".
                p.spec += inner.prefix + "(";
                p.prefix += star;
                p.suffix += ")" + inner.suffix;
            } else {
                p.spec += inner.spec;
                p.prefix += inner.prefix + star;
                p.suffix += inner.suffix;
            }
            return;
        }
        case C_ARRAY: {
            const c_array_payload *a = C_array_of(t);
            // The own dimension must be appended before the element is printed: this keeps [2][3]
            // in order, and puts the brackets inside the parentheses for an array of function
            // pointers, as in "int (*x[3])()". Context 7 changes to 12 so that pointer elements
            // keep their star.
            p.suffix += "[" + dimension(a, context) + "]";
            print(a->element, p, count, context == 7 ? 12 : context, depth + 1);
            return;
        }
        case C_FUNCTION: {
            const c_function_payload *f = C_function_of(t);
            // The result is printed into parts of its own because its suffix has to come after the
            // parameter list, not before it.
            parts r;
            print(f->result, r, count, context, depth + 1);
            p.spec += r.spec;
            p.prefix += r.prefix;
            p.suffix += "(";
            bool first = true;
            for (const c_param_entry *e = f->first; e; e = e->next) {
                if (!first)
                    p.suffix += ", ";
                first = false;
                parts q;
                const c_symbol_rec *s = e->symbol;
                print(s ? s->type : nullptr, q, count, context, depth + 1);
                p.suffix += C_join_declaration(q.spec, q.prefix, s ? s->name : nullptr, q.suffix);
            }
            p.suffix += ")" + r.suffix;
            return;
        }
        case C_QUALIFIER: {
            const c_qualifier_payload *q = C_qualifier_of(t);
            const char *word = q->word ? q->word : "";
            // The word inline is never printed. In contexts 1, 7 and 12 a word that is exactly
            // "const" is left out as well, while a longer word containing it stays.
            bool shown = std::strcmp(word, "inline") != 0;
            if (shown && std::strstr(word, "const") && (context == 1 || context == 7 || context == 12))
                shown = std::strcmp(word, "const") != 0;
            if (q->prefixed && !full)
                shown = false;
            const std::string text = shown ? std::string(" ") + word + " " : std::string();
            if (!q->type) {
                p.spec += text;
                return;
            }
            parts inner;
            print(q->type, inner, count, context, depth + 1);
            // wraps decides the side: the word goes after the type's spec when set, before it when
            // not.
            p.spec += q->wraps ? inner.spec + text : text + inner.spec;
            p.prefix += inner.prefix;
            p.suffix += inner.suffix;
            return;
        }
        default:
            p.spec += "int";
            return;
        }
    }
};

// Every call starts with an empty printing list and depth 0. The results are appended, so callers
// that want only this type must pass empty strings.
void run_engine(bool full, const c_type_node *type, std::string &specifiers, std::string &prefix,
                std::string &suffix, int expand, const char *indent_text, int32_t indent_count, int32_t context)
{
    engine e{full, expand, indent_text ? indent_text : "", {}};
    parts p;
    e.print(type, p, indent_count, context, 0);
    specifiers += p.spec;
    prefix += p.prefix;
    suffix += p.suffix;
}

// Answers a single word even when several flags are set; the order of the tests decides, so static
// together with extern gives "static ". The typedef flag gives no word here.
const char *storage_word(uint32_t flags)
{
    if (flags & C_STORAGE_REGISTER)
        return "register ";
    if (flags & C_STORAGE_AUTO)
        return "auto ";
    if (flags & C_STORAGE_STATIC)
        return "static ";
    if (flags & C_STORAGE_EXTERN)
        return "extern ";
    return "";
}

// Looks through typedef names and qualifiers. A missing type is not void, which agrees with print
// writing it as int.
bool is_void(const c_type_node *t)
{
    t = C_strip(t);
    return t && t->kind == C_VOID;
}

// A pointer to an object that is not a character, an array, a function or void.
bool passes_address(const c_type_node *t)
{
    // Matches the variables that context 7 declares: int *p becomes int p there, so a call has to
    // pass &p. Character strings become arrays, and pointers to arrays, functions or void stay
    // pointers, so these go without the sign. A pointer with no target counts as needing it.
    const c_type_node *s = C_strip(t);
    if (!s || s->kind != C_POINTER)
        return false;
    const c_type_node *target = C_strip(C_pointer_of(s)->pointee);
    if (!target)
        return true;
    if (target->kind == C_ARRAY || target->kind == C_FUNCTION || target->kind == C_VOID)
        return false;
    const base_payload *b = C_base_of(target);
    return !(b && b->char_flag);
}

} // namespace

int32_t C_ansi_dialect() { return prepro_dialect() ? 1 : 0; }

// The full printing: next chains and prefixed qualifier words are included. The three texts are
// appended to.
void C_print_decl(const c_type_node *type, std::string &specifiers, std::string &prefix, std::string &suffix,
                  int expand, const char *indent_text, int32_t indent_count, int32_t context)
{
    run_engine(true, type, specifiers, prefix, suffix, expand, indent_text, indent_count, context);
}

// The same walk without the next chains and without qualifier words marked as prefixed.
void C_print_type(const c_type_node *type, std::string &specifiers, std::string &prefix, std::string &suffix,
                  int expand, const char *indent_text, int32_t indent_count, int32_t context)
{
    run_engine(false, type, specifiers, prefix, suffix, expand, indent_text, indent_count, context);
}

std::string C_join_declaration(const std::string &specifiers, const std::string &prefix, const char *name,
                               const std::string &suffix)
{
    std::string out = specifiers;
    const bool named = name && *name;
    // The blank separates spec from a name or a star. It is left out after an open parenthesis,
    // giving "int (*f", and when neither name nor prefix follows, giving "int[3]".
    if ((named || !prefix.empty()) && !out.empty() && out.back() != '(')
        out += ' ';
    out += prefix;
    if (named)
        out += name;
    out += suffix;
    return out;
}

// Replaces out with the prefix text and the declaration; a missing symbol leaves the prefix text
// alone, and the answer is 1 either way. For a function, form 1 declares a variable for the
// result, 2 writes a call, 4 a prototype with mode words, and the others a plain prototype. The
// form is also the context of the type printing.
int32_t C_print_declaration(c_symbol_rec *symbol, std::string &out, const char *name, int32_t form, int expand,
                            int storage, const char *prefix_text)
{
    out = prefix_text ? prefix_text : "";
    if (!symbol)
        return 1;
    if (storage)
        out += storage_word(symbol->storage);
    const char *n = name && *name ? name : str_or_empty(symbol->name);
    c_type_node *type = symbol->type;
    const c_function_payload *f = C_function_of(C_strip(type));
    if (!type) {
        out += n;
    } else if (const c_typedef_payload *t = C_typedef_of(type)) {
        parts p;
        // Equal names mean that the symbol is the typedef itself, so its definition is printed.
        // Otherwise the symbol only has that type and the typedef name is enough. The symbol's own
        // name is compared, so a replacement name does not alter the choice.
        if (t->name && symbol->name && std::strcmp(t->name, symbol->name) == 0) {
            out += "typedef ";
            C_print_decl(t->aliased, p.spec, p.prefix, p.suffix, expand, "", 0, form);
        } else {
            p.spec = str_or_empty(t->name);
        }
        out += C_join_declaration(p.spec, p.prefix, n, p.suffix);
    } else if (f && type->kind == C_FUNCTION) {
        parts r;
        C_print_decl(f->result, r.spec, r.prefix, r.suffix, expand, "", 0, form);
        const bool returns = !is_void(f->result);
        // An int function f gives "int ret_f". A void function adds nothing, so with no text
        // before it out stays empty and gets no semicolon either.
        if (form == 1) {
            if (returns)
                out += C_join_declaration(r.spec, r.prefix, (std::string("ret_") + n).c_str(), r.suffix);
        } else if (form == 2) {
            if (returns)
                out += std::string("ret_") + n + " = ";
            out += n;
            out += "(";
            bool first = true;
            for (const c_param_entry *e = f->first; e; e = e->next) {
                const c_symbol_rec *s = e->symbol;
                // The ellipsis has no variable to pass. It is skipped before the comma is written,
                // so no separator is left behind.
                if (s && s->type && s->type->kind == C_ELLIPSIS)
                    continue;
                if (!first)
                    out += ", ";
                first = false;
                if (s && passes_address(s->type))
                    out += "&";
                out += s && s->name ? s->name : "";
            }
            out += ")";
        } else if (form == 4) {
            std::string list;
            int32_t unnamed = 0;
            bool first = true;
            for (c_param_entry *e = f->first; e; e = e->next) {
                c_symbol_rec *s = e->symbol;
                if (!first)
                    list += ", ";
                first = false;
                const c_type_node *pt = s ? s->type : nullptr;
                const bool is_ellipsis = pt && pt->kind == C_ELLIPSIS;
                // This changes the model: the made-up name stays in the symbol, and later
                // printings show it. Only unnamed parameters advance the number, so an unnamed
                // one, s and another unnamed one become p1, s and p2.
                if (s && !s->name && !is_ellipsis && !is_void(pt))
                    s->name = atom_intern(("p" + std::to_string(++unnamed)).c_str());
                // An unnamed void is valid only as the sole parameter; beside others it is
                // reported, and printing goes on.
                if (s && !s->name && is_void(pt) && f->count > 1)
                    C_CPP_report(3, "PARAMINCO", n, str_or_empty(C_state.file), C_state.line);
                parts q;
                // A data pointer loses its star here and carries _inout instead: for int *n the
                // list gets int, _inout and n. A character string becomes an array of 200 char.
                const bool data = C_is_data_pointer(pt);
                if (data && C_is_char_string(pt)) {
                    q.spec = "char";
                    q.suffix = "[200]";
                } else if (data) {
                    C_print_decl(C_pointer_of(C_strip(const_cast<c_type_node *>(pt)))->pointee, q.spec, q.prefix,
                                 q.suffix, expand, "", 0, form);
                } else {
                    C_print_decl(pt, q.spec, q.prefix, q.suffix, expand, "", 0, form);
                }
                if (!s || !s->name) {
                    list += C_join_declaration(q.spec, q.prefix, nullptr, q.suffix);
                    continue;
                }
                const c_type_node *stripped = C_strip(pt);
                const c_type_node *target = C_pointer_of(stripped) ? C_strip(C_pointer_of(stripped)->pointee) : nullptr;
                // A pointer to a function gets no mode word; everything else that is not a data
                // pointer gets _in.
                const char *mode = data ? "_inout" : target && target->kind == C_FUNCTION ? nullptr : "_in";
                list += q.spec + " " + q.prefix + " ";
                if (mode)
                    list += std::string(mode) + " ";
                list += s->name + q.suffix;
            }
            std::string head = C_join_declaration(r.spec, r.prefix, n, "");
            out += head + "(" + list + ")" + r.suffix;
        } else {
            std::string list;
            // A single unnamed void parameter stands for an empty list. It is recognised here so
            // that it prints as "void", just like a function with no entries.
            const bool lone_void = f->first && !f->first->next && f->first->symbol && !f->first->symbol->name &&
                                   is_void(f->first->symbol->type);
            // Outside the ANSI dialect the parentheses stay empty, even when parameters are known.
            if (!C_ansi_dialect()) {
                list = "";
            } else if (!f->first || lone_void) {
                list = "void";
            } else {
                bool first = true;
                for (const c_param_entry *e = f->first; e; e = e->next) {
                    if (!first)
                        list += ", ";
                    first = false;
                    parts q;
                    const c_symbol_rec *s = e->symbol;
                    C_print_decl(s ? s->type : nullptr, q.spec, q.prefix, q.suffix, expand, "", 0, form);
                    list += C_join_declaration(q.spec, q.prefix, s ? s->name : nullptr, q.suffix);
                }
            }
            // The result's suffix closes what its spec opened, so it must follow the parameter
            // list: a function f returning a pointer to int[3] gives "int (*f(void))[3]".
            out += C_join_declaration(r.spec, r.prefix, n, "") + "(" + list + ")" + r.suffix;
        }
    } else if (type->kind == C_VOID) {
        out += "void ";
        out += n;
    } else {
        parts p;
        C_print_decl(type, p.spec, p.prefix, p.suffix, expand, "", 0, form);
        out += C_join_declaration(p.spec, p.prefix, n, p.suffix);
    }
    if (!out.empty()) {
        // The initialiser is left out when the text starts with "extern ", as C treats an extern
        // declaration with an initialiser as a definition. The text is tested and not the storage
        // flag, because the word may come from prefix_text, or be absent when storage is 0.
        if (symbol->init && out.rfind("extern ", 0) != 0)
            out += std::string(" = ") + symbol->init + ";";
        else
            out += ";";
    }
    return 1;
}
