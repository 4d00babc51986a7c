// The entity, member and declaration-specifier events of the replay, made
// from Clang's tree and the recorded tokens: specifier sequences with their
// base type, modifiers and storage class; variables as they are made, with
// the declaration each hides; references to variables with what they do to
// the value; scope ends; labels and their lookups; enumerators; members;
// the operands a modification or a pointer initialization reaches. The walk
// keeps its own stack, so deep trees cost heap, not call stack.
#include "fe_state.h"
#include "fe_unit_tokens.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Attr.h>
#include <clang/AST/Decl.h>
#include <clang/AST/DeclCXX.h>
#include <clang/AST/DeclFriend.h>
#include <clang/AST/DeclTemplate.h>
#include <clang/AST/Expr.h>
#include <clang/AST/ExprCXX.h>
#include <clang/AST/Stmt.h>
#include <clang/AST/StmtCXX.h>
#include <clang/AST/TypeLoc.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Basic/TokenKinds.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Lex/Lexer.h>

#include <deque>
#include <string>
#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

using namespace clang;

namespace {

// --- keyword codes ----------------------------------------------------------------

// The keyword spellings of the front end's token table, in code order from
// "auto" (71); "asm" has 205 (202 to 204 are "::", ".*", "->*") and "bool"
// 234, the two marks of the expression context reusing the codes of "int"
// (87) and "bool".
const char *const keyword_spellings[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do",
    "double", "else", "enum", "extern", "float", "for", "goto", "if",
    "int", "long", "register", "return", "short", "signed", "sizeof", "static",
    "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while",
    "__generic", "__genericfx", "__ALIGNOF__", "__INTADDR__", "va_start", "va_arg", "va_end", "va_copy",
    "__builtin_offsetof", "restrict", "__restrict", "_Bool", "_Complex", "_Imaginary", "__I__", "__NAN__",
    "__INFINITY__", "char16_t", "char32_t", "char8_t", "_Fract", "_Accum", "_Sat", "__declspec",
    "abstract", "sealed", "__cdecl", "__fastcall", "__stdcall", "__thiscall", "__vectorcall", "__clrcall",
    "__inline", "__forceinline", "__unaligned", "__try", "__finally", "__leave", "__except", "__int8",
    "__int16", "__int32", "__int64", "__based", "__uuidof", "__assume", "__if_exists", "__if_not_exists",
    "__super", "__noop", "__interface", "__event", "__ptr32", "__ptr64", "__sptr", "__uptr",
    "__w64", "__LPREFIX", "__lPREFIX", "__UPREFIX", "__uPREFIX", "__identifier", "uuid", "in",
    "gcnew", "safe_cast", "__implements", "__unresolved_type", "ref", "value", "interface", "partial",
    "__asm", "__func__", "__FUNCTION__", "__PRETTY_FUNCTION__", "__FUNCDNAME__", "__near", "__far", "__attribute__",
    "__builtin_types_compatible_p", "__real", "__imag", "asm", "catch", "class", "delete", "friend",
    "inline", "new", "operator", "private", "protected", "public", "template", "this",
    "throw", "try", "virtual", "wchar_t", "const_cast", "dynamic_cast", "explicit", "export",
    "module", "mutable", "namespace", "reinterpret_cast", "static_cast", "typeid", "using", "bool",
    "false", "true", "typename", "static_assert", "decltype", "__typeof__", "__auto_type", "__extension__",
    "__null", "overload", "__global", "__symbolic", "__hidden", "__thread", "thread_local", "_Thread_local",
    "__has_assign", "__has_copy", "__has_nothrow_assign", "__has_nothrow_constructor", "__has_nothrow_copy", "__has_trivial_assign", "__has_trivial_constructor", "__has_trivial_copy",
    "__has_trivial_destructor", "__has_user_destructor", "__has_virtual_destructor", "__is_abstract", "__is_base_of", "__is_class", "__is_convertible_to", "__is_empty",
    "__is_enum", "__is_pod", "__is_polymorphic", "__is_union", "__is_trivial", "__is_standard_layout", "__is_trivially_copyable", "__is_literal_type",
    "__has_trivial_move_constructor", "__has_trivial_move_assign", "__has_nothrow_move_assign", "__is_constructible", "__is_nothrow_constructible", "__is_trivially_constructible", "__is_destructible", "__is_nothrow_destructible",
    "__is_trivially_destructible", "__is_nothrow_assignable", "__is_trivially_assignable", "__is_valid_winrt_type", "__underlying_type", "__has_finalizer", "__is_delegate", "__is_interface_class",
    "__is_ref_array", "__is_ref_class", "__is_sealed", "__is_simple_value_class", "__is_value_class", "__is_win_class", "__is_win_interface", "nullptr",
    "__nullptr", "__internal_alias_decl", "__int128", "override", "final", "__is_final", "noexcept", "constexpr",
    "consteval", "constinit", "alignof", "alignas", "__bases", "__direct_bases", "__builtin_shuffle", "__builtin_shufflevector",
    "__builtin_convertvector", "_Noreturn", "__builtin_complex", "_Generic", "_Atomic", "_Nullable", "_Nonnull", "_Null_unspecified",
    "co_yield", "co_return", "co_await", "__is_assignable", "__is_trivially_copy_assignable", "__is_assignable_no_precondition_check", "__builtin_addressof", "__edg_type__",
    "__edg_vector_type__", "__edg_size_type__", "__edg_ptrdiff_type__", "__edg_bool_type__", "__edg_wchar_type__", "__edg_throw__", "__edg_opnd__", "__edg_fp16__",
    "__has_unique_object_representations", "__is_aggregate", "__integer_pack", "__reference_binds_to_temporary", "__is_same", "__is_same_as", "__is_function", "requires",
    "concept", "__builtin_has_attribute", "__builtin_bit_cast", "__builtin_is_layout_compatible", "__builtin_is_pointer_interconvertible_base_of", "__is_array", "__is_arithmetic", "__is_complete_type",
    "__is_compound", "__is_const", "__is_floating_point", "__is_fundamental", "__is_integral", "__is_lvalue_reference", "__is_member_function_pointer", "__is_member_object_pointer",
    "__is_member_pointer", "__is_object", "__is_pointer", "__is_reference", "__is_rvalue_reference", "__is_scalar", "__is_signed", "__is_unsigned",
    "__is_void", "__is_volatile",
};
// The element count comes from the array itself, so appending a spelling needs no second edit.
// Inserting one anywhere but at the end shifts the codes of the spellings after it and breaks the
// two indices below.
constexpr int keyword_count = int(sizeof keyword_spellings / sizeof keyword_spellings[0]);
// The positions of "asm" and "bool" in the array, where the codes jump. They are kept by hand: a
// spelling added or removed before either of them must move the number with it.
constexpr int asm_index = 115, bool_index = 143;

// Maps a position in the array to its code through three runs, since the codes have gaps that the
// array lacks. Index 16 ("int") gives 71 + 16 = 87, and index 114 ("__imag") gives 185. Index 115
// ("asm") starts the second run at 205, index 142 ("using") gives 232, and index 143 ("bool")
// starts the third at 234, so 233 belongs to no spelling.
int code_of_index(int i)
{
    if (i < asm_index)
        return 71 + i;
    if (i < bool_index)
        return 205 + (i - asm_index);
    return 234 + (i - bool_index);
}

const std::unordered_map<std::string_view, int> &keyword_table()
{
    // Built on the first call and shared by later ones. The string_view keys point at the string
    // literals of the array, which live as long as the program, so the map owns no text.
    static const std::unordered_map<std::string_view, int> table = [] {
        std::unordered_map<std::string_view, int> t;
        for (int i = 0; i < keyword_count; ++i)
            t.emplace(keyword_spellings[i], code_of_index(i));
        // If a spelling stood in the array twice, emplace would keep the code of the first one.
        return t;
    }();
    return table;
}

// Keywords of Clang that the table does not spell get codes of their own.
constexpr int other_keyword_base = 400;

} // namespace

// Looks up an exact spelling. 0 means that the table does not hold it, which is unambiguous
// because the codes start at 71.
int fe_keyword_token_code(std::string_view spelling)
{
    auto it = keyword_table().find(spelling);
    return it == keyword_table().end() ? 0 : it->second;
}

// Turns a Clang token kind and the text it was written with into a code. Three answers are tried
// in order: the code of the text itself, the code of Clang's canonical spelling, and a code made
// from the kind. 0 is left for tokens that are no keywords.
int fe_keyword_code(unsigned clang_kind, std::string_view text)
{
    // Clang returns null here for punctuators, identifiers and literals, so this test is what
    // tells a keyword from another token.
    const char *canonical = tok::getKeywordSpelling(tok::TokenKind(clang_kind));
    if (!canonical)
        return 0;
    // The text goes first because Clang folds some spellings into one kind. "__inline" arrives as
    // the kind of "inline", yet the table gives it 135 and "inline" 210; asking for the canonical
    // spelling first would lose the difference.
    if (int c = fe_keyword_token_code(text))
        return c;
    // an alternative spelling (__restrict__, __inline__, ...) takes its keyword's code
    if (int c = fe_keyword_token_code(canonical))
        return c;
    // The table's own codes end below 400, so a code made from the kind cannot meet one of them.
    // Such a code follows Clang's numbering of its token kinds, so it can differ between Clang
    // releases.
    return other_keyword_base + int(clang_kind);
}

// The names are literals that the caller may keep without copying. A kind of some other group
// gives "?" and not null, so the result can be printed unchecked.
const char *fe_entity_event_name(fe_event_kind kind)
{
    switch (kind) {
    case fe_ev_specifiers: return "specifiers";
    case fe_ev_variable_made: return "variable";
    case fe_ev_reference: return "reference";
    case fe_ev_entity_scope_end: return "scope-end";
    case fe_ev_label_defined: return "label";
    case fe_ev_label_lookup: return "label-lookup";
    case fe_ev_enumerator: return "enumerator";
    case fe_ev_member: return "member";
    case fe_ev_modified_operand: return "modified-operand";
    case fe_ev_initializing_conversion: return "initializing-conversion";
    case fe_ev_dependent_begin: return "dependent-begin";
    case fe_ev_dependent_end: return "dependent-end";
    case fe_ev_type_name: return "type-name";
    default: return "?";
    }
}

