// The checks of #define and #undef (see macro_definition_checks.h). The
// definition's tokens are read as written, from its macro name to the end
// of its line.
#include "macro_definition_checks.h"

#include "check_registry.h"
#include "name_checks.h"
#include "report.h"
#include "rule_ids.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// The number of compound statements open at this point of the unit. The statement events raise and
// lower it, and the macro handlers read it to tell a #define or #undef inside a block from one at
// file level, so it has to be back at 0 when a new unit starts.
int depth = 0;

// The identifier-shaped keyword spellings a macro name is compared with.
const char *const keyword_spellings[] = {
    "auto", "break", "case", "char", "const", "continue",
    "default", "do", "double", "else", "enum", "extern", "float", "for", "goto", "if", "int", "long",
    "register", "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef", "union",
    "unsigned", "void", "volatile", "while", "__generic", "__genericfx", "__ALIGNOF__", "__INTADDR__",
    "va_start", "va_arg", "va_end", "va_copy", "__builtin_offsetof", "restrict", "__restrict", "_Bool",
    "_Complex", "_Imaginary", "__I__", "__NAN__", "__INFINITY__", "char16_t", "char32_t", "char8_t",
    "_Fract", "_Accum", "_Sat", "__declspec", "abstract", "sealed", "__cdecl", "__fastcall", "__stdcall",
    "__thiscall", "__vectorcall", "__clrcall", "__inline", "__forceinline", "__unaligned", "__try",
    "__finally", "__leave", "__except", "__int8", "__int16", "__int32", "__int64", "__based", "__uuidof",
    "__assume", "__if_exists", "__if_not_exists", "__super", "__noop", "__interface", "__event", "__ptr32",
    "__ptr64", "__sptr", "__uptr", "__w64", "__LPREFIX", "__lPREFIX", "__UPREFIX", "__uPREFIX",
    "__identifier", "uuid", "in", "gcnew", "safe_cast", "__implements", "__unresolved_type", "ref", "value",
    "interface", "partial", "__asm", "__func__", "__FUNCTION__", "__PRETTY_FUNCTION__", "__FUNCDNAME__",
    "__near", "__far", "__attribute__", "__builtin_types_compatible_p", "__real", "__imag", "asm", "catch",
    "class", "delete", "friend", "inline", "new", "operator", "private", "protected", "public", "template",
    "this", "throw", "try", "virtual", "wchar_t", "const_cast", "dynamic_cast", "explicit", "export",
    "module", "mutable", "namespace", "reinterpret_cast", "static_cast", "typeid", "using", "bool", "false",
    "true", "typename", "static_assert", "decltype", "__typeof__", "__auto_type", "__extension__", "__null",
    "overload", "__global", "__symbolic", "__hidden", "__thread", "thread_local", "_Thread_local",
    "__has_assign", "__has_copy", "__has_nothrow_assign", "__has_nothrow_constructor", "__has_nothrow_copy",
    "__has_trivial_assign", "__has_trivial_constructor", "__has_trivial_copy", "__has_trivial_destructor",
    "__has_user_destructor", "__has_virtual_destructor", "__is_abstract", "__is_base_of", "__is_class",
    "__is_convertible_to", "__is_empty", "__is_enum", "__is_pod", "__is_polymorphic", "__is_union",
    "__is_trivial", "__is_standard_layout", "__is_trivially_copyable", "__is_literal_type",
    "__has_trivial_move_constructor", "__has_trivial_move_assign", "__has_nothrow_move_assign",
    "__is_constructible", "__is_nothrow_constructible", "__is_trivially_constructible", "__is_destructible",
    "__is_nothrow_destructible", "__is_trivially_destructible", "__is_nothrow_assignable",
    "__is_trivially_assignable", "__is_valid_winrt_type", "__underlying_type", "__has_finalizer",
    "__is_delegate", "__is_interface_class", "__is_ref_array", "__is_ref_class", "__is_sealed",
    "__is_simple_value_class", "__is_value_class", "__is_win_class", "__is_win_interface", "nullptr",
    "__nullptr", "__internal_alias_decl", "__int128", "override", "final", "__is_final", "noexcept",
    "constexpr", "consteval", "constinit", "alignof", "alignas", "__bases", "__direct_bases",
    "__builtin_shuffle", "__builtin_shufflevector", "__builtin_convertvector", "_Noreturn",
    "__builtin_complex", "_Generic", "_Atomic", "_Nullable", "_Nonnull", "_Null_unspecified", "co_yield",
    "co_return", "co_await", "__is_assignable", "__is_trivially_copy_assignable",
    "__is_assignable_no_precondition_check", "__builtin_addressof", "__edg_type__", "__edg_vector_type__",
    "__edg_size_type__", "__edg_ptrdiff_type__", "__edg_bool_type__", "__edg_wchar_type__", "__edg_throw__",
    "__edg_opnd__", "__edg_fp16__", "__has_unique_object_representations", "__is_aggregate",
    "__integer_pack", "__reference_binds_to_temporary", "__is_same", "__is_same_as", "__is_function",
    "requires", "concept", "__builtin_has_attribute", "__builtin_bit_cast", "__builtin_is_layout_compatible",
    "__builtin_is_pointer_interconvertible_base_of", "__is_array", "__is_arithmetic", "__is_complete_type",
    "__is_compound", "__is_const", "__is_floating_point", "__is_fundamental", "__is_integral",
    "__is_lvalue_reference", "__is_member_function_pointer", "__is_member_object_pointer",
    "__is_member_pointer", "__is_object", "__is_pointer", "__is_reference", "__is_rvalue_reference",
    "__is_scalar", "__is_signed", "__is_unsigned", "__is_void", "__is_volatile",
};

