// Printing the declaration model back to C++ text: qualified names in their
// C++ and identifier forms, and the print engine that writes a type or a
// declaration as its type part, the declarator part before the name and the
// part after the name, with class, union, enumeration and template bodies.
#include "analyser_callback.h"
#include "decl_services.h"
#include "model_internal.h"

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// Nesting bound of the walks; a model nested deeper (only a corrupt one is)
// is reported once per print as an internal error and printed no further.
constexpr int MAX_LEVEL = 400;

// A process-wide hook for array bounds that the model holds as a value tree instead of as text.
// While it is null, print_array falls back to default_dimension.
CPP_dimension_function dimension_function = nullptr;

// Writes a bound worked out from an initial value: a brace list gives its count, so three items
// give "3", and other text that is not empty gives "1". A missing or empty value appends nothing,
// which lets print_array tell that no bound is known.
void default_dimension(const init_value_tree *value, std::string &out)
{
    if (!value)
        return;
    if (value->kind == INIT_VALUE_LIST)
        out += std::to_string(value->count);
    else if (value->text && *value->text)
        out += '1';
}

bool is_ident_char(char c)
{
    // The cast matters because isalnum has undefined behaviour for negative values, which a plain
    // char can hold.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// One row of the operator spellings: the token as it stands after "operator" and the word that
// replaces it in an identifier.
struct operator_word {
    const char *token;
    const char *word;
};

// Longest tokens first, so that the first match is the longest one.
const operator_word operator_words[] = {
    {"->*", "arrow_star"},    {"<<=", "left_shift_assign"}, {">>=", "right_shift_assign"},
    {"!=", "not_equal"},      {"%=", "mod_assign"},         {"&&", "and"},
    {"&=", "and_assign"},     {"()", "function_call"},      {"*=", "mul_assign"},
    {"++", "increment"},      {"+=", "add_assign"},         {"-=", "sub_assign"},
    {"->", "ptr"},            {"--", "decrement"},          {".*", "dot_star"},
    {"/=", "div_assign"},     {"<<", "left_shift"},         {"<=", "less_equal"},
    {"==", "equal"},          {">=", "greater_equal"},      {">>", "right_shift"},
    {"[]", "subscript"},      {"^=", "xor_assign"},         {"|=", "or_assign"},
    {"||", "or"},             {"!", "not"},                 {"%", "mod"},
    {"&", "andbit"},          {"*", "mul"},                 {"+", "plus"},
    {"-", "minus"},           {".", "dot"},                 {"/", "div"},
    {"<", "less"},            {"=", "assign"},              {">", "greater"},
    {"^", "xorbit"},          {"|", "orbit"},               {"~", "invbit"},
};

// Turns a C++ name into text usable inside an identifier. "operator+=" becomes
// "operator_add_assign", "~Foo" becomes "destructor_Foo", and "Box<int> " becomes "Box_int_",
// because other punctuation turns into underscores and blanks vanish.
void append_identifier_form(std::string &out, const char *name)
{
    // An operator function: "operator" not continued by an identifier
    // character (so «operators» stays a plain name).
    if (std::strncmp(name, "operator", 8) == 0 && !is_ident_char(name[8])) {
        out += "operator_";
        const char *p = name + 8;
        // One blank after "operator" is skipped because the underscore is already written:
        // "operator new" gives "operator_new". Later blanks become underscores, so "operator const
        // char *" gives "operator_const_char_mul".
        if (*p == ' ')
            ++p;
        while (*p) {
            bool matched = false;
            // The scan stops at the first row that matches, so a token must stand before its own
            // prefixes: with "-" ahead of "->*" the longer operator would come out in pieces.
            for (const operator_word &row : operator_words) {
                size_t length = std::strlen(row.token);
                if (std::strncmp(p, row.token, length) == 0) {
                    out += row.word;
                    p += length;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
            if (*p == ' ' || *p == ':')
                out += '_';
            else if (*p != '(' && *p != '[')
                out += *p; // a lone "(" or "[" is dropped
            // Reached only when no row matched, since a match has already moved p past its token.
            // Without this step the loop would not end on an ordinary letter.
            ++p;
        }
        return;
    }
    if (name[0] == '~') {
        out += "destructor_";
        out += name + 1;
        return;
    }
    for (const char *p = name; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p)))
            out += *p;
        else if (*p != ' ')
            out += '_';
    }
}

// Writes the owners of a name from the outermost inwards by recursing before it appends. For f in
// class B nested in class A, with "::" as the separator, the innermost call writes "A", then come
// "::B" and "::f". A null name asks for the qualification alone. A qualifier whose in_class is not
// 1 adds nothing.
void qualified(std::string &out, atom name, const class_qualifier *qualifier, const char *separator, int raw,
               int level)
{
    if (qualifier && qualifier->in_class == 1 && qualifier->scope_type && level < MAX_LEVEL) {
        const type_node *scope = qualifier->scope_type;
        // A scope that is its own owner has no enclosing qualification.
        const class_qualifier *outer = scope->owner.scope_type == scope ? nullptr : &scope->owner;
        atom scope_name = nullptr;
        // A scope that is open or being instantiated goes by the name recorded for it, which takes
        // precedence over the name in its payload.
        if (CPP_open_scope_name(scope, &scope_name) || CPP_instance_name_of(scope, &scope_name)) {
            qualified(out, scope_name, outer, separator, raw, level + 1);
            // With a null name no separator follows an open or instance scope, whereas the class
            // and union branch below writes its separator in either case.
            if (name)
                out += separator;
        } else if ((scope->kind == TYPE_CLASS || scope->kind == TYPE_UNION) && scope->payload) {
            qualified(out, CPP_payload_name(scope), outer, separator, raw, level + 1);
            out += separator;
        } else if (scope->kind == TYPE_TEMPLATE) {
            // A template scope has no name of its own in the result. The null name passes straight
            // on to its owners, so a member of a template inside class A still gets "A::".
            qualified(out, nullptr, outer, separator, raw, level + 1);
        }
    }
    if (!name)
        return;
    if (raw)
        out += name;
    else
        append_identifier_form(out, name);
}