namespace {

// A handle is the Clang pointer itself under another type. reinterpret_cast adjusts nothing, so
// the handle has to be made from a pointer to the Decl base, as fe_decl_canonical does. A null
// handle stays null, which the _or_null casts below rely on.
const Decl *decl(fe_decl d) { return reinterpret_cast<const Decl *>(d); }
// The handle is QualType's opaque pointer, which carries the const, volatile and restrict bits in
// its low bits. It must not be dereferenced or compared as a plain Type pointer.
QualType qt(fe_type t) { return QualType::getFromOpaquePtr(const_cast<fe_type_t *>(t)); }

// What the events keep beyond the walk of their unit.
struct entity_state {
    // The fe_unit_number() to which the rest belongs. A different number makes state() empty
    // everything.
    unsigned unit = 0;
    // A deque, because the events hold pointers to these records and push_back on a deque leaves
    // the existing elements where they are. A vector would move them as it grows and leave the
    // earlier events pointing at freed memory.
    std::deque<fe_spec_record> specs;
    std::vector<const VarDecl *> file_variables;                // file and namespace scope, in order
    // Keeps file_variables free of duplicates while that vector keeps the order.
    std::unordered_set<const VarDecl *> file_seen;
    // Filled by emplace, so a later declaration of the same name does not replace the first. Names
    // of namespace members are not entered here; hidden_by finds those through Clang's own lookup.
    std::unordered_map<const IdentifierInfo *, const NamedDecl *> file_names;  // first ordinary declarations
};

// The one way to the kept state. It compares unit numbers on each call, so a new unit starts empty
// without anybody having to reset it. A reference obtained before the number changed still names
// the same object, but the records and declarations in it are gone by then.
entity_state &state()
{
    // never destroyed: the process exit takes its room back at once
    static entity_state &s = *new entity_state;
    if (s.unit != fe_unit_number()) {
        // The old Decl and IdentifierInfo pointers belong to the tree of the unit before and must
        // not be looked up against the new one. Any specifier record handed out for that unit dies
        // here too.
        s = entity_state();
        s.unit = fe_unit_number();
    }
    return s;
}

// No bounds check: the caller makes sure that fe_st is set and that i is below the number of
// recorded tokens.
tok::TokenKind kind_at(uint32_t i) { return tok::TokenKind(fe_st->tokens[i].kind); }

// False as well when no front end is set up, so the queries at the end of the file can be asked at
// any time.
bool is_c_plus_plus() { return fe_st && fe_st->ci && fe_st->ci->getLangOpts().CPlusPlus; }

// --- specifier sequences -------------------------------------------------------------

class spec_scanner {
public:
    // end is one past the last token that may be read. The skips below stop there when a bracket
    // is not closed.
    spec_scanner(uint32_t end) : end_(end) {}

    // Reads the sequence from the token at begin; stops before the token at
    // name (the declared name), and for a constructor, destructor or
    // conversion function at the first name or '~'.
    fe_spec_record scan(uint32_t begin, SourceLocation name, bool special)
    {
        fe_spec_record r;
        // Set before the loop, and set_base keeps the first base it is given, so no later word can
        // replace it.
        if (special)
            r.base = fe_base_special_member;
        uint32_t i = begin;
        while (i < end_) {
            const fe_tok_rec &t = fe_st->tokens[i];
            // Compared by location and not by spelling, so that a type and a name spelled alike,
            // as in "typedef struct T T;", are not confused.
            if (name.isValid() && t.loc == name)
                break;
            tok::TokenKind k = tok::TokenKind(t.kind);
            // Where the scan goes on. A case that takes a whole group moves it past the group, so
            // the group's tokens are not read as specifiers themselves.
            uint32_t next = i + 1;
            bool stop = false;
            switch (k) {
            // The storage codes are 1 extern, 2 static, 3 auto, 4 typedef and 5 register, with 0
            // for none. The first one wins: "static extern int x" keeps 2.
            case tok::kw_typedef: r.storage = r.storage ? r.storage : 4; break;
            case tok::kw_extern: r.storage = r.storage ? r.storage : 1; break;
            case tok::kw_static: r.storage = r.storage ? r.storage : 2; break;
            case tok::kw_register: r.storage = r.storage ? r.storage : 5; break;
            // In C++ the word stands for the type, so it fills the base and closes the sequence to
            // a type name. In C it is a storage class, and "auto x" leaves the base empty.
            case tok::kw_auto:
                if (is_c_plus_plus())
                    set_base(r, fe_base_other);
                else
                    r.storage = r.storage ? r.storage : 3;
                break;
            // These words belong to the sequence, so their tokens are kept, but they change no
            // field of the record. They also leave the base open, so a type name may still follow,
            // as in "const T x".
            case tok::kw_const: case tok::kw_volatile: case tok::kw_restrict: case tok::kw___unaligned:
            case tok::kw_inline: case tok::kw___forceinline: case tok::kw__Noreturn: case tok::kw_thread_local:
            case tok::kw__Thread_local: case tok::kw___thread: case tok::kw_mutable: case tok::kw_constexpr:
            case tok::kw_consteval: case tok::kw_constinit: case tok::kw_virtual: case tok::kw_explicit:
            case tok::kw_friend: case tok::kw___extension__: case tok::kw__Complex: case tok::kw__Imaginary:
            case tok::kw___cdecl: case tok::kw___stdcall: case tok::kw___fastcall: case tok::kw___vectorcall:
            case tok::kw__Nonnull: case tok::kw__Nullable: case tok::kw__Null_unspecified:
                break;
            // With parentheses _Atomic names a type and its operand is skipped whole; without them
            // it is a qualifier, like const.
            case tok::kw__Atomic:
                if (next < end_ && kind_at(next) == tok::l_paren) {
                    set_base(r, fe_base_other);
                    next = skip_balanced(next);
                }
                break;
            case tok::kw_short:
                if (r.length == fe_length_none)
                    r.length = fe_length_short;
                break;
            // Counts up to two: "long" gives long, a second one gives long long, and a third
            // changes nothing. After "short" a "long" is ignored, because the length is already
            // taken.
            case tok::kw_long:
                if (r.length == fe_length_none)
                    r.length = fe_length_long;
                else if (r.length == fe_length_long)
                    r.length = fe_length_long_long;
                break;
            case tok::kw_signed:
                if (r.sign == fe_sign_none)
                    r.sign = fe_sign_signed;
                break;
            case tok::kw_unsigned:
                if (r.sign == fe_sign_none)
                    r.sign = fe_sign_unsigned;
                break;
            // set_base does not look at length or sign, so in "unsigned long int" the word int
            // still gives the basic base next to them. "unsigned long" alone leaves the base at
            // none, and the reader of the record has to take the int as implied.
            case tok::kw_void: set_base(r, fe_base_void); break;
            case tok::kw_char: case tok::kw_wchar_t: case tok::kw_char8_t: case tok::kw_char16_t:
            case tok::kw_char32_t: case tok::kw__Bool: case tok::kw_bool: case tok::kw_int: case tok::kw_float:
            case tok::kw_double:
                set_base(r, fe_base_basic);
                break;
            case tok::kw___int64: case tok::kw___int128:
                set_base(r, fe_base_sized);
                break;
            case tok::kw_half: case tok::kw__Float16: case tok::kw___bf16:
            case tok::kw___float128: case tok::kw___ibm128: case tok::kw__Decimal32: case tok::kw__Decimal64:
            case tok::kw__Decimal128: case tok::kw___auto_type:
                set_base(r, fe_base_other);
                break;
            case tok::kw_struct: case tok::kw_union: case tok::kw_class: case tok::kw___interface:
            case tok::kw_enum:
                // The tag word decides the base, and the name and body are then skipped. Without
                // that, the members inside the braces would be read as further specifiers of this
                // declaration.
                set_base(r, k == tok::kw_enum ? fe_base_enum : fe_base_class);
                next = skip_tag(next);
                break;
            case tok::kw_typeof: case tok::kw_typeof_unqual: case tok::kw_decltype: case tok::kw___underlying_type:
                set_base(r, fe_base_other);
                if (next < end_ && kind_at(next) == tok::l_paren)
                    next = skip_balanced(next);
                break;
            case tok::kw___attribute: case tok::kw___declspec: case tok::kw_alignas: case tok::kw__Alignas:
                if (next < end_ && kind_at(next) == tok::l_paren)
                    next = skip_balanced(next);
                break;
            // Two brackets in a row open an attribute. The skip starts at the first one, so the
            // depth goes to 2 and the group ends after the second ']'. A single '[' belongs to a
            // declarator and ends the sequence.
            case tok::l_square:
                // [[attribute]]
                if (next < end_ && kind_at(next) == tok::l_square)
                    next = skip_balanced(i);
                else
                    stop = true;
                break;
            case tok::kw_typename:
                set_base(r, fe_base_other);
                next = skip_name(next);
                break;
            case tok::identifier: case tok::coloncolon:
                // An identifier is a type name only while no type has been given. In "unsigned n"
                // the sign is already set, so n ends the sequence even when no name location was
                // passed. In "T n" the T is taken and n stops the scan, because the base is filled
                // by then.
                if (special || r.base != fe_base_none || r.length != fe_length_none || r.sign != fe_sign_none) {
                    stop = true;
                    break;
                }
                set_base(r, fe_base_other);
                // skip_name starts at i and not at next, since this token is the first part of the
                // name or its leading "::".
                next = skip_name(i);
                break;
            // Anything else, such as '*', '(', ',' or ';', starts the declarator or ends the
            // declaration.
            default:
                stop = true;
                break;
            }
            if (stop)
                break;
            i = next;
        }
        // the sequence's tokens are those from begin up to where it
        // stopped (a skipped group counted up to the unit's end): made in
        // one step
        const uint32_t last = std::min(i, end_);
        if (last > begin) {
            r.tokens.resize(last - begin);
            std::iota(r.tokens.begin(), r.tokens.end(), begin);
        }
        // The position of the token that stopped the scan. At the end of the range it is the token
        // after it, if the recording goes on. If the whole recording ended there, the field keeps
        // its default.
        if (i < end_ || i < fe_st->tokens.size())
            r.after = fe_position_of(fe_st->tokens[std::min<size_t>(i, fe_st->tokens.size() - 1)].loc);
        return r;
    }

private:
    uint32_t end_;

