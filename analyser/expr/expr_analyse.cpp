// The expression analyser's entry: one scanner and one parser state per
// analysis, the globals callers set and read, the resolution of type texts
// and the computation of enumerator values.
#include "expr_enum_values.h"
#include "expr_internal.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

// Expression texts become trees through a state object that lives on the stack of CPP_exp_analyse
// and is published in exp_current while it runs; the previous pointer is put back at the end, so
// analyses can nest. Type texts go to the installed hook or, without one, to a small word-based
// resolver that searches names from the qualifier of the running analysis. Enumerator values are
// built on both steps, analysis and folding, with a walk object carrying the last number or the
// last unfolded text from one enumerator to the next. Lookups go through current_symbol_table, so
// it has to be set first.
symbol_table *current_symbol_table = nullptr;
type_node *last_called_function = nullptr;
// Null outside an analysis; code that reads it, such as fallback_type_of_text, has to allow for
// that.
exp_analysis *exp_current = nullptr;

// A text that is one decimal literal without a suffix, of at most 18
// digits: the usual value of a script argument. The grammar gives such a
// text the node the scanner makes of the literal, unchanged; it is made here
// the same way, without a scanner and a parse.
static bool plain_decimal_literal(const char *text)
{
    // A leading 0 is refused, so 0 itself and octal or hexadecimal spellings take the scanner's
    // path. An empty text fails here too, because its terminator is no digit.
    if (text[0] < '1' || text[0] > '9')
        return false;
    // A digit at index 18 would be the nineteenth, so an accepted text stays below 10^18 and fits
    // a signed 64-bit integer.
    for (size_t n = 1; text[n]; ++n)
        if (text[n] < '0' || text[n] > '9' || n >= 18)
            return false;
    return true;
}

expr_node *CPP_exp_analyse(const char *text, const char *scope, const char *file, int32_t line,
                           analyser_callback callback)
{
    // Stored before the test for an empty text and not put back on return: a caller that needs the
    // earlier callback has to save it, as analysed_dimension does.
    C_CPP_current_callback = callback;
    if (!text || !*text)
        return nullptr;
    exp_analysis analysis;
    analysis.text = text;
    analysis.file = file && *file ? atom_intern(file) : nullptr;
    analysis.line = line;
    analysis.scope_name = scope && *scope ? atom_intern(scope) : nullptr;
    // The scope is looked up once, before the parse, so that a type name resolved while this
    // analysis is current can be searched from it through exp_current.
    if (analysis.scope_name)
        analysis.qualifier = class_qualifier{1, CPP_find_scope_type(analysis.scope_name, current_symbol_table)};
    // The state is a local object, so exp_current must be set back to the outer one before
    // returning, or it would point into a dead stack frame.
    exp_analysis *outer = exp_current;
    exp_current = &analysis;
    int abandoned = 0;
    if (plain_decimal_literal(text)) {
        analysis.result = CPP_exp_int_literal(text, 10);
    } else {
        analysis.scanner = exp_scanner_create(&analysis, text);
        abandoned = CPP_exp_parse(&analysis);
        exp_scanner_destroy(analysis.scanner);
    }
    if (abandoned)
        // An abandoned parse yields the omitted value, whatever the start
        // rule stored on the way.
        C_CPP_expr_free(&analysis.result);
    // Only the result passes to the caller; what is left in capture is released with the analysis.
    // The null test further down relies on C_CPP_expr_free clearing the pointer it is given, so
    // that an abandoned parse ends as an omitted node.
    C_CPP_expr_free(&analysis.capture);
    exp_current = outer;
    expr_node *result = analysis.result;
    if (!result)
        result = C_CPP_expr_new(EXPR_OMITTED);
    return result;
}

// ---- Type texts ----

static exp_type_of_text_hook type_of_text_hook = nullptr;

// One hook serves the whole program; passing null brings the fallback back into use.
void CPP_exp_set_type_of_text(exp_type_of_text_hook hook) { type_of_text_hook = hook; }