// The names of the directive table a parameter is compared with.
const char *const directive_names[] = {
    "if", "ifdef", "ifndef", "elif", "else", "endif", "include", "define", "undef", "line", "error",
    "pragma", "null", "linedef", "ident", "assert", "unassert", "import", "using", "include_next", "warning",
};

// The keywords of C90 that a replacement of one token may not be.
const char *const lone_keywords[] = {
    "break", "case", "char", "continue", "default", "do", "double", "else", "enum", "float", "for", "goto",
    "if", "int", "long", "return", "short", "signed", "sizeof", "struct", "switch", "typedef", "union",
    "unsigned", "void", "while",
};

// A linear search that compares contents, not pointers. It suits the short tables; the long
// keyword table goes through the hash set instead.
template <size_t N> bool in(const char *const (&table)[N], const std::string &s)
{
    for (const char *t : table)
        if (s == t)
            return true;
    return false;
}

// The keyword spellings in a hash set built on first use: a macro name and
// each identifier before '##' are looked up, hundreds of compares apiece
// through the table.
bool is_keyword_spelling(const std::string &s)
{
    // The views point into string literals, which live as long as the program, so the set can keep
    // them without copying. A lookup builds only a view of the argument and allocates nothing.
    static const std::unordered_set<std::string_view> spellings(std::begin(keyword_spellings),
                                                                 std::end(keyword_spellings));
    return spellings.count(std::string_view(s)) != 0;
}