    // The first base stays. In "__int64 int" the record remains sized, and in a special member no
    // later word changes the kind.
    static void set_base(fe_spec_record &r, fe_spec_base b)
    {
        if (r.base == fe_base_none)
            r.base = b;
    }
    // past the bracketed group that opens at i
    uint32_t skip_balanced(uint32_t i)
    {
        int depth = 0;
        for (; i < end_; ++i) {
            tok::TokenKind k = kind_at(i);
            if (k == tok::l_paren || k == tok::l_square || k == tok::l_brace)
                ++depth;
            else if (k == tok::r_paren || k == tok::r_square || k == tok::r_brace)
                if (--depth <= 0)
                    return i + 1;
        }
        return end_;
    }
    // a qualified name, with template arguments
    uint32_t skip_name(uint32_t i)
    {
        while (i < end_) {
            tok::TokenKind k = kind_at(i);
            if (k == tok::coloncolon || k == tok::kw_template) {
                ++i;
                continue;
            }
            if (k != tok::identifier)
                break;
            ++i;
            if (i < end_ && kind_at(i) == tok::less)
                i = skip_angles(i);
            if (i < end_ && kind_at(i) == tok::coloncolon)
                continue;
            break;
        }
        return i;
    }
    // ">>" closes two levels, so in "A<B<int>>" the depth goes 1, 2, 0. A ';' or '{' shows that
    // the '<' opened no argument list; the result is then the index of that token itself, so that
    // the caller still sees it.
    uint32_t skip_angles(uint32_t i)
    {
        int depth = 0;
        for (; i < end_; ++i) {
            tok::TokenKind k = kind_at(i);
            if (k == tok::less)
                ++depth;
            else if (k == tok::greater && --depth <= 0)
                return i + 1;
            else if (k == tok::greatergreater && (depth -= 2) <= 0)
                return i + 1;
            else if (k == tok::semi || k == tok::l_brace)
                return i;
        }
        return end_;
    }
    // past a tag's attributes, name, base and body
    uint32_t skip_tag(uint32_t i)
    {
        while (i < end_) {
            tok::TokenKind k = kind_at(i);
            if (k == tok::kw___attribute || k == tok::kw___declspec || k == tok::kw_alignas ||
                k == tok::kw__Alignas) {
                ++i;
                if (i < end_ && kind_at(i) == tok::l_paren)
                    i = skip_balanced(i);
            } else if (k == tok::l_square && i + 1 < end_ && kind_at(i + 1) == tok::l_square) {
                i = skip_balanced(i);
            } else if (k == tok::kw_class || k == tok::kw_struct) {
                ++i;   // enum class, enum struct
            } else {
                break;
            }
        }
        if (i < end_ && (kind_at(i) == tok::identifier || kind_at(i) == tok::coloncolon))
            i = skip_name(i);
        // an enumeration's underlying type or a class's bases, up to the body
        if (i < end_ && kind_at(i) == tok::colon) {
            uint32_t j = i;
            while (j < end_ && kind_at(j) != tok::l_brace && kind_at(j) != tok::semi)
                ++j;
            if (j < end_ && kind_at(j) == tok::l_brace)
                i = j;
        }
        if (i < end_ && kind_at(i) == tok::l_brace)
            i = skip_balanced(i);
        return i;
    }
};

// --- the walk ------------------------------------------------------------------------

struct task {
    enum kind_t : uint8_t { visit_decl, visit_stmt, close_scope } kind;
    // Two bits that can be set together: in "for (;; n += sizeof x)" the operand x carries 3. They
    // are handed down to the children, because their effect is on the references found below.
    uint8_t for_increment = 0;   // 1: a for statement's third clause, 2: an operand not evaluated
    // On a visit_stmt task it says that the scope is already open, since function() opened it for
    // the parameters. On a close_scope task it says that the function ends as well, and its entry
    // in functions_ is removed.
    bool function_body = false;
    const Decl *decl = nullptr;
    const Stmt *stmt = nullptr;
};

// names serves the search for hidden declarations, ending the events at the scope's close. They
// differ: a typedef is entered under its name but has no end event, and a label has an end event
// but is not entered as a name.
struct scope {
    std::vector<std::pair<const IdentifierInfo *, const NamedDecl *>> names;
    std::vector<const Decl *> ending;    // variables (and at a function's end its labels)
};

// The open scopes of a walk. A closed scope's lists are kept for the next
// scope opened at its depth, so that a walk does not allocate per scope.
class scope_stack {
public:
    bool empty() const { return depth_ == 0; }
    size_t size() const { return depth_; }
    // Needs an open scope. The reference is good until the next emplace_back, which may move the
    // pool.
    scope &back() { return pool_[depth_ - 1]; }
    scope &operator[](size_t k) { return pool_[k]; }
    // Reuses the entry of this depth when there is one. It is cleared here and not in pop_back,
    // which is what lets close_scope read the lists after the pop.
    void emplace_back()
    {
        if (depth_ == pool_.size()) {
            pool_.emplace_back();
        } else {
            pool_[depth_].names.clear();
            pool_[depth_].ending.clear();
        }
        ++depth_;
    }
    // the scope's lists stay valid until the next scope opens
    void pop_back() { --depth_; }
    void clear() { depth_ = 0; }
    // the lists of a large scope are given back
    void trim(size_t kept)
    {
        for (scope &s : pool_) {
            if (s.names.capacity() > kept)
                decltype(s.names)().swap(s.names);
            if (s.ending.capacity() > kept)
                decltype(s.ending)().swap(s.ending);
        }
    }

private:
    std::vector<scope> pool_;
    size_t depth_ = 0;
};

// The entity walk's work lists, kept from one unit to the next so that their
// storage is reused (a walk met inside another has lists of its own).
struct entity_lists {
    std::vector<task> stack, seq;
    scope_stack scopes;
    std::vector<const FunctionDecl *> functions;
    std::vector<uint64_t> spec_bits;   // a bit per token of the unit (see spec_seen)
    // Set while a walker uses these lists. A second walker on the same thread sees it and takes
    // its own lists instead of overwriting work that is still pending.
    bool busy = false;
};

entity_lists &kept_entity_lists()
{
    // One set per thread, so the busy mark needs no lock.
    static thread_local entity_lists lists;
    return lists;
}

// Names that share one name space, in which a variable can hide them. Tags and labels are left
// out: in C "struct x" and "int x" stand side by side without one hiding the other.
bool is_ordinary(const NamedDecl *d)
{
    return isa<VarDecl>(d) || isa<FunctionDecl>(d) || isa<TypedefNameDecl>(d) || isa<EnumConstantDecl>(d) ||
           isa<FieldDecl>(d) || isa<IndirectFieldDecl>(d) || isa<FunctionTemplateDecl>(d) ||
           isa<VarTemplateDecl>(d) || isa<UsingShadowDecl>(d) || isa<BindingDecl>(d);
}

// A using declaration puts a shadow into the scope, and a shadow may lead to another, so the loop
// runs to the real target. Null goes through unchanged.
const NamedDecl *through_using(const NamedDecl *d)
{
    while (const auto *u = dyn_cast_or_null<UsingShadowDecl>(d))
        d = u->getTargetDecl();
    return d;
}

// The hidden declaration worth a report: a variable, a field or a static
// data member that is not the same entity.
const NamedDecl *keep_hidden(const NamedDecl *found, const VarDecl *v)
{
    found = through_using(found);
    if (!found)
        return nullptr;
    if (const auto *hv = dyn_cast<VarDecl>(found)) {
        // Canonical declarations are compared, so "extern int n;" inside a function does not hide
        // the n of the file that it declares again. The canonical one is also what is returned, in
        // line with the declarations in the other events.
        if (hv->getCanonicalDecl() == v->getCanonicalDecl())
            return nullptr;
        return hv->getCanonicalDecl();
    }
    if (isa<FieldDecl>(found))
        return found;
    return nullptr;
}

// False when either location is invalid, so a declaration without a place in the source counts as
// not preceding.
bool before(SourceLocation a, SourceLocation b)
{
    return a.isValid() && b.isValid() && fe_st->sm->isBeforeInTranslationUnit(a, b);
}

// Turns the declarations of one unit into events. A visitor puts the parts of a node into seq_ in
// source order, and flush() moves them to stack_ reversed, so that the first part is popped first
// and finished with everything below it before the second. The scopes open and close as tasks on
// the same stack, which keeps them in step with the source.
class entity_walker {
public:
    // wanted and out are held by reference and have to outlive the walker.
    entity_walker(const fe_wanted &w, std::vector<fe_walk_event> &out, const fe_unit_tokens &index)
        : wanted_(w), out_(out), scanner_(index.end()), first_(index.first()), end_(index.end()), index_(index)
    {
        // One bit per token, rounded up to whole words: 130 tokens take (130 + 63) / 64 = 3 words.
        // assign also zeroes bits left by the previous unit in the kept list, without which
        // sequences at the same offsets would count as already made.
        spec_bits_.assign((size_t(end_ > first_ ? end_ - first_ : 0) + 63) / 64, 0);
    }
    ~entity_walker()
    {
        // A walker on its own lists must not clear the mark, which belongs to the walk it runs
        // inside. Its lists go with it.
        if (&lists_ == &own_lists_)
            return;
        lists_.busy = false;
        // Entries each list may keep for the next unit. One very large function would otherwise
        // hold its memory for the rest of the run.
        constexpr size_t kept = 1024;
        fe_trim_kept(stack_, kept);
        fe_trim_kept(seq_, kept);
        fe_trim_kept(functions_, kept);
        fe_trim_kept(spec_bits_, kept);
        scopes_.trim(kept);
    }
    // stack_, scopes_ and the other references point into lists_, which may be a member of this
    // very object. A copy would go on using the lists of the original.
    entity_walker(const entity_walker &) = delete;
    entity_walker &operator=(const entity_walker &) = delete;

    // Pushed in reverse so that the first declaration is popped first. The names they declare are
    // noted after the walk, so while it runs, hidden_by finds at file scope just the names of
    // earlier units.
    void run(const std::vector<const Decl *> &decls)
    {
        for (auto it = decls.rbegin(); it != decls.rend(); ++it) {
            task t{task::visit_decl};
            t.decl = *it;
            stack_.push_back(t);
        }
        while (!stack_.empty()) {
            task t = stack_.back();
            stack_.pop_back();
            switch (t.kind) {
            case task::visit_decl: visit_decl(t.decl, t.for_increment); break;
            case task::visit_stmt: visit_stmt(t.stmt, t.for_increment, t.function_body); break;
            case task::close_scope:
                // A function without a body queues its close with a null statement, and the
                // location is then invalid. No event carries it, since such a function puts no
                // parameter on the ending list.
                close_scope(t.stmt ? fe_end_loc(t.stmt) : SourceLocation());
                if (t.function_body && !functions_.empty())
                    functions_.pop_back();
                break;
            }
        }
        // what a file-scope declaration of this unit declares is visible to the units after it
        for (const Decl *d : decls)
            note_file_scope(d);
    }

private:
    const fe_wanted &wanted_;
    std::vector<fe_walk_event> &out_;
    spec_scanner scanner_;
    uint32_t first_, end_;
    const fe_unit_tokens &index_;   // raw location -> token
    // the first tokens of the sequences made: a bit per token of the unit,
    // a set for any other token
    std::unordered_set<uint32_t> spec_seen_;
    // True the first time a token starts a sequence. In "int a, *b;" both declarators begin at the
    // token int, and without this the one sequence would be reported twice. It marks the token as
    // it answers, so it may be asked only when the record will be made.
    bool first_spec_at(uint32_t begin)
    {
        if (begin >= first_ && begin < end_) {
            const uint32_t k = begin - first_;
            uint64_t &word = spec_bits_[k / 64];
            const uint64_t bit = uint64_t(1) << (k % 64);
            if (word & bit)
                return false;
            word |= bit;
            return true;
        }
        // A declaration can begin at a token outside the unit's range; it gets the same once-only
        // answer from a set.
        return spec_seen_.insert(begin).second;
    }
    // the facts an operator gave a variable reference below it, kept until
    // the reference is met: mostly one or two at a time, so the first few
    // sit in place and the rest, if any, in a hash map
    struct fact_list {
        static constexpr size_t in_place = 16;
        std::pair<const Expr *, uint8_t> small[in_place];
        size_t count = 0;
        std::unordered_map<const Expr *, uint8_t> more;