// Starts a line with the caller's indent followed by depth tabs. A depth of zero or less yields
// the indent alone, which print_members can reach when it asks for depth - 1.
void tabs(std::string &out, const char *indent, int32_t depth)
{
    if (indent)
        out += indent;
    for (int32_t i = 0; i < depth; ++i)
        out += '\t';
}

// Removes the first word "const" of text from position start on (its five
// letters; what follows stays).
void cut_const(std::string &text, size_t start)
{
    // Only a whole word counts, so "constant" is passed over. The position start counts as a word
    // boundary whatever stands before it. Cutting "const volatile " leaves " volatile ", with its
    // leading blank.
    for (size_t at = text.find("const", start); at != std::string::npos; at = text.find("const", at + 1)) {
        bool starts = at == start || !is_ident_char(text[at - 1]);
        bool ends = at + 5 >= text.size() || !is_ident_char(text[at + 5]);
        if (starts && ends) {
            text.erase(at, 5);
            return;
        }
    }
}

// Strips blanks and tabs at both ends but leaves newlines alone. Text made of nothing else becomes
// empty, a case that has to leave early because there is no first character to cut from.
void trim(std::string &text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    size_t last = text.find_last_not_of(" \t");
    text = text.substr(first, last - first + 1);
}

// How a named enumeration, union, class or typedef name is written.
enum name_form { FORM_PLAIN, FORM_GLOBAL, FORM_QUALIFIED };

// Picks the shortest form that still names the type from where the text will stand. A type without
// an owner is plain when there is no context or in storage mode; within a context it takes "::",
// which reaches the global name even if a member hides it. An owned type is plain inside its own
// scope and qualified elsewhere. With unnamed_plain set, a missing name gives the plain form in
// either case.
name_form choose_form(const type_node *type, atom name, const type_node *context, uint32_t mode,
                      bool unnamed_plain)
{
    const type_node *scope = type->owner.scope_type;
    if (!scope) {
        if (!context || mode == PRINT_STORAGE || (unnamed_plain && !name))
            return FORM_PLAIN;
        return FORM_GLOBAL;
    }
    if (scope == context || (unnamed_plain && !name))
        return FORM_PLAIN;
    return FORM_QUALIFIED;
}

// Appends a name in the chosen form: as it stands, after "::", or qualified
// by its owners.
void append_name(std::string &P, name_form form, atom name, const type_node *type)
{
    if (form == FORM_QUALIFIED) {
        // The raw flag of 1 keeps the C++ spelling; with 0, operators and punctuation would be
        // rewritten into identifier form.
        CPP_qualified_name(P, name, &type->owner, "::", 1);
        return;
    }
    if (form == FORM_GLOBAL)
        P += "::";
    if (name)
        P += name;
}

// Sets a flag or a slot for the time of one print and puts it back.
struct busy_guard {
    // The flag lives in the type node itself, so it is seen by each nested print that reaches the
    // same type. print_aggregate relies on that to stop at a class whose members refer back to it.
    type_node *type;
    // The earlier value is put back instead of a plain 0, so nested guards on one type would
    // unwind correctly.
    uint32_t saved;
    explicit busy_guard(type_node *t) : type(t), saved(t->busy) { t->busy = 1; }
    ~busy_guard() { type->busy = saved; }
    // A copied guard would restore the flag twice, the first time while the print it protects is
    // still running.
    busy_guard(const busy_guard &) = delete;
    busy_guard &operator=(const busy_guard &) = delete;
};

// The state of one print and the mutually recursive printers. They append to three strings, and a
// declaration reads P, M, the declared name, then S. The printers add to what the strings hold, so
// a caller that reuses them has to empty them first.
struct printer {
    // Borrowed from the caller and written at the start of body lines; it has to outlive the
    // print.
    const char *indent;
    bool overflow_reported = false;

    // Tells whether a walk has reached the nesting bound. The caller then returns without writing,
    // so a cyclic model yields cut-off text instead of endless recursion.
    bool too_deep(int level)
    {
        if (level < MAX_LEVEL)
            return false;
        if (!overflow_reported) {
            overflow_reported = true;
            C_CPP_report(0, "ERRINTERN", "CPP_print_type", "", 0);
        }
        return true;
    }

    // Prints a type that has no name to enclose, as in a base list or template argument, by
    // setting its three parts side by side: a pointer to an array of three int reads "int (*)[3]".
    // The parts start empty, so the printers do not see how out ends.
    void joined(type_node *type, std::string &out, int expand, int32_t depth, uint32_t mode,
                const type_node *context, int with_chain, int level)
    {
        std::string p, m, s;
        print(type, p, m, s, expand, depth, 0, mode, context, with_chain, level);
        out += p;
        out += m;
        out += s;
    }

    void value_image(const init_value_tree *value, std::string &out) { init_value_text(value, out); }