// An integer literal as written (digits of its base and a suffix of u, l
// and ll); a pp-number that is no valid integer or floating literal counts
// too, as the token class of invalid pp-numbers does.
bool integer_or_invalid_number(const std::string &s)
{
    // A sign is a token of its own, so a text that starts with neither a digit nor a dot is no
    // number.
    if (s.empty() || !(std::isdigit((unsigned char)s[0]) || s[0] == '.'))
        return false;
    size_t i = 0;
    bool hex = s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    bool bin = s.size() > 1 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B');
    if (hex || bin)
        i = 2;
    size_t start = i;
    // For "0xFFul" the scan starts at 2 and stops at 4, which leaves "ul" as the suffix. For "0u"
    // it stops at 1 and leaves "u".
    while (i < s.size() && (hex ? std::isxdigit((unsigned char)s[i]) : std::isdigit((unsigned char)s[i])))
        ++i;
    bool digits = i > start;
    // a floating literal is neither
    bool floating = false;
    // The exponent letter depends on the base: e is a digit in hexadecimal, so "0x1e" stays an
    // integer while "1e5" is floating.
    if (!hex && !bin && i < s.size() && (s[i] == '.' || s[i] == 'e' || s[i] == 'E'))
        floating = true;
    if (hex && i < s.size() && (s[i] == '.' || s[i] == 'p' || s[i] == 'P'))
        floating = true;
    if (floating) {
        // valid floating literals end in digits, an exponent and f/l suffixes
        size_t j = i;
        // The scan is loose: it takes digits, dots, exponent letters and signs in any order, and
        // only what is left over counts. "1.5" is used up and gives false; "1.5x" stops at the x
        // and gives true.
        while (j < s.size() && (std::isxdigit((unsigned char)s[j]) || s[j] == '.' || s[j] == 'e' || s[j] == 'E' ||
                                s[j] == 'p' || s[j] == 'P' || s[j] == '+' || s[j] == '-'))
            ++j;
        while (j < s.size() && std::strchr("fFlL", s[j]))
            ++j;
        return j < s.size();   // trailing rubbish: an invalid pp-number
    }
    std::string suffix = s.substr(i);
    static const char *const suffixes[] = {"", "u", "U", "l", "L", "ul", "uL", "Ul", "UL", "lu", "lU", "Lu", "LU",
                                           "ll", "LL", "ull", "uLL", "Ull", "ULL", "llu", "llU", "LLu", "LLU"};
    bool valid_suffix = in(suffixes, suffix);
    // One digit is enough for true, whatever the suffix. Without digits the answer rests on the
    // suffix: "0xg" leaves "g", which is not in the list, so it counts as an invalid number.
    return digits || !valid_suffix;
}

bool adjacent(const fe_line_token &a, const fe_line_token &b)
{
    // White space between the two tokens makes the columns differ: a name of three characters at
    // column 9 is adjacent only to a token at column 12 of the same line.
    return a.pos.sequence == b.pos.sequence && b.pos.column == a.pos.column + a.text.size();
}

source_position after(const fe_line_token &t)
{
    // Works on a copy, so the token keeps its own position. A five-character token at column 20
    // gives column 25.
    source_position p = t.pos;
    p.column = uint16_t(p.column + t.text.size());
    return p;
}

struct parameter {
    std::string name;
    // The flags add up over all uses of the parameter in the replacement list, so several can be
    // set at once; the check after the token loop depends on that.
    bool plain = false, pasted = false, stringified = false;
};