        // Finds the facts of e or adds an entry with 0, so callers can write |= at once. Both
        // stores are searched before anything is added, which keeps an expression in one of them
        // at most, even when a place in small has become free since. The reference holds only
        // until the next change of the list.
        uint8_t &operator[](const Expr *e)
        {
            for (size_t i = 0; i < count; ++i)
                if (small[i].first == e)
                    return small[i].second;
            if (!more.empty()) {
                auto it = more.find(e);
                if (it != more.end())
                    return it->second;
            }
            if (count < in_place) {
                small[count] = {e, 0};
                return small[count++].second;
            }
            return more[e];
        }
        // the facts of e, taken out; false when there are none
        bool take(const Expr *e, uint8_t &facts)
        {
            for (size_t i = 0; i < count; ++i)
                if (small[i].first == e) {
                    facts = small[i].second;
                    small[i] = small[--count];
                    return true;
                }
            if (more.empty())
                return false;
            auto it = more.find(e);
            if (it == more.end())
                return false;
            facts = it->second;
            more.erase(it);
            return true;
        }
    } facts_;
    // Declared before lists_ because members are initialized in order: claim_lists() may return
    // this object, and the constructor body already uses the lists through the references below.
    entity_lists own_lists_;
    entity_lists &lists_ = claim_lists();
    std::vector<task> &stack_ = lists_.stack;
    std::vector<task> &seq_ = lists_.seq;
    scope_stack &scopes_ = lists_.scopes;
    std::vector<const FunctionDecl *> &functions_ = lists_.functions;
    std::vector<uint64_t> &spec_bits_ = lists_.spec_bits;

    // Clears what the previous walk left, keeping the memory. spec_bits is not cleared here, as
    // the constructor assigns it for the unit's size.
    entity_lists &claim_lists()
    {
        entity_lists &k = kept_entity_lists();
        if (k.busy)
            return own_lists_;
        k.busy = true;
        k.stack.clear();
        k.seq.clear();
        k.scopes.clear();
        k.functions.clear();
        return k;
    }

    bool wants(fe_event_kind k) const { return wanted_.kind[k]; }

    // Every event passes through here, so an unwanted kind is dropped at one place and the
    // visitors need not ask. The scopes and names are kept up whatever is wanted, since other
    // kinds depend on them.
    void add(fe_event_kind k, uint8_t detail, SourceLocation loc, fe_anchor a, const Decl *d, const Stmt *s,
             const void *extra = nullptr, const Decl *other = nullptr)
    {
        if (!wants(k))
            return;
        fe_walk_event e;
        e.kind = k;
        e.detail = detail;
        e.anchor = a;
        e.loc = loc;
        e.decl = d;
        // the kinds with a record of their own have no statement
        if (fe_walk_event::has_extra(k))
            e.extra = other ? static_cast<const void *>(other) : extra;
        else
            e.stmt = s;
        out_.push_back(e);
    }

    // Looks the raw location up as it is, without mapping a macro location to its expansion. The
    // callers compare the result with UINT32_MAX, which stands for no token.
    uint32_t token_of(SourceLocation loc) const
    {
        return index_.find(loc.getRawEncoding());
    }

    // A null declaration is dropped, so callers can hand over an optional part, such as the
    // missing variable of "catch (...)", without a test.
    void then_decl(const Decl *d, uint8_t inc = false)
    {
        if (!d)
            return;
        task t{task::visit_decl};
        t.decl = d;
        t.for_increment = inc;
        seq_.push_back(t);
    }
    // Queues and does not visit. The order of the calls is the order in which the parts are
    // walked, once flush() has run.
    void then_stmt(const Stmt *s, uint8_t inc = false, bool body = false)
    {
        if (!s)
            return;
        task t{task::visit_stmt};
        t.stmt = s;
        t.for_increment = inc;
        t.function_body = body;
        seq_.push_back(t);
    }
    // A condition: its declared variable (which holds the condition), else the expression.
    void then_condition(const VarDecl *variable, const Stmt *condition)
    {
        if (variable)
            then_decl(variable);
        else
            then_stmt(condition);
    }
    // Has to be queued after the parts of the statement, so that it is popped when everything
    // inside the scope has been walked.
    void then_close(const Stmt *end_at)
    {
        task t{task::close_scope};
        t.stmt = end_at;
        seq_.push_back(t);
    }
    // With A and B queued, the stack gets B and then A: A is popped first, and whatever A pushes
    // lies above B. Each visitor must end with this call, because the next one expects seq_ to be
    // empty.
    void flush()
    {
        // in one step: the room is made once, not checked per item
        stack_.insert(stack_.end(), seq_.rbegin(), seq_.rend());
        seq_.clear();
    }

    // --- specifier records

    void specifiers_at(uint32_t begin, SourceLocation name, bool special)
    {
        // The order of the tests matters, since first_spec_at marks the token. It may not be asked
        // for an unwanted kind or for a token that was not found.
        if (!wants(fe_ev_specifiers) || begin == UINT32_MAX || !first_spec_at(begin))
            return;
        std::deque<fe_spec_record> &specs = state().specs;
        specs.push_back(scanner_.scan(begin, name, special));
        const fe_spec_record &r = specs.back();
        // The event sits at the last token of the sequence. A constructor without specifiers has
        // an empty sequence, as the scan stops at its name at once, and the event then sits at
        // that first token.
        SourceLocation key = r.tokens.empty() ? fe_st->tokens[begin].loc : fe_st->tokens[r.tokens.back()].loc;
        add(fe_ev_specifiers, 0, key, fe_at_token, nullptr, nullptr, &r);
    }

    // Reports the sequence in front of a declaration, then those of the parameters inside its
    // declarator. d has to be a NamedDecl, which the unchecked casts below assume.
    void specifiers_of_decl(const Decl *d)
    {
        if (d->isImplicit())
            return;
        SourceLocation begin = d->getBeginLoc();
        if (const auto *dd = dyn_cast<DeclaratorDecl>(d))
            begin = dd->getOuterLocStart();
        if (begin.isMacroID() && !isa<DeclaratorDecl>(d) && !isa<TypedefDecl>(d))
            return;
        bool special = isa<CXXConstructorDecl>(d) || isa<CXXDestructorDecl>(d) || isa<CXXConversionDecl>(d);
        SourceLocation name = cast<NamedDecl>(d)->getLocation();
        // without a name (an unnamed bit-field or parameter) the sequence ends at its first other token
        if (special || !cast<NamedDecl>(d)->getIdentifier())
            name = SourceLocation();
        specifiers_at(token_of(begin), name, special);
        // the parameters of function types inside the declarator
        const TypeSourceInfo *tsi = nullptr;
        if (const auto *dd = dyn_cast<DeclaratorDecl>(d))
            tsi = dd->getTypeSourceInfo();
        else if (const auto *td = dyn_cast<TypedefNameDecl>(d))
            tsi = td->getTypeSourceInfo();
        if (tsi)
            declarator_parameters(tsi->getTypeLoc(), dyn_cast<FunctionDecl>(d));
    }

    // Follows the declarator from the outside in. For "int (*f)(int a, void (*g)(char c))" it
    // passes the pointer and the parentheses, meets the function type, and reports a and g;
    // reporting g comes back here for c. The call depth therefore grows with nested parameter
    // lists, not with long chains of pointers.
    void declarator_parameters(TypeLoc tl, const FunctionDecl *own)
    {
        // getAs on a type location matches just that one layer, so qualifiers, attributes and
        // parentheses each need their own branch, or the walk would end at them. The step count
        // bounds the loop.
        for (int steps = 0; !tl.isNull() && steps < 10000; ++steps) {
            if (auto f = tl.getAs<FunctionProtoTypeLoc>()) {
                // The function's own parameters are left to function(), which reports each of them
                // itself. Without a known owner, as for a typedef or a pointer, all are reported
                // here.
                for (const ParmVarDecl *p : f.getParams())
                    if (p && !(own && p->getDeclContext() == own))
                        specifiers_of_decl(p);
                // A function returning a function pointer has a second parameter list in its
                // return type.
                tl = f.getReturnLoc();
            } else if (auto p = tl.getAs<PointerTypeLoc>()) {
                tl = p.getPointeeLoc();
            } else if (auto a = tl.getAs<ArrayTypeLoc>()) {
                tl = a.getElementLoc();
            } else if (auto pa = tl.getAs<ParenTypeLoc>()) {
                tl = pa.getInnerLoc();
            } else if (auto q = tl.getAs<QualifiedTypeLoc>()) {
                tl = q.getUnqualifiedLoc();
            } else if (auto at = tl.getAs<AttributedTypeLoc>()) {
                tl = at.getModifiedLoc();
            } else if (auto r = tl.getAs<ReferenceTypeLoc>()) {
                tl = r.getPointeeLoc();
            } else if (auto m = tl.getAs<MemberPointerTypeLoc>()) {
                tl = m.getPointeeLoc();
            } else {
                break;
            }
        }
    }

    // a type name inside an expression, its first token at loc
    void specifiers_of_type_name(SourceLocation first)
    {
        specifiers_at(token_of(first), SourceLocation(), false);
    }
    // Counts recorded tokens, so white space and comments do not matter. The result is UINT32_MAX
    // when loc has no token or when the n-th token after it lies beyond the unit.
    uint32_t token_after(SourceLocation loc, unsigned n) const
    {
        uint32_t t = token_of(loc);
        return t == UINT32_MAX || t + n >= end_ ? UINT32_MAX : t + n;
    }

    // --- scopes and names

    void open_scope() { scopes_.emplace_back(); }

    void close_scope(SourceLocation end)
    {
        if (scopes_.empty())
            return;
        const scope &s = scopes_.back();
        // Popped before the events are made. s stays readable, because pop_back only lowers the
        // depth and nothing in the loop opens a scope.
        scopes_.pop_back();
        for (const Decl *d : s.ending)
            add(fe_ev_entity_scope_end, 0, end, fe_at_end, d, nullptr);
    }

    // Does nothing at file scope, where no scope is open; note_file_scope() takes over those
    // names. A declaration without a name can hide nothing.
    void enter_name(const NamedDecl *d)
    {
        if (scopes_.empty() || !d->getIdentifier())
            return;
        scopes_.back().names.push_back({d->getIdentifier(), d});
    }