    void print(type_node *type, std::string &P, std::string &M, std::string &S, int expand, int32_t depth,
               int with_body, uint32_t mode, const type_node *context, int with_chain, int level);
    // Writes the type chained behind a specifier after a blank. The link counts as a nesting
    // level, so a chain that loops back on itself also ends at the bound.
    void print_chain(type_node *type, std::string &P, std::string &M, std::string &S, int32_t depth,
                     uint32_t mode, int with_chain, int level)
    {
        if (with_chain && type->next_spec) {
            P += ' ';
            print(type->next_spec, P, M, S, 0, depth, 0, mode, nullptr, with_chain, level + 1);
        }
    }
    void print_pointer(type_node *type, std::string &P, std::string &M, std::string &S, int expand, int32_t depth,
                       int with_body, uint32_t mode, const type_node *context, int with_chain, int level);
    void print_array(type_node *type, std::string &P, std::string &M, std::string &S, int expand, int32_t depth,
                     int with_body, uint32_t mode, const type_node *context, int with_chain, int level);
    void print_enum(type_node *type, std::string &P, int expand, int32_t depth, uint32_t mode,
                    const type_node *context);
    void print_aggregate(type_node *type, std::string &P, int expand, int32_t depth, uint32_t mode,
                         const type_node *context, int with_chain, int level);
    void print_members(type_node *type, member_cell *first, std::string &P, int32_t depth, uint32_t mode,
                       int with_chain, int level);
    void print_function(type_node *type, std::string &P, std::string &S, int32_t depth, int with_body,
                        uint32_t mode, const type_node *context, int with_chain, int level);
    void print_qualifier(type_node *type, std::string &P, std::string &M, std::string &S, int expand,
                         int32_t depth, int with_body, uint32_t mode, const type_node *context, int with_chain,
                         int level);
    void print_reference(type_node *type, std::string &P, std::string &M, std::string &S, int expand,
                         int32_t depth, int with_body, uint32_t mode, const type_node *context, int with_chain,
                         int level);
    void print_template(type_node *type, std::string &P, std::string &S, int expand, int32_t depth, int with_chain,
                        int level);
    void print_instance(type_node *type, std::string &P, int32_t depth, int with_chain, int level);
};

// Dispatches on the kind of the type. The argument expand asks for class, union and enumeration
// bodies, with_body for a function body, context is the scope the text will stand in, and
// with_chain follows next_spec. An unknown kind writes nothing.
void printer::print(type_node *type, std::string &P, std::string &M, std::string &S, int expand, int32_t depth,
                    int with_body, uint32_t mode, const type_node *context, int with_chain, int level)
{
    // A missing type reads as "int", the implicit type of old C declarations. Callers for which
    // absence means something else, such as a constructor's result, have to test for it
    // beforehand.
    if (!type) {
        P += "int";
        return;
    }
    if (too_deep(level))
        return;
    switch (type->kind) {
    case TYPE_BASE:
        if (const base_payload *payload = CPP_base_of(type))
            P += payload->name ? payload->name : "";
        print_chain(type, P, M, S, depth, mode, with_chain, level);
        break;
    case TYPE_FLOAT:
        if (const float_payload *payload = CPP_float_of(type))
            P += payload->name ? payload->name : "";
        print_chain(type, P, M, S, depth, mode, with_chain, level);
        break;
    case TYPE_POINTER:
        print_pointer(type, P, M, S, expand, depth, with_body, mode, context, with_chain, level);
        break;
    case TYPE_ARRAY:
        print_array(type, P, M, S, expand, depth, with_body, mode, context, with_chain, level);
        break;
    case TYPE_ENUM:
        print_enum(type, P, expand, depth, mode, context);
        break;
    case TYPE_UNION:
    case TYPE_CLASS:
        print_aggregate(type, P, expand, depth, mode, context, with_chain, level);
        break;
    case TYPE_TYPEDEF: {
        atom name = CPP_payload_name(type);
        if (!name)
            break;
        append_name(P, choose_form(type, name, context, mode, false), name, type);
        break;
    }
    case TYPE_FUNCTION:
        print_function(type, P, S, depth, with_body, mode, context, with_chain, level);
        break;
    case TYPE_VOID:
        P += "void";
        print_chain(type, P, M, S, depth, mode, with_chain, level);
        break;
    case TYPE_QUALIFIED:
        print_qualifier(type, P, M, S, expand, depth, with_body, mode, context, with_chain, level);
        break;
    case TYPE_REFERENCE:
        print_reference(type, P, M, S, expand, depth, with_body, mode, context, with_chain, level);
        break;
    case TYPE_ELLIPSIS: {
        const auto *payload = static_cast<const ellipsis_payload *>(type->payload);
        // A nonzero word makes the ellipsis bring its own comma. print_function leaves out its
        // separator before a final ellipsis, so the two do not add up to a double comma.
        P += payload && payload->word ? ", ..." : "...";
        break;
    }
    case TYPE_TEMPLATE:
        print_template(type, P, S, expand, depth, with_chain, level);
        break;
    case TYPE_INSTANCE:
        print_instance(type, P, depth, with_chain, level);
        break;
    default:
        break;
    }
}