// Without the declaration analyser, a type text resolves when it is made of
// base-type words, or names a type, followed by pointer and reference marks.
static type_node *fallback_type_of_text(const char *text)
{
    std::vector<std::string> words;
    std::vector<std::string> dims;
    int pointers = 0;
    std::string word;
    // The loop also visits the terminating NUL, so that a word ending the text is stored before
    // the loop is left.
    for (const char *p = text;; ++p) {
        const char c = *p;
        if (c && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) {
            if (pointers || !dims.empty())
                return nullptr; // a word after a pointer mark or a dimension
            word += c;
            continue;
        }
        if (c == '[') {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
            int depth = 0;
            std::string dim;
            // Nested brackets are copied into the dimension, so [a[1]] gives a[1]. The loop stops
            // on the matching bracket, which the outer loop then steps over; a text that ends
            // first is refused.
            for (++p; *p && !(*p == ']' && depth == 0); ++p) {
                if (*p == '[')
                    ++depth;
                else if (*p == ']')
                    --depth;
                dim += *p;
            }
            if (!*p)
                return nullptr;
            dims.push_back(dim);
            continue;
        }
        if (!dims.empty() && c && c != ' ' && c != '\t')
            return nullptr;
        if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
        if (!c)
            break;
        // A reference mark counts as a pointer level, so "int &" yields the same type as "int *".
        if (c == '*' || c == '&')
            ++pointers;
        else if (c != ' ' && c != '\t')
            return nullptr;
    }
    int shorts = 0, longs = 0, ints = 0, chars = 0, bools = 0, wchars = 0, floats = 0, doubles = 0,
        voids = 0, is_signed = 0, is_unsigned = 0, names = 0, tags = 0;
    std::string named;
    const char *tag_key = nullptr;
    for (const std::string &w : words) {
        // Qualifiers are dropped: they neither reach the type node nor take part in the counts
        // below.
        if (w == "const" || w == "volatile")
            continue;
        if (w == "short") ++shorts;
        else if (w == "long") ++longs;
        else if (w == "int") ++ints;
        else if (w == "char") ++chars;
        else if (w == "bool") ++bools;
        else if (w == "wchar_t") ++wchars;
        else if (w == "float") ++floats;
        else if (w == "double") ++doubles;
        else if (w == "void") ++voids;
        else if (w == "signed") ++is_signed;
        else if (w == "unsigned") ++is_unsigned;
        else if (w == "struct" || w == "union" || w == "class" || w == "enum") { ++tags; tag_key = w == "enum" ? "enum" : w == "union" ? "union" : "class"; }
        else { ++names; named = w; }
    }
    type_node *type = nullptr;
    const type_size_table &sizes = CPP_type_sizes;
    const int basics = shorts + longs + ints + chars + bools + wchars + is_signed + is_unsigned;
    // A name must stand alone apart from a tag word: "unsigned T" or two names resolve to nothing.
    if (names == 1 && basics == 0 && floats + doubles + voids == 0) {
        if (!current_symbol_table)
            return nullptr;
        const class_qualifier q = exp_current ? exp_current->qualifier : class_qualifier{0, nullptr};
        decl_entry *entry = nullptr;
        if (tags) {
            // "struct" and "class" were both stored as "class", so either word finds a TYPE_CLASS
            // tag.
            const uint32_t kind = std::strcmp(tag_key, "enum") == 0 ? TYPE_ENUM
                                : std::strcmp(tag_key, "union") == 0 ? TYPE_UNION : TYPE_CLASS;
            entry = CPP_find_tag(named.c_str(), current_symbol_table, kind, &q);
        } else {
            entry = CPP_find_type_name(named.c_str(), current_symbol_table, &q);
        }
        if (!entry || !entry->symbol || !entry->symbol->type)
            return nullptr;
        type = entry->symbol->type;
        // A shared type node must not be released by the caller: it is
        // handed out behind a typedef level of its own.
        type = CPP_make_type(TYPE_TYPEDEF, CPP_make_typedef_payload(type, atom_intern(named.c_str())), 0, nullptr);
    } else if (names || tags) {
        return nullptr;
    } else if (voids == 1 && basics + floats + doubles == 0) {
        type = CPP_make_type(TYPE_VOID, nullptr, 0, nullptr);
    } else if ((floats == 1 && basics + doubles == 0) || (doubles == 1 && basics == longs && longs <= 1 && floats == 0)) {
        // Only a single "long" may accompany "double": "long double int" makes basics 2 against
        // longs 1, and falls through to the refusal at the end.
        type = CPP_make_type(TYPE_FLOAT, CPP_make_float_payload(atom_intern(floats ? "float" : longs ? "long double" : "double")), 0, nullptr);
    } else if (basics > 0 && floats + doubles + voids == 0 && is_signed + is_unsigned <= 1) {
        int32_t bits = sizes.int_bits;
        int32_t char_flag = 0;
        bool is_plain_unsigned = is_unsigned > 0;
        // Plain "char" takes its sign from the size table, whereas "signed char" and "unsigned
        // char" state their own.
        if (chars == 1 && shorts + longs + ints + bools + wchars == 0) {
            bits = sizes.char_bits;
            char_flag = 1;
            if (!is_signed && !is_unsigned)
                is_plain_unsigned = sizes.char_unsigned != 0;
        } else if (bools == 1 && basics == 1) {
            bits = sizes.char_bits;
        } else if (wchars == 1 && basics == 1) {
            bits = sizes.int_bits;
        } else if (shorts == 1 && longs + chars + bools + wchars == 0) {
            bits = sizes.short_bits;
        } else if (longs == 1 && shorts + chars + bools + wchars == 0) {
            bits = sizes.long_bits;
        } else if (longs == 2 && shorts + chars + bools + wchars == 0) {
            bits = sizes.long_long_bits;
        } else if (ints == 1 || (is_signed + is_unsigned == 1 && basics == 1)) {
            // Reached by "int" with or without a sign word, and by "signed" or "unsigned" alone.
            // Combinations such as "short long" match no case and are refused.
            bits = sizes.int_bits;
        } else {
            return nullptr;
        }
        // The type is named by its words as written, so that it prints.
        std::string spelled;
        for (const std::string &w : words)
            if (w != "const" && w != "volatile")
                spelled += (spelled.empty() ? "" : " ") + w;
        // The sign of the size carries the signedness: with 32-bit integers "unsigned int" is
        // stored as 32 and "int" as -32.
        type = CPP_make_type(TYPE_BASE,
                             CPP_make_base_payload(atom_intern(spelled.c_str()), is_plain_unsigned ? bits : -bits,
                                                   char_flag),
                             0, nullptr);
    } else {
        return nullptr;
    }
    // Pointer levels are wrapped before dimensions because the scan refuses a mark after a
    // bracket: "int *[3]" is an array of pointers.
    for (int i = 0; i < pointers; ++i)
        type = CPP_make_type(TYPE_POINTER, CPP_make_ptr_payload(type, nullptr), 0, nullptr);
    // Working from the last dimension back makes the first one the outermost: "int[2][3]" becomes
    // an array of 2 whose elements are arrays of 3.
    for (size_t i = dims.size(); i-- > 0;) {
        std::string dim = dims[i];
        while (!dim.empty() && (dim.front() == ' ' || dim.front() == '\t'))
            dim.erase(dim.begin());
        while (!dim.empty() && (dim.back() == ' ' || dim.back() == '\t'))
            dim.pop_back();
        type = CPP_make_type(TYPE_ARRAY, CPP_make_array_payload(type, atom_intern(dim.c_str()), nullptr), 0, nullptr);
    }
    return type;
}