void macro_defined(const fe_event &e)
{
    std::vector<fe_line_token> toks = fe_pp_definition_tokens(e.pp);
    // Without a leading identifier there is no macro name to report on, so the remaining checks
    // are skipped too.
    if (toks.empty() || toks[0].kind != fe_lt_identifier)
        return;
    const fe_line_token &name = toks[0];
    source_position name_pos = name.pos;
    if (depth != 0)
        report_rule_at(QVR_190_50, &name_pos);
    if (is_keyword_spelling(name.text))
        report_rule_names(QVR_200_10, &name_pos, name.text.c_str());

    bool function_like = fe_pp_function_like(e.pp);
    std::vector<parameter> params;
    size_t i = 1;
    // The parenthesis must touch the name, since "F (a)" defines an object-like macro whose
    // replacement starts with "(". In that case i stays 1 and the list begins right after the
    // name.
    if (function_like && toks.size() > 1 && toks[1].text == "(" && adjacent(name, toks[1])) {
        // Commas match neither branch and are stepped over. For "(a, ...)" the token before the
        // dots is a comma, so __VA_ARGS__ is added; for "(args...)" it is an identifier and
        // nothing is added.
        for (i = 2; i < toks.size() && toks[i].text != ")"; ++i) {
            const fe_line_token &t = toks[i];
            if (t.kind == fe_lt_identifier) {
                if (in(directive_names, t.text))
                    report_rule_names(QVR_190_90, &t.pos, t.text.c_str());
                params.push_back({t.text});
            } else if (t.text == "...") {
                // a named variadic parameter ("args...") is already in the list
                if (params.empty() || !(i > 2 && toks[i - 1].kind == fe_lt_identifier))
                    params.push_back({"__VA_ARGS__"});
            }
        }
        ++i;   // ")"
    } else {
        function_like = false;
    }
    // If no ")" was found, i is now one past the size, and the clamp keeps the start iterator in
    // range with an empty list. For "F(a,b) a+b" i is 6 and the list holds the last three tokens.
    std::vector<fe_line_token> list(toks.begin() + long(std::min(i, toks.size())), toks.end());

    // The returned pointer goes into params, which must not grow from here on or the pointer would
    // dangle. The name __VA_ARGS__ is found like any other parameter once it is in the list.
    auto param_of = [&](const fe_line_token &t) -> parameter * {
        if (!function_like || t.kind != fe_lt_identifier)
            return nullptr;
        for (parameter &p : params)
            if (p.name == t.text)
                return &p;
        return nullptr;
    };
    // Both tests accept the digraph spellings as well, because the tokens are read as written.
    auto is_hash = [&](const fe_line_token &t) { return t.text == "#" || t.text == "%:"; };
    auto is_paste = [&](const fe_line_token &t) { return t.text == "##" || t.text == "%:%:"; };

    // The first # or ## in the list gets one rule and each later one another. In "#a##b" the # is
    // the first and the ## the second; the ## also gets the third rule, because its left operand
    // is itself the operand of a #.
    int operators = 0;
    int paren = 0, groups = 0, brace = 0;
    for (size_t j = 0; j < list.size(); ++j) {
        const fe_line_token &t = list[j];
        if (t.text == "(") {
            ++paren;
        } else if (t.text == ")") {
            // A group is counted when the nesting returns to zero, so "(a)+(b)" has two groups and
            // "((a)+b)" has one.
            if (--paren == 0)
                ++groups;
        } else if (t.text == "{") {
            ++brace;
        } else if (t.text == "}") {
            --brace;
        }
        if (is_paste(t)) {
            report_rule_at(operators == 0 ? QVR_190_130 : QVR_190_120, &t.pos);
            // Two tokens must come before the operator for this pattern to exist, hence the bound
            // on j.
            if (j >= 2 && list[j - 1].kind == fe_lt_identifier && !is_keyword_spelling(list[j - 1].text) &&
                is_hash(list[j - 2]))
                report_rule_at(QVR_190_200, &t.pos);
            ++operators;
            continue;
        }
        // In an object-like macro # is an ordinary token, so it is neither reported nor counted
        // there, unlike ##.
        if (function_like && is_hash(t)) {
            report_rule_at(operators == 0 ? QVR_190_130 : QVR_190_120, &t.pos);
            ++operators;
            continue;
        }
        if (parameter *p = param_of(t)) {
            bool stringified = j > 0 && is_hash(list[j - 1]);
            // The neighbours on both sides are looked at, with bounds tests for a parameter that
            // is first or last in the list.
            bool pasted = (j > 0 && is_paste(list[j - 1])) || (j + 1 < list.size() && is_paste(list[j + 1]));
            if (stringified)
                p->stringified = true;
            if (pasted)
                p->pasted = true;
            if (!stringified && !pasted) {
                p->plain = true;
                // Only parentheses directly around the parameter count: "(x)" passes, while the x
                // in "(x+1)" is reported.
                bool enclosed = j > 0 && list[j - 1].text == "(" && j + 1 < list.size() && list[j + 1].text == ")";
                if (!enclosed)
                    report_rule_names(QVR_190_100, &t.pos, t.text.c_str());
            }
        }
    }
    // Runs after the whole list has been read, as the plain use may come before or after the
    // operator. "#a (a)" sets both stringified and plain, and gives one report for a at the
    // macro's name.
    for (const parameter &p : params)
        if (p.plain && (p.pasted || p.stringified))
            report_rule_names(QVR_190_190, &name_pos, p.name.c_str());

    // what the replacement list expands to
    size_t n = list.size();
    // An empty replacement list takes neither branch and gets no report on its form. A lone
    // identifier, number or string passes unless it is one of the listed keywords.
    if (n == 1) {
        const fe_line_token &f = list[0];
        bool bad = (f.kind == fe_lt_punctuator && f.text != "<=>") || in(lone_keywords, f.text);
        if (bad) {
            source_position end = after(f);
            report_rule_at(QVR_190_40, &end);
        }
    } else if (n >= 2) {
        // Three forms are accepted when braces and parentheses balance: a braced block, one
        // parenthesised group, and a do statement ending in while, "(", an integer or false, and
        // ")". "(a)+(b)" begins and ends with parentheses but fails on its two groups, and "a+b"
        // matches no form. A semicolon after the do statement fails too, since the last token must
        // be ")".
        const std::string &f = list[0].text, &l1 = list[n - 1].text;
        bool bad;
        if (brace != 0 || paren != 0)
            bad = true;
        else if (f == "{")
            bad = l1 != "}";
        else if (f == "(")
            bad = l1 != ")" || groups > 1;
        else
            bad = !(n >= 5 && f == "do" && list[n - 4].text == "while" && list[n - 3].text == "(" &&
                    ((list[n - 2].kind == fe_lt_number && integer_or_invalid_number(list[n - 2].text)) ||
                     list[n - 2].text == "false") &&
                    l1 == ")");
        if (bad)
            report_rule_at(QVR_190_40, &name_pos);
    }
    // Independent of the keyword test above, so a keyword-like name whose redefinition was also
    // diagnosed gets the rule twice.
    if (fe_pp_redefinition_diagnosed(e.pp))
        report_rule_names(QVR_200_10, &name_pos, name.text.c_str());
}