// Puts the star in M and, around an array or function pointee, parentheses in P and S. For a
// pointer p to an array of three int, S starts as ")", M becomes "*", the pointee adds "[3]" to S
// and "int" to P, and P then gains " (". Together with the name that reads "int (*p)[3]".
void printer::print_pointer(type_node *type, std::string &P, std::string &M, std::string &S, int expand,
                            int32_t depth, int with_body, uint32_t mode, const type_node *context, int with_chain,
                            int level)
{
    ptr_payload *payload = CPP_ptr_of(type);
    type_node *pointee = payload ? payload->pointee : nullptr;
    // Storage mode describes an object to hold the value, so pointer levels are dropped: "int **"
    // comes out as "int". A character string becomes an array of 200 char instead.
    if (mode == PRINT_STORAGE) {
        if (CPP_is_char_string(type)) {
            P += "char ";
            S += "[200]";
        } else if (pointee && (pointee->kind == TYPE_ARRAY || pointee->kind == TYPE_FUNCTION ||
                               pointee->kind == TYPE_VOID)) {
            // Pointers to arrays, functions and void stay pointers. The same node is printed again
            // in plain mode, which avoids this branch the second time and so ends the recursion.
            print(type, P, M, S, expand, depth, with_body, PRINT_PLAIN, context, with_chain, level + 1);
        } else {
            print(pointee, P, M, S, expand, depth, with_body, mode, context, with_chain, level + 1);
        }
        return;
    }
    bool wrapped = pointee && (pointee->kind == TYPE_FUNCTION || pointee->kind == TYPE_ARRAY);
    // The closing parenthesis has to enter S before the pointee is printed, so that the pointee's
    // bound or parameter list lands behind it.
    if (wrapped)
        S += ')';
    // A pointed-to function whose result is qualified: the qualifier words
    // go before the "*" and the qualified type stands as the result for
    // the time of this print.
    func_payload *function = pointee ? CPP_func_of(pointee) : nullptr;
    type_node *qualified_result = function ? function->result : nullptr;
    bool swap = qualified_result && qualified_result->kind == TYPE_QUALIFIED && qualified_result->payload;
    if (swap) {
        int steps = 0;
        // The words of the whole qualifier chain are collected, because the swap below hides the
        // chain from the print of the function.
        for (const type_node *q = qualified_result; q && steps < MAX_LEVEL; q = q->next_spec, ++steps)
            if (const qual_payload *words = CPP_qual_of(q); words && words->name) {
                M += words->name;
                M += ' ';
            }
    }
    // This changes the shared payload for a moment. The result has to be put back after the
    // pointee is printed, so no return may be added in between. The swap test has already checked
    // the kind and payload that are read here.
    if (swap)
        function->result = CPP_qual_of(qualified_result)->type;
    M += '*';
    // A type chained to the pointer itself is written after the star and so between the star and
    // the name, which is where C++ expects a const that applies to the pointer.
    if (with_chain && type->next_spec) {
        M += ' ';
        joined(type->next_spec, M, 0, depth, mode, nullptr, with_chain, level + 1);
        M += ' ';
    }
    // The pointee's parts follow what is there: its suffix is written to S
    // directly (no print reads what S holds), its prefix to P directly when
    // P is empty (the enumeration and aggregate printers look at P's last
    // character); its middle part needs one of its own (a qualifier written
    // after its type moves and clears the middle part it is given).
    std::string p, m;
    std::string &prefix = P.empty() ? P : p;
    print(pointee, prefix, m, S, expand, depth, with_body, mode, context, with_chain, level + 1);
    // Restores the result before anything else can read the function type; otherwise its qualifier
    // would be lost for later prints.
    if (swap)
        function->result = qualified_result;
    if (&prefix != &P)
        P += p;
    M += m;
    if (wrapped)
        P += " (";
    // For a pointer to member the class name and "::" end the prefix, directly before the star
    // that opens M. The bare payload name is used, without its owners.
    if (payload && payload->member_class) {
        P += ' ';
        atom name = CPP_payload_name(payload->member_class);
        P += name ? name : "";
        P += "::";
    }
}

// Writes this bound before it descends into the element, so nested arrays list their bounds from
// the outside in: an array of 2 arrays of 3 int gives "[2][3]" in S and "int" in P.
void printer::print_array(type_node *type, std::string &P, std::string &M, std::string &S, int expand,
                          int32_t depth, int with_body, uint32_t mode, const type_node *context, int with_chain,
                          int level)
{
    array_payload *payload = CPP_array_of(type);
    S += '[';
    if (payload && payload->dimension) {
        // The text is copied because the dimension is an interned atom, and blanking its tabs and
        // newlines in place would alter it for its other users.
        std::string dimension = payload->dimension;
        bool only_blanks = true;
        for (char &c : dimension) {
            if (c == '\t' || c == '\n')
                c = ' ';
            if (c != ' ')
                only_blanks = false;
        }
        // A bound that is present but blank or empty becomes 100 in each mode, unlike a missing
        // bound, which gets that number in storage mode alone.
        S += only_blanks ? "100" : dimension;
    } else {
        std::string dimension;
        if (payload && payload->dimension_value)
            (dimension_function ? dimension_function : default_dimension)(payload->dimension_value, dimension);
        // An object to be stored needs a size, so an unknown bound becomes 100 here. In the other
        // modes it stays "[]".
        if (dimension.empty() && mode == PRINT_STORAGE)
            dimension = "100";
        S += dimension;
    }
    S += ']';
    print(payload ? payload->element : nullptr, P, M, S, expand, depth, with_body, mode, context, with_chain,
          level + 1);
}

// An enumeration is a complete type part, so it writes to P alone. The "enum" keyword goes with
// the plain form and is left out before a "::" or qualified name.
void printer::print_enum(type_node *type, std::string &P, int expand, int32_t depth, uint32_t mode,
                         const type_node *context)
{
    const enum_payload *payload = CPP_enum_of(type);
    atom name = payload ? payload->name : nullptr;
    const name_form form = choose_form(type, name, context, mode, true);
    if (form == FORM_PLAIN)
        P += "enum ";
    append_name(P, form, name, type);
    // An unnamed enumeration has nothing but its body to show.
    if (!payload || !payload->first || (!expand && name))
        return;
    // After a name a blank is needed before the brace, but an unnamed enumeration already ends in
    // the blank of its keyword.
    if (P.empty() || P.back() != ' ')
        P += ' ';
    P += "{\n";
    int steps = 0;
    // The step count bounds the walk, so a list whose links form a loop still ends. The other list
    // walks of the printers mostly carry a similar bound.
    for (const enumerator_rec *e = payload->first; e && steps < 1000000; e = e->next, ++steps) {
        tabs(P, indent, depth);
        P += e->name ? e->name : "";
        // The value is printed as the source expression held in value_text, so an enumerator that
        // was numbered implicitly shows no value.
        if (e->value_text) {
            P += " = ";
            value_image(e->value_text, P);
        }
        if (e->next)
            P += ",\n";
    }
    P += '\n';
    tabs(P, indent, depth);
    P += '}';
}