type_node *CPP_exp_type_of_text(const char *text, const char *file, int32_t line)
{
    if (!text || !*text)
        return nullptr;
    // The hook's answer is final: when it gives null, the fallback is not tried.
    if (type_of_text_hook)
        return type_of_text_hook(text, current_symbol_table, file, line);
    return fallback_type_of_text(text);
}

// ---- Enumerator values ----

// The top operator of a pending text binds less tightly than "+" when the
// text holds one of these outside brackets.
static bool needs_parentheses(const char *text)
{
    int depth = 0;
    char quote = 0;
    for (const char *p = text; *p; ++p) {
        const char c = *p;
        if (quote) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // literal.
            if (c == '\\' && p[1])
                ++p;
            else if (c == quote)
                quote = 0;
            continue;
        }
        // The operator test looks at single characters, so p->x and a::b count as well; the extra
        // brackets leave the value unchanged. "a - b" needs none, since adding 1 after it groups
        // from the left.
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        else if (depth == 0 && std::strchr("|&^<>=!?:,", c))
            return true;
    }
    return false;
}

void enum_walk_start(enum_value_walk &walk, enum_sequel_style style)
{
    walk.style = style;
    // Starting at -1 makes a first enumerator without a text come out as 0.
    pint_from_int(walk.running, -1);
    walk.pending = false;
    walk.text.clear();
    walk.sequel.clear();
    walk.count = 0;
}