void macro_undefined(const fe_event &e)
{
    source_position u = fe_pp_directive_word_position(e.pp);
    if (depth != 0)
        report_rule_at(QVR_190_50, &u);
    // Reported for every #undef, inside a block or not; only the rule before it depends on the
    // depth.
    report_rule_at(QVR_190_60, &u);
    std::string name = fe_pp_name(e.pp);
    // With the value 1 the rule follows the front end's own diagnosis. Otherwise the name goes to
    // the reserved-name check, cut to its first 254 characters, and an empty name is skipped. Both
    // report at the event's position and not at the directive word.
    if (fe_pp_value(e.pp) == 1) {
        if (fe_pp_undefinition_diagnosed(e.pp))
            report_rule_names(QVR_200_10, &e.pos, name.c_str());
    } else if (!name.empty()) {
        // a name that is no macro: the reserved-name rules alone
        check_macro_name_reserved(name.substr(0, 254).c_str(), &e.pos);
    }
}

void statement_begin(const fe_event &e)
{
    // Only compound statements count, so the body of an "if" without braces does not raise the
    // depth.
    if (e.detail == fe_sk_compound)
        ++depth;
}

void statement_end(const fe_event &e)
{
    // The guard keeps an end without a counted begin from taking the depth below 0; the macro
    // handlers test for nonzero and would then report definitions at file level.
    if (e.detail == fe_sk_compound && depth > 0)
        --depth;
}

// Keeps a block left open at the end of one unit from counting in the next.
void unit_end(const fe_event &) { depth = 0; }

} // namespace

// The counter has internal linkage, so other files can read it only through this function and
// cannot change it.
int compound_statement_depth() { return depth; }

void register_macro_definition_checks(check_registry &r)
{
    // Registering starts from a clean count, whatever an earlier run left behind.
    depth = 0;
    r.on(fe_ev_macro_defined, macro_defined);
    r.on(fe_ev_macro_undefined, macro_undefined);
    r.on(fe_ev_statement_begin, statement_begin);
    r.on(fe_ev_statement_end, statement_end);
    r.on(fe_ev_unit_end, unit_end);
}