// Chooses between a bare name and a full body. The busy test and the open scope test come first
// and override expand; after them a body is written when expand is set or when the type has no
// name to stand for it.
void printer::print_aggregate(type_node *type, std::string &P, int expand, int32_t depth, uint32_t mode,
                              const type_node *context, int with_chain, int level)
{
    bool is_union = type->kind == TYPE_UNION;
    class_payload *cls = is_union ? nullptr : CPP_class_of(type);
    union_payload *uni = is_union ? CPP_union_of(type) : nullptr;
    atom name = CPP_payload_name(type);
    // The print has come back to an aggregate it is still inside, for example through a member
    // that points to its own class. Writing the name alone ends the cycle.
    if (type->busy) {
        P += name ? name : "";
        return;
    }
    atom open_name = nullptr;
    if (CPP_open_scope_name(type, &open_name)) {
        P += open_name;
        return;
    }
    busy_guard busy(type);
    name_form form = choose_form(type, name, context, mode, false);
    // The keyword depends on the owner being the context, not on the chosen form. A global union
    // printed without a context gets it, since both are null.
    if (is_union && type->owner.scope_type == context)
        P += "union ";
    // A plain class name gets its keyword when the mode or a body calls for it. Otherwise its
    // owner must be the context and it must be an ordinary class, or a class standing for a
    // template type parameter inside an argument list, which gives "class T". Instances stay
    // without one, as do the classes in instance names.
    if (!is_union && form == FORM_PLAIN && mode != PRINT_INSTANCE_NAME) {
        bool keyword = mode == PRINT_TAG_KEYWORD || expand;
        if (!keyword && cls && type->owner.scope_type == context &&
            (cls->instance_state == 0 || (cls->instance_state == 3 && mode == PRINT_TEMPLATE_ARG)))
            keyword = true;
        if (keyword)
            P += cls && cls->key == 0 ? "class " : "struct ";
    }
    append_name(P, form, name, type);
    // A named aggregate that is not expanded is finished here. An unnamed one goes on to its body,
    // as there is no name to refer to it by.
    if (!expand && name)
        return;
    if (!P.empty() && P.back() != ' ')
        P += ' ';
    base_cell *first_base = cls ? cls->first_base : nullptr;
    int count = 0;
    for (base_cell *base = first_base; base && count < 100000; base = base->next, ++count) {
        P += count == 0 ? ": " : ", ";
        if (base->is_virtual)
            P += "virtual ";
        if (base->access & ACCESS_PRIVATE)
            P += "private ";
        else if (base->access & ACCESS_PROTECTED)
            P += "protected ";
        else if (base->access & ACCESS_PUBLIC)
            P += "public ";
        // Class bases are written by name directly, because the general print would put "class"
        // before a global class. Other kinds, such as template instances, go through the engine.
        if (base->type && base->type->kind == TYPE_CLASS)
            CPP_qualified_name(P, CPP_payload_name(base->type), &base->type->owner, "::", 1);
        else
            joined(base->type, P, 0, depth + 1, PRINT_PLAIN, nullptr, with_chain, level + 1);
    }
    member_cell *first = cls ? cls->first_member : (uni ? uni->first_member : nullptr);
    if (first_base || first) {
        if (first_base)
            P += ' ';
        P += "{\n";
        // Indents the first member. print_members indents each following one and leaves the line
        // after the last member bare, which is why the tabs for the closing brace are written
        // separately.
        tabs(P, indent, depth);
    }
    if (first) {
        print_members(type, first, P, depth, mode, with_chain, level);
        tabs(P, indent, depth);
    }
    if (first_base || first)
        P += '}';
}

// Tells a typedef declared as a member from a member that merely has a typedef type: in the first
// case the member and the typedef carry the same name. A missing symbol or type answers no.
bool is_own_typedef(const symbol_rec *symbol)
{
    const typedef_payload *payload = symbol && symbol->type ? CPP_typedef_of(symbol->type) : nullptr;
    return payload && payload->name && text_equal(payload->name, symbol->name);
}