bool enum_walk_initializer(enum_value_walk &walk, const std::string &image, const expr_node *folded)
{
    walk.count = 0;
    if (C_CPP_expr_is_int(folded)) {
        walk.running = folded->value;
        walk.pending = false;
        return true;
    }
    // In the other style an empty image leaves nothing pending, and counting goes on from the last
    // known number.
    walk.pending = walk.style == SEQUEL_CHAINED || !image.empty();
    walk.text = image;
    return false;
}

const char *enum_walk_next(enum_value_walk &walk)
{
    if (!walk.pending) {
        pint_add_small(walk.running, walk.running, 1);
        return nullptr;
    }
    if (walk.style == SEQUEL_CHAINED) {
        // Once wrapped, the text has no loose operator outside brackets and is not wrapped again:
        // A|B gives (A|B)+1, then (A|B)+1+1. The other style keeps the text and raises a count
        // instead: A+1, then A+2.
        walk.sequel = needs_parentheses(walk.text.c_str()) ? "(" + walk.text + ")" : walk.text;
        walk.sequel += "+1";
        walk.text = walk.sequel;
    } else {
        walk.sequel = walk.text + "+" + std::to_string(++walk.count);
    }
    // The pointer leads into walk.sequel and holds only until the walk is next advanced or
    // restarted.
    return walk.sequel.c_str();
}

void CPP_eval_enumerators(type_node *enum_type, const char *scope, const char *file, int32_t line)
{
    enum_payload *payload = CPP_enum_of(enum_type);
    if (!payload)
        return;
    payload->values_done = 1;
    enum_value_walk walk;
    enum_walk_start(walk, SEQUEL_CHAINED);
    std::string image;
    for (enumerator_rec *e = payload->first; e; e = e->next) {
        if (e->value_text) {
            image.clear();
            init_value_text(e->value_text, image);
            expr_node *tree = CPP_exp_analyse(image.c_str(), nullptr, file, line, C_CPP_current_callback);
            expr_node *folded = CPP_fold_expr(tree, scope, file, line);
            e->value_known = enum_walk_initializer(walk, image, folded) ? 1 : 0;
            // Read while folded is still alive; both trees are released just below.
            if (e->value_known)
                e->value = folded->value;
            C_CPP_expr_free(&tree);
            C_CPP_expr_free(&folded);
        } else if (const char *text = enum_walk_next(walk)) {
            e->value_text = init_value_make(0, text);
            e->value_known = 0;
        } else {
            e->value = walk.running;
            e->value_known = 1;
        }
    }
}