    // Searches outward from v: its own scope, the open scopes around it, then the classes,
    // namespaces and file around the function. It must run before v itself is entered, or it would
    // find v in its own scope and report nothing.
    const NamedDecl *hidden_by(const VarDecl *v)
    {
        const IdentifierInfo *id = v->getIdentifier();
        if (!id || scopes_.empty())
            return nullptr;
        // a declaration of the same scope: a redeclaration, hiding nothing
        for (const auto &[n, d] : scopes_.back().names)
            if (n == id)
                return nullptr;
        // Starts at the scope just outside the innermost one: with three open it looks at 1 and
        // then 0, with one open at none. Inside a scope the newest entry is taken first. The
        // scopes of an enclosing function are still open for a lambda or a local class, so its
        // locals are found too.
        for (size_t k = scopes_.size() - 1; k-- > 0;)
            for (auto it = scopes_[k].names.rbegin(); it != scopes_[k].names.rend(); ++it)
                if (it->first == id)
                    return keep_hidden(it->second, v);
        // the enclosing classes, namespaces and the file scope
        const DeclContext *dc = functions_.empty() ? v->getDeclContext() : functions_.back()->getDeclContext();
        for (; dc; dc = dc->getParent()) {
            if (isa<LinkageSpecDecl>(dc) || isa<ExportDecl>(dc))
                continue;
            if (dc->isTranslationUnit()) {
                // The map holds what earlier units declared, so a global that follows the function
                // is not reported as hidden by it.
                auto it = state().file_names.find(id);
                return it == state().file_names.end() ? nullptr : keep_hidden(it->second, v);
            }
            // Other contexts, such as an enclosing function, are passed over; the names of open
            // functions were searched in the scopes above.
            if (!isa<RecordDecl>(dc) && !isa<NamespaceDecl>(dc))
                continue;
            const NamedDecl *first = nullptr;
            // lookup gives the declarations in no useful order, so the one that comes first in the
            // source is picked. Those after v are left out, which keeps a field declared below an
            // inline member function from counting.
            for (const NamedDecl *d : dc->getPrimaryContext()->lookup(v->getDeclName())) {
                const NamedDecl *t = through_using(d);
                if (!t || !is_ordinary(t) || !before(d->getLocation(), v->getLocation()))
                    continue;
                if (!first || before(d->getLocation(), first->getLocation()))
                    first = d;
            }
            if (first)
                return keep_hidden(first, v);
        }
        return nullptr;
    }

    // Enters the ordinary names a top-level declaration gives to the file scope, for hidden_by in
    // later units. A work list takes the place of recursion for nested extern "C" blocks.
    void note_file_scope(const Decl *top)
    {
        std::vector<const Decl *> work{top};
        entity_state &st = state();
        while (!work.empty()) {
            const Decl *d = work.back();
            work.pop_back();
            if (const auto *ls = dyn_cast<LinkageSpecDecl>(d)) {
                for (const Decl *m : ls->decls())
                    work.push_back(m);
                continue;
            }
            // getRedeclContext passes through extern "C" blocks, so their members count as file
            // scope. Members of namespaces and classes do not.
            if (!d->getDeclContext()->getRedeclContext()->isTranslationUnit())
                continue;
            // A function or variable template is an ordinary name itself and stays in the map as
            // the template. A class template is not ordinary and is dropped by the test below.
            if (const auto *t = dyn_cast<TemplateDecl>(d))
                d = t;
            const auto *n = dyn_cast<NamedDecl>(d);
            if (n && n->getIdentifier() && is_ordinary(n))
                st.file_names.emplace(n->getIdentifier(), n);
            if (const auto *ed = dyn_cast<EnumDecl>(d))
                for (const EnumConstantDecl *c : ed->enumerators())
                    if (c->getIdentifier())
                        st.file_names.emplace(c->getIdentifier(), c);
        }
    }

    // --- variables

    void variable_made(const VarDecl *v)
    {
        // A local redeclaration, such as "extern int n;" in a block, makes no event, but its name
        // counts from here on: an inner n would hide it.
        if (v->isImplicit() || v != v->getCanonicalDecl() || !v->getIdentifier()) {
            if (v->getIdentifier() && !v->isImplicit() && !scopes_.empty())
                enter_name(v);
            return;
        }
        const NamedDecl *hidden = nullptr;
        bool local = v->isLocalVarDeclOrParm() && !scopes_.empty();
        if (local)
            hidden = hidden_by(v);
        add(fe_ev_variable_made, 0, v->getLocation(), fe_at_token, v, nullptr, nullptr, hidden);
        // Entered after hidden_by has answered. The same list that closes the scope gets v, so its
        // scope-end event comes at the end of the innermost open scope.
        if (local) {
            enter_name(v);
            // What is not local is kept for fe_file_scope_end_events. Static data members and
            // stray parameters, for instance those of a function type, are left out.
            scopes_.back().ending.push_back(v);
        } else if (!v->isStaticDataMember() && !isa<ParmVarDecl>(v) && state().file_seen.insert(v).second) {
            state().file_variables.push_back(v);
        }
    }

    // target: the type initialized, when known; a reference to a type that
    // is not const marks the event (the object may be written through it)
    void initializing(const Expr *e, QualType target = QualType())
    {
        // A braced list is split by list_initializers instead, and a constructor call converts
        // nothing to a pointer. Without a valid end there is no token to place the event at.
        if (e && !isa<InitListExpr>(e) && !isa<CXXConstructExpr>(e) && fe_end_loc(e).isValid()) {
            const bool writable_reference = !target.isNull() && target->isReferenceType() &&
                                            !target->getPointeeType().isConstQualified();
            add(fe_ev_initializing_conversion, writable_reference ? fe_init_writable_reference : 0, fe_end_loc(e),
                fe_at_token, nullptr, e);
        }
    }

    // the initializers of pointers inside a braced list
    void list_initializers(const InitListExpr *list)
    {
        std::vector<const InitListExpr *> work{list};
        while (!work.empty()) {
            const InitListExpr *l = work.back();
            work.pop_back();
            // The semantic form is used because it has the list as the members receive it, with
            // omitted braces filled in. expr() walks the syntactic form instead, so that what is
            // written is met once.
            if (l->isSyntacticForm() && l->getSemanticForm())
                l = l->getSemanticForm();
            for (const Expr *i : l->inits()) {
                if (!i)
                    continue;
                if (const auto *inner = dyn_cast<InitListExpr>(i))
                    work.push_back(inner);
                else
                    initializing(i);
            }
        }
    }

    // Handles one declaration and queues what is inside. Templates come before functions and
    // variables and are reduced to the declaration they wrap, which is then visited as an ordinary
    // one.
    void visit_decl(const Decl *d, uint8_t inc)
    {
        if (!d)
            return;
        if (const auto *t = dyn_cast<FunctionTemplateDecl>(d)) {
            then_decl(t->getTemplatedDecl());
        } else if (const auto *t = dyn_cast<ClassTemplateDecl>(d)) {
            then_decl(t->getTemplatedDecl());
        } else if (const auto *t = dyn_cast<VarTemplateDecl>(d)) {
            then_decl(t->getTemplatedDecl());
        } else if (const auto *f = dyn_cast<FunctionDecl>(d)) {
            function(f);
        } else if (const auto *v = dyn_cast<VarDecl>(d)) {
            specifiers_of_decl(v);
            // Made before the initializer is walked, which follows the language: in "int n = n;"
            // the second n already means the new variable.
            variable_made(v);
            if (const Expr *init = v->getInit()) {
                // A default argument that is not yet parsed or instantiated has no finished
                // expression to walk.
                if (!isa<ParmVarDecl>(v) || (!cast<ParmVarDecl>(v)->hasUninstantiatedDefaultArg() &&
                                             !cast<ParmVarDecl>(v)->hasUnparsedDefaultArg())) {
                    if (const auto *l = dyn_cast<InitListExpr>(init->IgnoreImplicit()))
                        list_initializers(l);
                    else
                        initializing(init, v->getType());
                    then_stmt(init, inc);
                }
            }
        } else if (const auto *fd = dyn_cast<FieldDecl>(d)) {
            specifiers_of_decl(fd);
            // An unnamed bit-field has no name token, so its event is placed at the start of the
            // declaration.
            SourceLocation at = fd->getIdentifier() ? fd->getLocation() : fd->getBeginLoc();
            add(fe_ev_member, 0, at, fe_at_token, fd, nullptr);
            if (fd->isBitField())
                then_stmt(fd->getBitWidth());
            if (fd->hasInClassInitializer())
                then_stmt(fd->getInClassInitializer());
        } else if (const auto *td = dyn_cast<TypedefDecl>(d)) {
            specifiers_of_decl(td);
            enter_name(td);
        } else if (const auto *e = dyn_cast<EnumDecl>(d)) {
            // A reference such as "enum E e;" lists no enumerators and adds nothing.
            if (e->isThisDeclarationADefinition()) {
                bool first = true;
                for (const EnumConstantDecl *c : e->enumerators()) {
                    const Expr *init = c->getInitExpr();
                    // For "enum { A, B = 2 }" A gives an event with detail 1 placed after its own
                    // token, and B one with detail 0 at the token 2. Detail 1 marks the first
                    // enumerator of the list.
                    if (init && init->getBeginLoc().isValid())
                        add(fe_ev_enumerator, first ? 1 : 0, init->getBeginLoc(), fe_at_token, c, nullptr);
                    else
                        add(fe_ev_enumerator, first ? 1 : 0, c->getLocation(), fe_after_token, c, nullptr);
                    first = false;
                    // Entered one by one, so that a variable declared later in the block is found
                    // to hide it.
                    enter_name(c);
                    if (init)
                        then_stmt(init);
                }
            }
        } else if (const auto *r = dyn_cast<RecordDecl>(d)) {
            if (r->isThisDeclarationADefinition())
                for (const Decl *m : r->decls()) {
                    if (m->isImplicit())
                        continue;
                    if (const auto *fr = dyn_cast<FriendDecl>(m))
                        then_decl(fr->getFriendDecl());
                    else
                        then_decl(m);
                }
        } else if (const auto *ns = dyn_cast<NamespaceDecl>(d)) {
            (void)ns;   // its members are units of their own
        } else if (const auto *sa = dyn_cast<StaticAssertDecl>(d)) {
            then_stmt(sa->getAssertExpr());
        } else if (const auto *l = dyn_cast<LabelDecl>(d)) {
            (void)l;    // a local label (__label__): its scope end is the function's
        }
        flush();
    }

    // Opens one scope for the parameters and the outermost block together. That is why a local of
    // that block with a parameter's name counts as the same scope and not as hiding it. The scope
    // is opened without a body too, so that parameter names are looked up the same way.
    void function(const FunctionDecl *f)
    {
        specifiers_of_decl(f);
        // f->getBody() may find the body of another declaration of the function. The first test
        // makes sure that it is walked with the declaration that has it, and so just once.
        bool body = f->doesThisDeclarationHaveABody() && f->getBody() && !f->isExplicitlyDefaulted() &&
                    !f->isDeleted() && !f->isImplicit();
        const Stmt *b = body ? f->getBody() : nullptr;
        open_scope();
        functions_.push_back(f);
        for (const ParmVarDecl *p : f->parameters()) {
            specifiers_of_decl(p);
            if (p->getIdentifier() && !p->isImplicit()) {
                // Asked before the parameter is entered, as for any variable.
                const NamedDecl *hidden = hidden_by(p);
                add(fe_ev_variable_made, 0, p->getLocation(), fe_at_token, p, nullptr, nullptr, hidden);
                enter_name(p);
                // The parameters of a mere prototype get no end event, because there is no closing
                // brace to place it at.
                if (b)
                    scopes_.back().ending.push_back(p);
            }
            if (p->hasDefaultArg() && !p->hasUninstantiatedDefaultArg() && !p->hasUnparsedDefaultArg())
                then_stmt(p->getDefaultArg());
        }
        if (b) {
            if (const auto *ctor = dyn_cast<CXXConstructorDecl>(f))
                for (const CXXCtorInitializer *i : ctor->inits())
                    if (i->isWritten())
                        then_stmt(i->getInit());
            then_stmt(b, false, true);
        }
        // the function scope (parameters, outermost locals, labels) ends at the body's '}'
        task t{task::close_scope};
        t.stmt = b;
        t.function_body = true;
        seq_.push_back(t);
        flush();
    }