// Works in two passes over the members. The first finds which member carries the body of each
// nested aggregate and whether any own typedef exists; the second writes the declarations in
// order. The tests in the second pass are ordered so that labels and members without a type are
// gone before the type is read.
void printer::print_members(type_node *type, member_cell *first, std::string &P, int32_t depth, uint32_t mode,
                            int with_chain, int level)
{
    // The first member that declares each nested aggregate carries its body.
    std::unordered_map<const type_node *, const member_cell *> body_carrier;
    // The types of earlier members are only asked about by a member typedef
    // of the class's own name: without one they are not recorded.
    bool own_typedef = false;
    int steps = 0;
    for (const member_cell *cell = first; cell && steps < 10000000; cell = cell->next, ++steps) {
        if (!cell->symbol)
            continue;
        if (!cell->access_decl && cell->symbol->type && !own_typedef && is_own_typedef(cell->symbol))
            own_typedef = true;
        // emplace leaves an existing entry alone, so the first declaring member stays the carrier.
        // Forward declarations are passed over because they have no body to show.
        if (!cell->forward)
            if (const type_node *nested = CPP_nested_aggregate_of(cell->symbol->type, type))
                body_carrier.emplace(nested, cell);
    }
    std::unordered_set<const type_node *> earlier_types;
    std::unordered_set<const type_node *> earlier_innermost;
    // The parts of each member's type, emptied before each use: their room
    // serves all the members.
    std::string p, m, s, words;
    auto scratch = [&]() -> void {
        p.clear();
        m.clear();
        s.clear();
    };

    steps = 0;
    for (member_cell *cell = first; cell && steps < 10000000; cell = cell->next, ++steps) {
        symbol_rec *symbol = cell->symbol;
        const char *name = symbol && symbol->name ? symbol->name : "";
        if (!symbol) {
            P += '\n';
            tabs(P, indent, depth - 1);
            // The mask keeps the three access bits; a label with none of them set leaves just an
            // empty line.
            uint32_t access = cell->access & 7;
            if (access & ACCESS_PUBLIC)
                P += "  public:\n";
            else if (access & ACCESS_PRIVATE)
                P += "  private:\n";
            else if (access & ACCESS_PROTECTED)
                P += "  protected:\n";
            else
                P += '\n';
        } else if (cell->access_decl) {
            // An access declaration repeats the qualified name of the member without its type. An
            // unnamed one shows the prefix of its type instead.
            if (symbol->name) {
                CPP_qualified_name(P, symbol->name, &symbol->owner, "::", 1);
            } else {
                scratch();
                print(symbol->type, p, m, s, 0, depth, 0, PRINT_PLAIN, type, with_chain, level + 1);
                P += p;
            }
            P += ";\n";
        } else if (!symbol->type) {
            P += "int ";
            P += name;
            P += ";\n";
        } else if (const type_node *nested = CPP_nested_aggregate_of(symbol->type, type)) {
            words.clear();
            CPP_storage_words(symbol->storage, words);
            P += words;
            auto carrier = body_carrier.find(nested);
            // Of several members that use one nested aggregate, a single one prints the body and
            // the rest name it. Expanding each would define the aggregate repeatedly.
            int expand = !cell->forward && carrier != body_carrier.end() && carrier->second == cell;
            scratch();
            print(symbol->type, p, m, s, expand, depth + 1, 0, mode, type, with_chain, level + 1);
            P += p;
            P += ' ';
            P += m;
            P += name;
            P += s;
            P += ";\n";
        } else if (symbol->storage & STORAGE_FRIEND) {
            words.clear();
            CPP_storage_words(symbol->storage, words);
            P += words;
            // A friend class is written by its bare name. A friend function needs its whole
            // declaration and takes the branch below.
            atom class_name = symbol->type->kind == TYPE_CLASS ? CPP_payload_name(symbol->type) : nullptr;
            if (class_name) {
                P += "class ";
                P += class_name;
            } else {
                scratch();
                // A friend is not a member, so its types are named as seen from the scope around
                // the class, not from inside it.
                print(symbol->type, p, m, s, 0, depth, 0, mode, type->owner.scope_type, with_chain, level + 1);
                P += p;
                P += m;
                P += ' ';
                // The null name asks for the qualification alone, so a friend that is a member of
                // class B gets "B::" straight before its own name.
                CPP_qualified_name(P, nullptr, &symbol->owner, "::", 1);
                P += name;
                P += s;
            }
            P += ";\n";
        } else if (is_own_typedef(symbol)) {
            type_node *aliased = CPP_typedef_of(symbol->type)->aliased;
            const type_node *inner = CPP_innermost_type(aliased);
            // The typedef shows the body of an aggregate owned by this class, unless an earlier
            // member already had that typedef or reached that aggregate. Both sets are filled
            // after a member is written, so a member does not find itself there.
            int expand = inner && inner->owner.scope_type == type && !earlier_types.count(symbol->type) &&
                         !earlier_innermost.count(inner);
            scratch();
            print(aliased, p, m, s, expand, depth + 1, 0, PRINT_PLAIN, type, with_chain, level + 1);
            P += "typedef ";
            P += p;
            P += ' ';
            P += m;
            P += name;
            P += s;
            P += ";\n";
        } else {
            words.clear();
            CPP_storage_words(symbol->storage, words);
            P += words;
            // Inline members show their body except in stub mode. One with an initial value gets
            // that value instead, as in a pure virtual function.
            int body = (symbol->storage & STORAGE_INLINE) && mode != PRINT_STUB && !symbol->init;
            scratch();
            print(symbol->type, p, m, s, 0, depth + 1, body, mode, type, with_chain, level + 1);
            P += p;
            P += ' ';
            P += m;
            P += name;
            P += s;
            // After a function the value follows "=", as in "= 0"; after a data member it follows
            // ":", the syntax of a bit-field width. The value of a static member is left out.
            if (symbol->init && !(symbol->storage & STORAGE_STATIC)) {
                P += symbol->type->kind == TYPE_FUNCTION ? "\t= " : "\t: ";
                value_image(symbol->init, P);
            }
            // An inline function body ends in a brace and takes no semicolon; a declaration needs
            // one.
            P += !P.empty() && P.back() == '}' ? "\n" : ";\n";
        }
        if (own_typedef && symbol && symbol->type) {
            earlier_types.insert(symbol->type);
            if (const type_node *inner = CPP_innermost_type(symbol->type))
                earlier_innermost.insert(inner);
        }
        if (cell->next)
            tabs(P, indent, depth);
    }
}

// Puts the result type in P and the parameter list in S, leaving the name between them. A function
// returning a pointer to int with an int parameter a gives "int*" and "(int a)". The body, when
// asked for, also goes to S.
void printer::print_function(type_node *type, std::string &P, std::string &S, int32_t depth, int with_body,
                             uint32_t mode, const type_node *context, int with_chain, int level)
{
    func_payload *payload = CPP_func_of(type);
    if (!payload)
        return; // a namespace or block scope
    // A constructor or destructor has no result type: nothing is written
    // for it (an absent type elsewhere reads as "int").
    // The result's prefix goes straight to P when P is empty (as for a
    // pointee); its middle and suffix parts have their own strings.
    std::string rp, rm, rs;
    std::string &result_prefix = P.empty() ? P : rp;
    if (payload->result)
        print(payload->result, result_prefix, rm, rs, 0, depth, 0, mode, context, with_chain, level + 1);
    if (&result_prefix != &P)
        P += rp;
    P += rm;
    S += '(';
    signature_rec *signature = payload->signature;
    const type_node *scope = type->owner.scope_type;
    int steps = 0;
    std::string m, s; // a parameter's parts, emptied for each
    for (param_cell *cell = signature ? signature->first_param : nullptr; cell && steps < 1000000;
         cell = cell->next, ++steps) {
        symbol_rec *symbol = cell->symbol;
        if (symbol) {
            m.clear();
            s.clear();
            // The prefix of the parameter goes straight to S, while its middle and suffix are held
            // back because the name of the parameter belongs between them.
            print(symbol->type, S, m, s, 0, depth, 0, mode, scope, with_chain, level + 1);
            S += m;
            if (symbol->name) {
                S += ' ';
                S += symbol->name;
            }
            S += s;
            if (symbol->init) {
                S += " = ";
                value_image(symbol->init, S);
            }
        }
        const param_cell *next = cell->next;
        // The separator is left out before an ellipsis in last place, which can supply a comma
        // itself. An ellipsis further forward is separated like a normal parameter.
        bool before_final_ellipsis = next && !next->next && next->symbol && next->symbol->type &&
                                     next->symbol->type->kind == TYPE_ELLIPSIS;
        if (next && !before_final_ellipsis)
            S += ", ";
    }
    S += ')';
    // The suffix of the result follows the parameter list. For f returning a pointer to an array
    // of three int, P is "int (*" and S becomes "())[3]", which reads "int (*f())[3]".
    S += rs;
    if (signature && signature->trailing) {
        std::string trailing;
        joined(signature->trailing, trailing, 0, depth, mode, nullptr, with_chain, level + 1);
        // Qualifier printing leaves a blank behind its word, so a trailing "const " is trimmed to
        // give "(int a) const" without a loose blank at the end.
        trim(trailing);
        S += ' ';
        S += trailing;
    }
    if (signature && signature->first_throw) {
        S += " throw (";
        steps = 0;
        for (throw_cell *cell = signature->first_throw; cell && steps < 1000000; cell = cell->next, ++steps) {
            joined(cell->type, S, 0, depth, mode, nullptr, with_chain, level + 1);
            if (cell->next)
                S += ", ";
        }
        S += ')';
    }
    if (with_body && signature && signature->has_body) {
        // Constructor initialisers are part of a definition, so they are written with the body and
        // left out of a bare declaration.
        if (signature->first_init) {
            S += " : ";
            steps = 0;
            for (init_cell *cell = signature->first_init; cell && steps < 1000000; cell = cell->next, ++steps) {
                S += cell->name ? cell->name : "";
                S += '(';
                for (param_cell *arg = cell->first_arg; arg; arg = arg->next) {
                    if (arg->symbol && arg->symbol->name)
                        S += arg->symbol->name;
                    if (arg->next)
                        S += ", ";
                }
                S += ')';
                if (cell->next)
                    S += ", ";
            }
        }
        S += '\n';
        tabs(S, indent, depth);
        S += '{';
        std::string body;
        CPP_indent_text(nullptr, signature->body ? signature->body : "", indent, depth + 2, 1, body);
        S += body;
        tabs(S, indent, depth);
        S += '}';
    }
}