    // The labels the body defines, as the function's declarations tell:
    // Clang adds each label's declaration to the function's own (with its
    // parameters and locals). -1: not known, when the body is not the
    // walked function's or the function has a captured region (whose
    // labels are the region's declarations).
    long labels_declared(const Stmt *body) const
    {
        if (functions_.empty() || functions_.back()->getBody() != body)
            return -1;
        long n = 0;
        for (const Decl *d : functions_.back()->decls()) {
            if (const auto *l = dyn_cast<LabelDecl>(d)) {
                // A label that was declared but has no statement is not counted. The search could
                // not find it and would wait for it in vain.
                n += l->getStmt() != nullptr;
            } else if (isa<CapturedDecl>(d)) {
                return -1;
            } else if (const auto *r = dyn_cast<RecordDecl>(d); r && r->isCapturedRecord()) {
                return -1;
            }
        }
        return n;
    }

    // Whether a body may hold a statement expression: in C one is written
    // "(" "{", so a body whose tokens never have the two in a row has none.
    bool may_hold_statement_expression(const CompoundStmt *body) const
    {
        if (is_c_plus_plus())
            return true;
        const uint32_t from = token_of(body->getLBracLoc()), to = token_of(body->getRBracLoc());
        if (from == UINT32_MAX || to == UINT32_MAX || to <= from || to >= end_)
            return true;
        bool open = false;   // the token before is "("
        // Reads the tokens in stretches that lie together in memory. open is kept from one stretch
        // to the next, so a "(" at the end of one and a "{" at the start of the following are
        // still seen as neighbours.
        for (uint32_t i = from; i <= to;) {
            size_t count = 0;
            const fe_tok_rec *run = fe_st->tokens.run_from(i, count);
            // Both ends belong to the range, so from i to the last token there are to - i + 1. A
            // stretch may run on past the body.
            if (count > size_t(to - i) + 1)
                count = size_t(to - i) + 1;
            for (size_t k = 0; k < count; ++k) {
                const tok::TokenKind kind = tok::TokenKind(run[k].kind);
                if (open && kind == tok::l_brace)
                    return true;
                open = kind == tok::l_paren;
            }
            i += uint32_t(count);
        }
        return false;
    }

    // Adds the labels to the function's scope, which is the innermost one open when the body is
    // entered. They come after the parameters and before the locals in the list of endings, and
    // that is the order of the events at the closing brace.
    void labels_of(const CompoundStmt *body)
    {
        // every label of the function, found once at its end: a function
        // that declares none is not searched, and the search ends at the
        // last label it declares
        long left = labels_declared(body);
        if (left == 0)
            return;
        const DeclContext *own = left > 0 ? functions_.back() : nullptr;
        // in C a label inside an expression stands in a statement
        // expression: without one, the expressions are not searched
        const bool expressions = may_hold_statement_expression(body);
        std::vector<const Stmt *> &work = label_work_;
        work.assign(1, body);
        while (!work.empty()) {
            const Stmt *s = work.back();
            work.pop_back();
            // A lambda or a block has labels of its own, which end with it and not with this
            // function.
            if (!s || isa<LambdaExpr>(s) || isa<BlockExpr>(s) || (!expressions && isa<Expr>(s)))
                continue;
            if (const auto *l = dyn_cast<LabelStmt>(s)) {
                if (!scopes_.empty())
                    scopes_.back().ending.push_back(l->getDecl());
                // left counts down for labels of this function alone. With two declared, the
                // search ends at the second and leaves the rest of the body unread. When the count
                // is unknown, own is null and it goes through everything.
                if (own && l->getDecl()->getDeclContext() == own && --left == 0)
                    break;
            }
            // in source order: the children go on the stack last first
            const size_t mark = work.size();
            for (const Stmt *c : s->children())
                work.push_back(c);
            std::reverse(work.begin() + long(mark), work.end());
        }
    }
    std::vector<const Stmt *> label_work_;   // the label search's work list

    // Expressions go to expr(), statements are handled here. Those that can declare something open
    // a scope, queue their parts and then queue its close; seq_ has to be empty on entry.
    void visit_stmt(const Stmt *s, uint8_t inc, bool function_body)
    {
        if (!s)
            return;
        if (const auto *e = dyn_cast<Expr>(s)) {
            for (;;) {
                expr(e, inc);
                // an expression whose first part to walk is an expression
                // goes on with it at once (the stack would hand it over
                // next); the other parts go on the stack
                if (seq_.empty() || seq_[0].kind != task::visit_stmt || seq_[0].function_body ||
                    !isa<Expr>(seq_[0].stmt))
                    break;
                e = cast<Expr>(seq_[0].stmt);
                inc = seq_[0].for_increment;
                // Moves all but the first queued part to the stack. For "a = b" the left side is
                // taken over directly and b waits on the stack, which gives the same order as
                // pushing both and popping one.
                stack_.insert(stack_.end(), seq_.rbegin(), seq_.rend() - 1);
                seq_.clear();
            }
            flush();
            return;
        }
        switch (s->getStmtClass()) {
        case Stmt::CompoundStmtClass: {
            const auto *c = cast<CompoundStmt>(s);
            // The function's own block uses the scope that function() opened and that its close
            // task will end, so it opens and closes none itself.
            if (function_body)
                labels_of(c);
            else
                open_scope();
            for (const Stmt *child : c->body())
                then_stmt(child);
            if (!function_body)
                then_close(c);
            break;
        }
        case Stmt::IfStmtClass: {
            const auto *i = cast<IfStmt>(s);
            // One scope spans the condition and both branches, since a variable declared in the
            // condition is visible in the else branch too. A branch in braces opens a further
            // scope inside it.
            open_scope();
            then_stmt(i->getInit());
            then_condition(i->getConditionVariable(), i->getCond());
            then_stmt(i->getThen());
            then_stmt(i->getElse());
            then_close(s);
            break;
        }
        case Stmt::WhileStmtClass: {
            const auto *w = cast<WhileStmt>(s);
            open_scope();
            then_condition(w->getConditionVariable(), w->getCond());
            then_stmt(w->getBody());
            then_close(s);
            break;
        }
        case Stmt::ForStmtClass: {
            const auto *f = cast<ForStmt>(s);
            open_scope();
            then_stmt(f->getInit());
            then_condition(f->getConditionVariable(), f->getCond());
            // The third clause is walked before the body, in the order of the source and not of
            // execution. The 1 marks the references in it.
            then_stmt(f->getInc(), 1);
            then_stmt(f->getBody());
            then_close(s);
            break;
        }
        case Stmt::SwitchStmtClass: {
            const auto *w = cast<SwitchStmt>(s);
            open_scope();
            then_stmt(w->getInit());
            then_condition(w->getConditionVariable(), w->getCond());
            then_stmt(w->getBody());
            then_close(s);
            break;
        }
        case Stmt::CXXForRangeStmtClass: {
            const auto *r = cast<CXXForRangeStmt>(s);
            open_scope();
            then_stmt(r->getInit());
            // The parts as written are walked, not the loop Clang builds from them. The range
            // comes before the loop variable because the variable is not yet visible there.
            then_stmt(r->getRangeInit());
            then_decl(r->getLoopVariable());
            then_stmt(r->getBody());
            then_close(s);
            break;
        }
        case Stmt::CXXCatchStmtClass: {
            const auto *c = cast<CXXCatchStmt>(s);
            open_scope();
            then_decl(c->getExceptionDecl());
            then_stmt(c->getHandlerBlock());
            then_close(s);
            break;
        }
        case Stmt::DeclStmtClass:
            for (const Decl *d : cast<DeclStmt>(s)->decls())
                then_decl(d, inc);
            break;
        case Stmt::LabelStmtClass: {
            const auto *l = cast<LabelStmt>(s);
            add(fe_ev_label_defined, 0, l->getIdentLoc(), fe_at_token, l->getDecl(), s);
            then_stmt(l->getSubStmt());
            break;
        }
        case Stmt::GotoStmtClass: {
            const auto *g = cast<GotoStmt>(s);
            // A goto with a computed target is another kind of statement and falls to the default
            // case, where its expression is walked.
            label_lookup(g->getLabel(), g->getLabelLoc(), s);
            break;
        }
        case Stmt::ReturnStmtClass: {
            const auto *r = cast<ReturnStmt>(s);
            if (r->getRetValue()) {
                // No target type is passed, so a returned reference does not get the writable
                // mark.
                initializing(r->getRetValue());
                then_stmt(r->getRetValue(), inc);
            }
            break;
        }
        default:
            for (const Stmt *child : s->children())
                then_stmt(child, inc);
            break;
        }
        flush();
    }

    // Detail 1 means that the label stands before the jump, so a backward goto gives 1 and a
    // forward one 0. A label that is not defined gives 0 as well.
    void label_lookup(const LabelDecl *l, SourceLocation at, const Stmt *s)
    {
        if (!l)
            return;
        bool defined_before = l->getStmt() && before(l->getStmt()->getBeginLoc(), at);
        add(fe_ev_label_lookup, defined_before ? 1 : 0, at, fe_at_token, l, s);
    }

    // Looks through parentheses but not through casts or member accesses: "(n) = 1" gives n, while
    // "s.m = 1" and "*p = 1" give null, because there the variable itself is not what is assigned.
    static const DeclRefExpr *named_variable(const Expr *e)
    {
        if (!e)
            return nullptr;
        const auto *r = dyn_cast<DeclRefExpr>(e->IgnoreParens());
        return r && isa<VarDecl>(r->getDecl()) ? r : nullptr;
    }