// Writes qualifiers before or after their type, as the payload records. With after set, a pointer
// to char gives P "char" and M "*"; M is moved into P and the word follows, giving "char * const".
// M is cleared in that process, so a caller must not keep text of its own there.
void printer::print_qualifier(type_node *type, std::string &P, std::string &M, std::string &S, int expand,
                              int32_t depth, int with_body, uint32_t mode, const type_node *context, int with_chain,
                              int level)
{
    qual_payload *payload = CPP_qual_of(type);
    if (!payload)
        return;
    // The first const is dropped for results and storage, since a variable declared const could
    // not be assigned afterwards.
    bool cut = mode == PRINT_RESULT || mode == PRINT_STORAGE;
    auto add_words = [&](std::string &out, bool before) {
        size_t start = out.size();
        int steps = 0;
        // Takes the words of the whole next_spec chain in one go, so const and volatile come out
        // together and no separate print of the chain follows.
        for (const type_node *q = type; q && steps < MAX_LEVEL; q = q->next_spec, ++steps) {
            const qual_payload *words = CPP_qual_of(q);
            if (!words || !words->name)
                continue;
            if (!before)
                out += ' ';
            out += words->name;
            if (before)
                out += ' ';
        }
        // The first "const" this qualifier wrote itself.
        if (cut)
            cut_const(out, start);
    };
    if (!payload->after) {
        add_words(P, true);
        if (payload->type)
            print(payload->type, P, M, S, expand, depth, with_body, mode, context, with_chain, level + 1);
        return;
    }
    if (payload->type)
        print(payload->type, P, M, S, expand, depth, with_body, mode, context, with_chain, level + 1);
    // The middle part has to move in front of the words here; left in M it would end up behind
    // them and the qualifier would apply to the wrong level.
    if (!M.empty()) {
        P += ' ';
        P += M;
        M.clear();
    }
    add_words(P, false);
}

// Adds "&" behind the middle part of the referenced type, so a reference to a pointer to int gives
// "int" and "*&". In result and storage modes the reference is dropped and the referenced type
// stands for it.
void printer::print_reference(type_node *type, std::string &P, std::string &M, std::string &S, int expand,
                              int32_t depth, int with_body, uint32_t mode, const type_node *context, int with_chain,
                              int level)
{
    ref_payload *payload = CPP_ref_of(type);
    type_node *referenced = payload ? payload->referenced : nullptr;
    if (mode == PRINT_RESULT || mode == PRINT_STORAGE) {
        // A referenced character string is printed plainly, which keeps it a "char" pointer;
        // storage mode would turn it into an array of 200 char.
        uint32_t inner_mode = mode == PRINT_STORAGE && CPP_is_char_string(referenced) ? PRINT_PLAIN : mode;
        print(referenced, P, M, S, expand, depth, with_body, inner_mode, context, with_chain, level + 1);
        return;
    }
    if (referenced && (referenced->kind == TYPE_ARRAY || referenced->kind == TYPE_FUNCTION)) {
        // A reference to an array or a function needs its parentheses, as
        // a pointer to one does: «int (&a)[3]».
        std::string p, m, s;
        // Separate strings are needed because the parenthesis must come between the element type
        // and what follows it: "int" goes before " (" and "[3]" goes after ")".
        print(referenced, p, m, s, expand, depth, with_body, mode, context, with_chain, level + 1);
        P += p;
        P += " (";
        M += m;
        M += '&';
        S += ')';
        S += s;
    } else {
        print(referenced, P, M, S, expand, depth, with_body, mode, context, with_chain, level + 1);
        M += '&';
    }
    if (with_chain && type->next_spec) {
        P += ' ';
        print(type->next_spec, P, M, S, 0, depth, 0, mode, nullptr, with_chain, level + 1);
    }
}

// Writes the parameter list to P and then one of two endings: a class template gets its key and
// name, with the body text in S, while a template with a declarator is copied from its declaration
// tree.
void printer::print_template(type_node *type, std::string &P, std::string &S, int expand, int32_t depth,
                             int with_chain, int level)
{
    template_payload *payload = CPP_template_of(type);
    if (!payload)
        return;
    P += "template <";
    int steps = 0;
    for (param_cell *cell = payload->first_param; cell && steps < 100000; cell = cell->next, ++steps) {
        symbol_rec *symbol = cell->symbol;
        if (symbol) {
            std::string p, m, s;
            // The template itself is the context, so a class that stands for one of its type
            // parameters is in its own scope and prints as "class T".
            print(symbol->type, p, m, s, 0, depth, 0, PRINT_TEMPLATE_ARG, type, with_chain, level + 1);
            P += p;
            P += m;
            // A type parameter's class carries the parameter's name already.
            const class_payload *parameter_class = CPP_class_of(symbol->type);
            // Without this test a type parameter would come out as "class T T". A value parameter
            // such as "int n" still needs its name added.
            bool named_by_type = parameter_class && parameter_class->instance_state == 3 &&
                                 text_equal(parameter_class->name, symbol->name);
            if (symbol->name && !named_by_type) {
                P += ' ';
                P += symbol->name;
            }
            P += s;
        }
        if (cell->default_type) {
            P += " = ";
            joined(cell->default_type, P, 0, depth, PRINT_TEMPLATE_ARG, nullptr, with_chain, level + 1);
        }
        if (cell->next)
            P += ", ";
    }
    P += "> ";
    if (!payload->declarator) {
        P += payload->key ? "struct " : "class ";
        P += payload->name ? payload->name : "";
        P += ' ';
        // The body goes to S and not to P, so it lands behind anything the caller places between
        // the two parts.
        if (expand && payload->body_text) {
            std::string body;
            CPP_indent_text(payload->body_text, nullptr, indent, depth + 2, 0, body);
            S += body;
        }
    } else {
        std::string image;
        CPP_decl_tree_image(payload->declarator, image);
        std::string body;
        CPP_indent_text(nullptr, image.c_str(), "", 1, 0, body);
        P += ' ';
        P += body;
    }
}

// Writes the template name with its arguments. An argument can have a type, a name or both, and
// both are separated by a blank.
void printer::print_instance(type_node *type, std::string &P, int32_t depth, int with_chain, int level)
{
    atom name = CPP_payload_name(type->template_of);
    P += name ? name : "";
    P += '<';
    const instance_payload *payload = CPP_instance_of(type);
    int steps = 0;
    for (param_cell *cell = payload ? payload->first_arg : nullptr; cell && steps < 100000;
         cell = cell->next, ++steps) {
        symbol_rec *symbol = cell->symbol;
        if (symbol && symbol->type)
            joined(symbol->type, P, 0, depth, PRINT_TEMPLATE_ARG, type, with_chain, level + 1);
        if (symbol && symbol->name) {
            if (symbol->type)
                P += ' ';
            P += symbol->name;
        }
        if (cell->next)
            P += ", ";
    }
    // The blank after ">" keeps nested instances apart: "B<A<int> > " does not contain the ">>"
    // that older C++ reads as a shift.
    P += "> ";
}

} // namespace

// Appends to out without clearing it. A null separator counts as empty. With raw 0 each part of
// the name is put into identifier form, so class A and member f with "_" give "A_f".
void CPP_qualified_name(std::string &out, atom name, const class_qualifier *qualifier, const char *separator,
                        int raw)
{
    qualified(out, name, qualifier, separator ? separator : "", raw, 0);
}

// Starts a print with its own engine, so the nesting error can be reported once for each call. The
// result is 1 even when the bound cut the text short, so it says nothing about completeness. The
// three strings are appended to, not cleared.
int CPP_print_type(type_node *type, std::string &prefix, std::string &middle, std::string &suffix, int expand,
                   const char *indent, int32_t depth, int with_body, uint32_t mode, const type_node *context,
                   int with_chain)
{
    printer engine{indent ? indent : ""};
    engine.print(type, prefix, middle, suffix, expand, depth, with_body, mode, context, with_chain, 0);
    return 1;
}

// The full print with specifier chains followed, which callers of CPP_print_type can switch off.
int CPP_print_decl(type_node *type, std::string &prefix, std::string &middle, std::string &suffix, int expand,
                   const char *indent, int32_t depth, int with_body, uint32_t mode, const type_node *context)
{
    return CPP_print_type(type, prefix, middle, suffix, expand, indent, depth, with_body, mode, context, 1);
}

// A shorthand for text outside any listing: depth 1, no function bodies, chains followed.
int CPP_print_type_mode(type_node *type, std::string &prefix, std::string &middle, std::string &suffix,
                        int expand, const char *indent, uint32_t mode, const type_node *context)
{
    return CPP_print_type(type, prefix, middle, suffix, expand, indent, 1, 0, mode, context, 1);
}

// Replaces the hook for each later print in the process; passing null brings back
// default_dimension.
void CPP_set_dimension_function(CPP_dimension_function function)
{
    dimension_function = function;
}

// Builds the name of an instance from its argument list: "pair" with int and float gives
// "pair<int, float> ", including the final blank. An empty list gives "pair<> ". The layout
// matches print_instance, and a change to it changes the atom returned.
atom CPP_template_instance_name(atom template_name, const param_cell *arguments)
{
    std::string name = template_name ? template_name : "";
    name += '<';
    int steps = 0;
    for (const param_cell *cell = arguments; cell && steps < 100000; cell = cell->next, ++steps) {
        const symbol_rec *symbol = cell->symbol;
        if (symbol && symbol->type) {
            std::string p, m, s;
            // The instance-name mode leaves "class" and "struct" out, so a global class A as
            // argument of "vec" gives "vec<A> ".
            CPP_print_type(symbol->type, p, m, s, 0, "", 1, 0, PRINT_INSTANCE_NAME, nullptr, 1);
            name += p;
            name += m;
            name += s;
        }
        if (symbol && symbol->name) {
            if (symbol->type)
                name += ' ';
            name += symbol->name;
        }
        if (cell->next)
            name += ", ";
    }
    name += "> ";
    return atom_intern(name.c_str());
}