    // Reports what an operator does to a variable in two steps. The operator comes first in the
    // walk and puts its facts on the reference node below it; the reference is met later, takes
    // them out and makes the event. An operator's facts must therefore be set before its operand
    // is walked.
    void expr(const Expr *e, uint8_t inc)
    {
        switch (e->getStmtClass()) {
        case Stmt::DeclRefExprClass: {
            const auto *r = cast<DeclRefExpr>(e);
            const auto *v = dyn_cast<VarDecl>(r->getDecl());
            // the variables Clang made itself (a range-for's iterators) are no entities of the source
            if (!v || v->isImplicit())
                break;
            // The default when no operator left facts, as for "&n". Otherwise take() replaces it:
            // "n = 1" gives modifies alone, "n += 1" modifies and uses-value, and "m = n" gives
            // reads and uses-value for n.
            uint8_t facts = fe_ref_uses_value;
            facts_.take(r, facts);
            if (inc & 1)
                facts |= fe_ref_in_for_increment;
            // the operand of sizeof is not evaluated: nothing is read
            if (inc & 2)
                facts &= uint8_t(~fe_ref_reads);
            // The event names the canonical declaration, the same one variable_made reported, so
            // the two can be matched by pointer.
            add(fe_ev_reference, facts, r->getLocation(), fe_at_token, v->getCanonicalDecl(), r);
            break;
        }
        case Stmt::BinaryOperatorClass:
        case Stmt::CompoundAssignOperatorClass: {
            const auto *b = cast<BinaryOperator>(e);
            if (b->isAssignmentOp()) {
                if (const DeclRefExpr *t = named_variable(b->getLHS()))
                    facts_[t] |= fe_ref_modifies | (b->isCompoundAssignmentOp() ? fe_ref_uses_value : 0);
                add(fe_ev_modified_operand, 0, fe_end_loc(b->getLHS()), fe_at_token, nullptr, b->getLHS());
                // Only a plain assignment gives the right side a new home. In "p += 1" the right
                // side is a count and not a new value for the pointer.
                if (b->getOpcode() == BO_Assign)
                    initializing(b->getRHS());
            }
            then_stmt(b->getLHS(), inc);
            then_stmt(b->getRHS(), inc);
            break;
        }
        case Stmt::UnaryOperatorClass: {
            const auto *u = cast<UnaryOperator>(e);
            if (u->isIncrementDecrementOp()) {
                if (const DeclRefExpr *t = named_variable(u->getSubExpr()))
                    facts_[t] |= fe_ref_modifies | fe_ref_uses_value;
                add(fe_ev_modified_operand, 0, fe_end_loc(u->getSubExpr()), fe_at_token, nullptr, u->getSubExpr());
            }
            then_stmt(u->getSubExpr(), inc);
            break;
        }
        case Stmt::ImplicitCastExprClass: {
            const auto *c = cast<ImplicitCastExpr>(e);
            // Clang puts this cast where the stored value of a variable is loaded, so it is what
            // tells a read from a mere mention such as "&n".
            if (c->getCastKind() == CK_LValueToRValue)
                if (const DeclRefExpr *t = named_variable(c->getSubExpr()))
                    facts_[t] |= fe_ref_reads | fe_ref_uses_value;
            then_stmt(c->getSubExpr(), inc);
            break;
        }
        case Stmt::CallExprClass:
        case Stmt::CXXMemberCallExprClass:
        case Stmt::CXXOperatorCallExprClass: {
            const auto *c = cast<CallExpr>(e);
            const FunctionDecl *callee = c->getDirectCallee();
            const FunctionProtoType *proto = nullptr;
            // A call through a pointer has no declaration, so the parameter types come from the
            // type pointed to. A function declared without a prototype has none, and its arguments
            // then give no events.
            if (!callee) {
                QualType ct = c->getCallee() ? c->getCallee()->getType() : QualType();
                if (!ct.isNull() && ct->isPointerType())
                    ct = ct->getPointeeType();
                if (!ct.isNull())
                    proto = ct->getAs<FunctionProtoType>();
            }
            unsigned params = callee ? callee->getNumParams() : proto ? proto->getNumParams() : 0;
            // For an operator that is a member function, argument 0 is the object, which has no
            // parameter. In "a + b" argument 1 therefore goes with parameter 0.
            unsigned skip = isa<CXXOperatorCallExpr>(e) && isa_and_nonnull<CXXMethodDecl>(callee) ? 1 : 0;
            for (unsigned i = 0; i < c->getNumArgs(); ++i)
                if (i >= skip && i - skip < params)
                    initializing(c->getArg(i), callee ? callee->getParamDecl(i - skip)->getType()
                                                      : proto->getParamType(i - skip));
            // the object of a member function that is not const initializes its "this"
            if (const auto *mc = dyn_cast<CXXMemberCallExpr>(e))
                if (const auto *me = dyn_cast_or_null<MemberExpr>(mc->getCallee()->IgnoreParens()))
                    if (const auto *m = dyn_cast_or_null<CXXMethodDecl>(mc->getMethodDecl()))
                        if (me->isArrow() && !m->isConst())
                            initializing(me->getBase());
            for (const Stmt *child : e->children())
                then_stmt(child, inc);
            break;
        }
        case Stmt::AddrLabelExprClass: {
            const auto *a = cast<AddrLabelExpr>(e);
            label_lookup(a->getLabel(), a->getLabelLoc(), e);
            break;
        }
        case Stmt::CStyleCastExprClass: {
            const auto *c = cast<CStyleCastExpr>(e);
            // The type starts one token after the '('. The result is UINT32_MAX when the cast came
            // from a place without recorded tokens, and specifiers_at then does nothing.
            specifiers_at(token_after(c->getLParenLoc(), 1), SourceLocation(), false);
            if (const TypeSourceInfo *t = c->getTypeInfoAsWritten())
                add(fe_ev_type_name, 0, t->getTypeLoc().getBeginLoc(), fe_at_token, nullptr, e);
            then_stmt(c->getSubExpr(), inc);
            break;
        }
        case Stmt::CompoundLiteralExprClass: {
            const auto *c = cast<CompoundLiteralExpr>(e);
            specifiers_at(token_after(c->getLParenLoc(), 1), SourceLocation(), false);
            if (const TypeSourceInfo *t = c->getTypeSourceInfo())
                add(fe_ev_type_name, 0, t->getTypeLoc().getBeginLoc(), fe_at_token, nullptr, e);
            if (const auto *l = dyn_cast_or_null<InitListExpr>(c->getInitializer()))
                list_initializers(l);
            then_stmt(c->getInitializer(), inc);
            break;
        }
        case Stmt::UnaryExprOrTypeTraitExprClass: {
            const auto *u = cast<UnaryExprOrTypeTraitExpr>(e);
            if (u->isArgumentType()) {
                // Two tokens on from the operator word lies the first token of the type, past the
                // '('.
                specifiers_at(token_after(u->getOperatorLoc(), 2), SourceLocation(), false);
                if (const TypeSourceInfo *t = u->getArgumentTypeInfo())
                    add(fe_ev_type_name, 0, t->getTypeLoc().getBeginLoc(), fe_at_token, nullptr, e);
            } else {
                // The bit is added to those already set and takes away the reads of every
                // reference below, so in "sizeof(n + 1)" n counts as used but not as read.
                then_stmt(u->getArgumentExpr(), uint8_t(inc | 2));
            }
            break;
        }
        case Stmt::VAArgExprClass: {
            const auto *v = cast<VAArgExpr>(e);
            if (const TypeSourceInfo *t = v->getWrittenTypeInfo())
                specifiers_of_type_name(t->getTypeLoc().getBeginLoc());
            then_stmt(v->getSubExpr(), inc);
            break;
        }
        case Stmt::CXXNewExprClass: {
            const auto *n = cast<CXXNewExpr>(e);
            if (const TypeSourceInfo *t = n->getAllocatedTypeSourceInfo()) {
                specifiers_of_type_name(t->getTypeLoc().getBeginLoc());
                add(fe_ev_type_name, 0, t->getTypeLoc().getBeginLoc(), fe_at_token, nullptr, e);
            }
            for (const Stmt *child : e->children())
                then_stmt(child, inc);
            break;
        }
        case Stmt::LambdaExprClass: {
            const auto *l = cast<LambdaExpr>(e);
            for (const Expr *i : l->capture_inits())
                then_stmt(i, inc);
            // The call operator is walked as a function inside the current scopes, so its
            // parameters and locals are checked against the names around the lambda.
            if (l->getCallOperator())
                then_decl(l->getCallOperator());
            break;
        }
        // The semantic form repeats the operands in the calls Clang made of them; walking the
        // written form meets each of them once.
        case Stmt::PseudoObjectExprClass:
            then_stmt(cast<PseudoObjectExpr>(e)->getSyntacticForm(), inc);
            break;
        case Stmt::InitListExprClass: {
            const auto *l = cast<InitListExpr>(e);
            // The semantic form can hold elements that were filled in and are not in the source.
            // The list as written avoids events for them.
            if (l->getSyntacticForm())
                l = l->getSyntacticForm();
            for (const Expr *i : l->inits())
                then_stmt(i, inc);
            break;
        }
        // These stand for an expression that is written elsewhere: a default at its declaration,
        // an opaque value at its source. Walking into them would report that expression again at
        // each use.
        case Stmt::CXXDefaultArgExprClass:
        case Stmt::CXXDefaultInitExprClass:
        case Stmt::OpaqueValueExprClass:
            break;
        // the commonest nodes without an event of their own: their children
        // in order, as the generic case below takes them
        case Stmt::IntegerLiteralClass:
        case Stmt::CharacterLiteralClass:
        case Stmt::FloatingLiteralClass:
        case Stmt::StringLiteralClass:
            break;
        case Stmt::ParenExprClass:
            then_stmt(cast<ParenExpr>(e)->getSubExpr(), inc);
            break;
        case Stmt::ConditionalOperatorClass: {
            const auto *c = cast<ConditionalOperator>(e);
            then_stmt(c->getCond(), inc);
            then_stmt(c->getTrueExpr(), inc);
            then_stmt(c->getFalseExpr(), inc);
            break;
        }
        default:
            if (const auto *c = dyn_cast<ExplicitCastExpr>(e))
                if (const TypeSourceInfo *t = c->getTypeInfoAsWritten())
                    if (!isa<CStyleCastExpr>(c)) {
                        specifiers_of_type_name(t->getTypeLoc().getBeginLoc());
                        add(fe_ev_type_name, 0, t->getTypeLoc().getBeginLoc(), fe_at_token, nullptr, e);
                    }
            for (const Stmt *child : e->children())
                then_stmt(child, inc);
            break;
        }
    }
};

} // namespace

// --- what the replay calls ---------------------------------------------------------------

bool fe_entity_events_wanted(const fe_wanted &wanted)
{
    for (int k = fe_ev_specifiers; k <= fe_ev_initializing_conversion; ++k)
        if (wanted.kind[k])
            return true;
    return wanted.kind[fe_ev_type_name];
}

// Walks one unit and appends to out without clearing it. A unit that is turned away here also
// leaves no names for the file scope.
void fe_walk_entities(const fe_unit &u, uint32_t first, const fe_wanted &wanted, std::vector<fe_walk_event> &out)
{
    if (u.decls.empty() || u.mode != 0)
        return;
    // the unit's tokens
    entity_walker w(wanted, out, fe_unit_tokens::of(u, first));
    w.run(u.decls);
}

// Gives the end events of the file and namespace variables in the order in which they were made.
// It belongs after the last walk, since variables met later would be missing. The events have no
// location set.
void fe_file_scope_end_events(const fe_wanted &wanted, std::vector<fe_walk_event> &out)
{
    if (!wanted.kind[fe_ev_entity_scope_end])
        return;
    for (const VarDecl *v : state().file_variables) {
        fe_walk_event e{};
        e.kind = fe_ev_entity_scope_end;
        e.anchor = fe_at_token;
        e.decl = v;
        out.push_back(e);
    }
}

// Goes back from the token before index through what may stand in a specifier sequence, until it
// finds typedef or something that does not belong. From T in "typedef unsigned long T" it passes
// long and unsigned and answers true. From T in "typedef int *T" the '*' ends it with false.
bool fe_token_after_typedef_in_sequence(uint32_t index)
{
    if (!fe_st || index >= fe_st->tokens.size())
        return false;
    uint32_t i = index;
    for (int steps = 0; i > 0 && steps < 256; ++steps) {
        --i;
        tok::TokenKind k = kind_at(i);
        if (k == tok::kw_typedef)
            return true;
        if (k == tok::r_paren) {
            // an attribute's or alignment's parentheses
            int depth = 0;
            // Starts one past the ')', so that the first step of the loop counts it and the depth
            // becomes 1. It goes back to 0 at the matching '('.
            uint32_t j = i + 1;
            while (j > 0) {
                --j;
                tok::TokenKind kj = kind_at(j);
                if (kj == tok::r_paren)
                    ++depth;
                else if (kj == tok::l_paren && --depth == 0)
                    break;
            }
            if (depth != 0 || j == 0)
                return false;
            // A group is passed over only when the word before it takes one in a specifier
            // sequence. Any other, such as a parameter list or a call, means that the sequence
            // does not reach back this far.
            tok::TokenKind owner = kind_at(j - 1);
            if (owner == tok::l_paren && j >= 2)
                owner = kind_at(j - 2);
            if (owner != tok::kw___attribute && owner != tok::kw___declspec && owner != tok::kw_alignas &&
                owner != tok::kw__Alignas && owner != tok::kw__Atomic && owner != tok::kw_typeof &&
                owner != tok::kw_decltype)
                return false;
            // Goes on at the '(', so the next step meets the owning word, which passes as a
            // keyword. The whole group costs one of the 256 steps.
            i = j;
            continue;
        }
        if (tok::getKeywordSpelling(k) || k == tok::identifier || k == tok::coloncolon)
            continue;
        return false;
    }
    return false;
}

namespace {
// Null for a null handle and for a declaration that is no variable, which makes the queries below
// answer false for both.
const VarDecl *var(const fe_decl_t *d) { return dyn_cast_or_null<VarDecl>(decl(d)); }
}

bool fe_variable_is_parameter(const fe_decl_t *d) { return isa_and_nonnull<ParmVarDecl>(decl(d)); }

// True for parameters and static locals as well, since what counts is where the variable is
// declared and not how it is stored.
bool fe_variable_is_function_local(const fe_decl_t *d)
{
    const VarDecl *v = var(d);
    return v && v->getParentFunctionOrMethod() != nullptr;
}

// Parameters are excluded here although Clang gives them local storage too. A static or extern
// local has none and gives false.
bool fe_variable_is_automatic(const fe_decl_t *d)
{
    const VarDecl *v = var(d);
    return v && !isa<ParmVarDecl>(v) && v->hasLocalStorage();
}

bool fe_variable_has_initializer(const fe_decl_t *d)
{
    const VarDecl *v = var(d);
    if (!v)
        return false;
    // The initializer may be on another declaration than the one asked about, as with "extern int
    // n;" before "int n = 1;".
    for (const VarDecl *r : v->redecls())
        if (r->hasInit())
            return true;
    // an initializer written and dropped for its error (an invalid cast
    // leaves no node to recover with): the declarator is followed by '='
    // (or, in C++, by the '(' or '{' of one)
    ASTContext *ctx = fe_ast_context();
    if (!ctx || v->isInvalidDecl())
        return false;
    const SourceManager &sm = ctx->getSourceManager();
    // The source text is read again from the end of the declarator, which needs a place in a file.
    // A declarator that ends in a macro gives false.
    const SourceLocation end = v->getEndLoc();
    if (end.isInvalid() || !end.isFileID())
        return false;
    std::optional<Token> next = Lexer::findNextToken(end, sm, ctx->getLangOpts());
    if (!next)
        return false;
    return next->is(tok::equal) || (ctx->getLangOpts().CPlusPlus && next->isOneOf(tok::l_paren, tok::l_brace));
}

bool fe_variable_in_unnamed_namespace(const fe_decl_t *d)
{
    const VarDecl *v = var(d);
    return v && v->isInAnonymousNamespace();
}

bool fe_variable_declared_va_list(const fe_decl_t *d)
{
    const VarDecl *v = var(d);
    if (!v || !fe_ast_context())
        return false;
    // A parameter whose type is an array is turned into a pointer, and on targets where va_list is
    // an array that loses the name. The original type still has it.
    QualType t = isa<ParmVarDecl>(v) ? cast<ParmVarDecl>(v)->getOriginalType() : v->getType();
    // the name as written (an elaborated name in Clang's tree), its qualifiers aside
    if (const auto *el = dyn_cast<ElaboratedType>(t.getTypePtr()))
        t = el->getNamedType();
    const auto *td = dyn_cast<TypedefType>(t.getTypePtr());
    if (!td)
        return false;
    std::string name = td->getDecl()->getName().str();
    if (name != "va_list" && name != "__gnuc_va_list" && name != "__builtin_va_list")
        return false;
    ASTContext &ctx = *fe_ast_context();
    // The name alone is not enough, since a program may define a va_list of its own. The type also
    // has to be the target's built-in one.
    return ctx.hasSameType(t, ctx.getBuiltinVaListType());
}

bool fe_variable_in_template(const fe_decl_t *d)
{
    const VarDecl *v = var(d);
    return v && v->getDeclContext()->isDependentContext();
}

// Looks at the variable and not at what it points to: "int *const p" gives true, "const int *p"
// false.
bool fe_variable_top_level_const(const fe_decl_t *d)
{
    const VarDecl *v = var(d);
    return v && v->getType().isConstQualified();
}

bool fe_type_points_to_non_const(fe_type t)
{
    if (!t)
        return false;
    // The canonical type has the typedefs removed, so a pointer behind a name is found as well.
    // Constness of the pointer itself plays no part.
    QualType q = qt(t).getCanonicalType();
    const auto *p = dyn_cast<PointerType>(q.getTypePtr());
    if (!p)
        return false;
    QualType pointee = p->getPointeeType();
    if (pointee.isConstQualified())
        return false;
    // in C++ an array of const elements is const
    if (is_c_plus_plus() && fe_ast_context())
        if (const ArrayType *a = fe_ast_context()->getAsArrayType(pointee))
            for (int steps = 0; a && steps < 1000; ++steps) {
                if (a->getElementType().isConstQualified())
                    return false;
                a = fe_ast_context()->getAsArrayType(a->getElementType());
            }
    return true;
}

// Gives one handle for all redeclarations of an entity, so that handles can be compared. Null
// gives null.
const fe_decl_t *fe_decl_canonical(const fe_decl_t *d)
{
    const Decl *x = decl(d);
    return x ? reinterpret_cast<fe_decl>(x->getCanonicalDecl()) : nullptr;
}

bool fe_decl_is_referenced(const fe_decl_t *d)
{
    const Decl *x = decl(d);
    // The false asks isUsed not to count a "used" attribute as a use. isReferenced also covers
    // mentions that are not evaluated.
    return x && (x->isReferenced() || x->isUsed(false));
}

bool fe_decl_has_unused_attribute(const fe_decl_t *d)
{
    const Decl *x = decl(d);
    return x && x->hasAttr<UnusedAttr>();
}

// A goto alone makes Clang declare the label; the statement is there only once the label itself
// has been met.
bool fe_label_is_defined(const fe_decl_t *d)
{
    const auto *l = dyn_cast_or_null<LabelDecl>(decl(d));
    return l && l->getStmt() != nullptr;
}

bool fe_field_is_bit_field(const fe_decl_t *d)
{
    const auto *f = dyn_cast_or_null<FieldDecl>(decl(d));
    return f && f->isBitField();
}

// Whether "signed" was written, which a type does not tell: "int" and "signed int" are the same
// type. The written form is followed through qualifiers, attributes, parentheses and typedefs, so
// with "typedef signed int S;" the field "S f : 3;" gives true, while "int f : 3;" gives false.
bool fe_field_written_signed(const fe_decl_t *d)
{
    const auto *f = dyn_cast_or_null<FieldDecl>(decl(d));
    const TypeSourceInfo *tsi = f ? f->getTypeSourceInfo() : nullptr;
    if (!tsi)
        return false;
    TypeLoc tl = tsi->getTypeLoc();
    for (int steps = 0; !tl.isNull() && steps < 10000; ++steps) {
        if (auto q = tl.getAs<QualifiedTypeLoc>()) {
            tl = q.getUnqualifiedLoc();
        } else if (auto a = tl.getAs<AttributedTypeLoc>()) {
            tl = a.getModifiedLoc();
        } else if (auto p = tl.getAs<ParenTypeLoc>()) {
            tl = p.getInnerLoc();
        } else if (auto e = tl.getAs<ElaboratedTypeLoc>()) {
            tl = e.getNamedTypeLoc();
        } else if (auto t = tl.getAs<TypedefTypeLoc>()) {
            // A typedef that Clang made itself may have no written type to follow.
            const TypeSourceInfo *inner = t.getTypedefNameDecl()->getTypeSourceInfo();
            if (!inner)
                return false;
            tl = inner->getTypeLoc();
        } else if (auto b = tl.getAs<BuiltinTypeLoc>()) {
            return b.needsExtraLocalData() && b.getWrittenSignSpec() == TypeSpecifierSign::Signed;
        } else {
            return false;
        }
    }
    return false;
}

// True for "int a[];" alone. An array written with a bound, [0] and [1] included, is a constant
// array for Clang and gives false.
bool fe_field_is_flexible_array(const fe_decl_t *d)
{
    const auto *f = dyn_cast_or_null<FieldDecl>(decl(d));
    return f && fe_ast_context() && isa_and_nonnull<IncompleteArrayType>(fe_ast_context()->getAsArrayType(f->getType()));
}

// -1 stands for no known width, because 0 is a width that can be written, as in "int : 0;". A
// width that depends on a template parameter cannot be evaluated yet and is sorted out before the
// value is asked for.
int fe_field_bit_width(const fe_decl_t *d)
{
    const auto *f = dyn_cast_or_null<FieldDecl>(decl(d));
    ASTContext *ctx = fe_ast_context();
    if (!f || !ctx || !f->isBitField() || f->isInvalidDecl() || !f->getBitWidth() ||
        f->getBitWidth()->isValueDependent())
        return -1;
    return int(f->getBitWidthValue(*ctx));
}

// Asks for an initializer, not for a value: in "enum { A, B = 2 }" A gives false although it has
// the value 0.
bool fe_enumerator_has_value(const fe_decl_t *e)
{
    const auto *c = dyn_cast_or_null<EnumConstantDecl>(decl(e));
    return c && c->getInitExpr() != nullptr;
}

bool fe_language_is_cplusplus() { return is_c_plus_plus(); }

// Returns the value that __STDC_VERSION__ has in the chosen C standard, or 0 for C++, for C older
// than C99 and when no front end is set up.
long fe_c_standard_version()
{
    if (!fe_st || !fe_st->ci || is_c_plus_plus())
        return 0;
    const LangOptions &lo = fe_st->ci->getLangOpts();
    // The newest is asked first, because Clang also sets the flags of the older standards for a
    // newer one: under C17, C11 and C99 are true as well, and the reverse order would answer
    // 199901.
    if (lo.C23)
        return 202311L;
    if (lo.C17)
        return 201710L;
    if (lo.C11)
        return 201112L;
    if (lo.C99)
        return 199901L;
    return 0;
}
