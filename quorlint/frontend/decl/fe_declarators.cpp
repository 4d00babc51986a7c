// Declarators, declarations and initializers as the declaration checks read
// them: a declarator is rebuilt from the type source Clang keeps for it (the
// chain of its pointer operators, parentheses and suffixes), and the tokens
// Clang does not keep (the token after a declarator, the tokens of an
// identifier list, the specifiers' keywords) are read again from the source
// buffer.
#include "fe_internal.h"
#include "fe_state.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/AST/DeclCXX.h>
#include <clang/AST/Expr.h>
#include <clang/AST/ExprCXX.h>
#include <clang/AST/TypeLoc.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Lex/Lexer.h>
#include <clang/Lex/Preprocessor.h>

#include <llvm/ADT/DenseMap.h>
#include <llvm/ADT/SmallVector.h>

#include <cstring>
#include <unordered_map>

using namespace clang;

namespace {

const Decl *decl(const fe_decl_t *d) { return reinterpret_cast<const Decl *>(d); }
const fe_decl_t *handle(const Decl *d) { return reinterpret_cast<const fe_decl_t *>(d); }
QualType qt(const fe_type_t *t) { return QualType::getFromOpaquePtr(const_cast<fe_type_t *>(t)); }
const fe_type_t *type_handle(QualType q) { return q.isNull() ? nullptr : reinterpret_cast<const fe_type_t *>(q.getAsOpaquePtr()); }

// Nested parameter lists deeper than this are not described (a bound on the
// recursion; real declarators stay far below it).
constexpr int max_depth = 64;

SourceManager &sm() { return fe_st->ci->getSourceManager(); }
const LangOptions &lang() { return fe_st->ci->getLangOpts(); }

// The token that follows the one at loc (a file location; a macro's
// expansion stands for its tokens).
std::optional<Token> next_token(SourceLocation loc)
{
    if (loc.isInvalid())
        return std::nullopt;
    loc = sm().getExpansionRange(loc).getEnd();
    return Lexer::findNextToken(loc, sm(), lang());
}

// --- quick reads of the source text ---------------------------------------
// A raw lexer costs far more to set up than the few characters a
// declarator's neighbouring tokens take. The common shapes (names and
// keywords, single-character punctuators, spaces and line breaks) are read
// here from the text itself. Anything else (a comment, a line splice, a
// trigraph or digraph, a literal, a character outside ASCII, the end of the
// buffer) makes the quick read give up, and the caller asks Clang's lexer;
// for the shapes read here both give the same answer.

constexpr size_t unsure = size_t(-1);

bool name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9'); }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// a character that may begin what the quick read does not know
bool unsure_start(char c)
{
    return c == '/' || c == '\\' || c == '?' || c == '$' || c == '\0' || static_cast<unsigned char>(c) >= 0x80;
}
// a character after a name that could continue it, or make it a literal's prefix
bool unsure_after_name(char c)
{
    return c == '$' || c == '\\' || c == '?' || c == '"' || c == '\'' || static_cast<unsigned char>(c) >= 0x80;
}
size_t skip_blanks(const char *b, size_t n, size_t i)
{
    while (i < n && blank(b[i]))
        ++i;
    return i;
}
size_t name_end(const char *b, size_t n, size_t i)
{
    while (i < n && name_char(b[i]))
        ++i;
    return i;
}

// The offset of the token after the one starting at offset i of b[0, n), or
// unsure.
size_t quick_token_after(const char *b, size_t n, size_t i)
{
    char c = b[i];
    if (name_start(c)) {
        i = name_end(b, n, i);
        if (i >= n || unsure_after_name(b[i]))
            return unsure;
    } else if (c == '(' || c == ')' || c == '[' || c == ']' || c == ',' || c == ';' || c == '{' || c == '}') {
        ++i;
    } else if (c == '*') {
        if (++i >= n || b[i] == '=')
            return unsure;
    } else {
        return unsure;
    }
    i = skip_blanks(b, n, i);
    if (i >= n || unsure_start(b[i]))
        return unsure;
    return i;
}

// The text of a file of the unit: the last file asked is kept (the
// declarators of a file are read one after the other), with the range of
// location encodings that file's locations take (its end included).
struct kept_text {
    unsigned unit = 0;
    FileID file;
    StringRef text;
    bool invalid = true;
    SourceLocation::UIntTy start = 0;   // the encoding of the file's first location
    SourceLocation::UIntTy span = 0;    // its last location's offset
} last_text;

bool file_text(FileID file, StringRef &out)
{
    if (last_text.unit != fe_unit_number() || last_text.file != file) {
        bool invalid = false;
        last_text.text = sm().getBufferData(file, &invalid);
        last_text.invalid = invalid;
        last_text.file = file;
        last_text.unit = fe_unit_number();
        last_text.start = invalid ? 0 : sm().getLocForStartOfFile(file).getRawEncoding();
        last_text.span = invalid ? 0 : sm().getFileIDSize(file);
    }
    out = last_text.text;
    return !last_text.invalid;
}

// A file location of the kept file: its offset there, with no look-up of
// its file.
bool kept_offset(SourceLocation loc, unsigned &offset)
{
    if (last_text.unit != fe_unit_number() || last_text.invalid || !loc.isFileID())
        return false;
    SourceLocation::UIntTy raw = loc.getRawEncoding();
    if (raw < last_text.start || raw - last_text.start > last_text.span)
        return false;
    offset = raw - last_text.start;
    return true;
}

// A file location's offset and its file's text; false when the text is not
// to be had.
bool location_text(SourceLocation loc, StringRef &text, unsigned &offset, FileID *file = nullptr)
{
    if (kept_offset(loc, offset)) {
        text = last_text.text;
        if (file)
            *file = last_text.file;
        return true;
    }
    std::pair<FileID, unsigned> at = sm().getDecomposedLoc(loc);
    offset = at.second;
    if (file)
        *file = at.first;
    return file_text(at.first, text);
}

// The location of the token that follows the one at loc (a macro's
// expansion stands for its tokens); none as next_token gives none.
std::optional<SourceLocation> next_token_location(SourceLocation loc)
{
    if (loc.isInvalid())
        return std::nullopt;
    SourceLocation end = sm().getExpansionRange(loc).getEnd();
    if (end.isFileID()) {
        StringRef buffer;
        unsigned offset = 0;
        if (location_text(end, buffer, offset) && offset < buffer.size()) {
            size_t next = quick_token_after(buffer.data(), buffer.size(), offset);
            if (next != unsure)
                return end.getLocWithOffset(static_cast<SourceLocation::IntTy>(next - offset));
        }
    }
    std::optional<Token> t = Lexer::findNextToken(end, sm(), lang());
    if (!t)
        return std::nullopt;
    return t->getLocation();
}

source_position position_after(SourceLocation loc)
{
    std::optional<SourceLocation> t = next_token_location(loc);
    return t ? fe_position_of(*t) : source_position();
}

bool before(SourceLocation a, SourceLocation b)
{
    if (a.isInvalid())
        return b.isValid();
    if (b.isInvalid())
        return false;
    // two places of the kept file: their offsets' order
    unsigned oa = 0, ob = 0;
    if (kept_offset(a, oa) && kept_offset(b, ob))
        return oa < ob;
    return sm().isBeforeInTranslationUnit(sm().getExpansionLoc(a), sm().getExpansionLoc(b));
}

// The keyword a raw token spells (tok::identifier for a plain name).
tok::TokenKind raw_kind(Token &t)
{
    if (t.is(tok::raw_identifier)) {
        IdentifierInfo &ii = fe_st->ci->getPreprocessor().getIdentifierTable().get(t.getRawIdentifier());
        return ii.getTokenID();
    }
    return t.getKind();
}

bool is_type_keyword(tok::TokenKind k)
{
    switch (k) {
    case tok::kw_void: case tok::kw_char: case tok::kw_short: case tok::kw_int: case tok::kw_long:
    case tok::kw_float: case tok::kw_double: case tok::kw_signed: case tok::kw_unsigned: case tok::kw__Bool:
    case tok::kw_bool: case tok::kw_wchar_t: case tok::kw_char8_t: case tok::kw_char16_t: case tok::kw_char32_t:
    case tok::kw_struct: case tok::kw_union: case tok::kw_class: case tok::kw_enum: case tok::kw___interface:
    case tok::kw_typeof: case tok::kw_typeof_unqual: case tok::kw_decltype: case tok::kw___underlying_type:
    case tok::kw___int64: case tok::kw___int128: case tok::kw_half: case tok::kw__Float16: case tok::kw___bf16:
    case tok::kw___float128: case tok::kw___ibm128: case tok::kw__Decimal32: case tok::kw__Decimal64:
    case tok::kw__Decimal128: case tok::kw___auto_type: case tok::kw_typename: case tok::kw__Atomic:
    case tok::kw__BitInt:
        return true;
    case tok::kw_auto:
        return lang().CPlusPlus;
    default:
        return false;
    }
}

bool is_specifier_keyword(tok::TokenKind k)
{
    switch (k) {
    case tok::kw_typedef: case tok::kw_extern: case tok::kw_static: case tok::kw_register: case tok::kw_auto:
    case tok::kw_const: case tok::kw_volatile: case tok::kw_restrict: case tok::kw___unaligned:
    case tok::kw_inline: case tok::kw___forceinline: case tok::kw__Noreturn: case tok::kw_thread_local:
    case tok::kw__Thread_local: case tok::kw___thread: case tok::kw_mutable: case tok::kw_constexpr:
    case tok::kw_consteval: case tok::kw_constinit: case tok::kw_virtual: case tok::kw_explicit:
    case tok::kw_friend: case tok::kw___extension__: case tok::kw__Complex: case tok::kw__Imaginary:
    case tok::kw___cdecl: case tok::kw___stdcall: case tok::kw___fastcall: case tok::kw___vectorcall:
    case tok::kw__Nonnull: case tok::kw__Nullable: case tok::kw__Null_unspecified:
        return true;
    default:
        return false;
    }
}

// The keywords every C and C++ dialect has, known without a look-up in the
// identifier table (tok::unknown for any other spelling).
tok::TokenKind common_keyword(const char *p, size_t n)
{
    auto is = [p, n](const char *k) { return std::memcmp(p, k, n) == 0; };
    switch (n) {
    case 3:
        return is("int") ? tok::kw_int : tok::unknown;
    case 4:
        return is("char") ? tok::kw_char : is("void") ? tok::kw_void : is("long") ? tok::kw_long
             : is("enum") ? tok::kw_enum : tok::unknown;
    case 5:
        return is("const") ? tok::kw_const : is("short") ? tok::kw_short : is("float") ? tok::kw_float
             : is("union") ? tok::kw_union : tok::unknown;
    case 6:
        return is("static") ? tok::kw_static : is("struct") ? tok::kw_struct : is("signed") ? tok::kw_signed
             : is("double") ? tok::kw_double : is("extern") ? tok::kw_extern : tok::unknown;
    case 7:
        return is("typedef") ? tok::kw_typedef : tok::unknown;
    case 8:
        return is("unsigned") ? tok::kw_unsigned : is("volatile") ? tok::kw_volatile
             : is("register") ? tok::kw_register : tok::unknown;
    default:
        return tok::unknown;
    }
}

bool opens_parenthesized_specifier(tok::TokenKind k)
{
    return k == tok::kw___attribute || k == tok::kw___declspec || k == tok::kw__Alignas || k == tok::kw_alignas ||
           k == tok::kw_alignof;
}

// specifiers_name_type's reading (below) done on the text itself, from
// offset i of b[0, n) with the declared name at offset name_at (unsure: in
// no place of this text): 1 or 0 for its answer, -1 when the text holds a
// shape the quick read does not know.
int quick_specifiers_name_type(const char *b, size_t n, size_t i, size_t name_at)
{
    IdentifierTable &ids = fe_st->ci->getPreprocessor().getIdentifierTable();
    int depth = 0;
    for (int steps = 0; steps < 4096; ++steps) {
        i = skip_blanks(b, n, i);
        if (i >= n || unsure_start(b[i]))
            return -1;
        char c = b[i];
        if (depth > 0) {
            // inside an attribute's parentheses: only ( ) [ ] count
            if (name_start(c)) {
                i = name_end(b, n, i);
                if (i >= n || unsure_after_name(b[i]))
                    return -1;
            } else if (c == '(' || c == '[') {
                ++depth;
                ++i;
            } else if (c == ')' || c == ']') {
                --depth;
                ++i;
            } else if (c == '"' || c == '\'' || (c >= '0' && c <= '9') || c == '<' || c == ':') {
                return -1;   // a literal, or a digraph of a bracket
            } else {
                ++i;         // no other punctuator's characters spell a bracket
            }
            continue;
        }
        if (i == name_at)
            return 0;
        if (c == '[') {
            depth = 1;   // [[attribute]]
            ++i;
            continue;
        }
        if (!name_start(c))
            return c == '<' ? -1 : 0;   // "<:" is a '['
        size_t start = i;
        i = name_end(b, n, i);
        if (i >= n || unsure_after_name(b[i]))
            return -1;
        tok::TokenKind k = common_keyword(b + start, i - start);
        if (k == tok::unknown)
            k = ids.get(StringRef(b + start, i - start)).getTokenID();
        if (is_type_keyword(k))
            return 1;
        if (is_specifier_keyword(k))
            continue;
        if (opens_parenthesized_specifier(k)) {
            i = skip_blanks(b, n, i);
            if (i >= n || unsure_start(b[i]))
                return -1;
            if (b[i] != '(')
                return 0;
            if (++i >= n)
                return -1;
            depth = 1;
            continue;
        }
        if (k != tok::identifier)
            return 0;
        // the token after a plain name
        i = skip_blanks(b, n, i);
        if (i >= n || unsure_start(b[i]))
            return -1;
        c = b[i];
        if (c == ':' || c == '<')
            return -1;   // "::", ":>", "<:"
        if (c == '=') {
            if (i + 1 >= n)
                return -1;
            return b[i + 1] == '=' ? 1 : 0;
        }
        // a name before brackets: an earlier declarator, or a type name
        // whose brackets stand before the declarator's name (read below)
        if (c == '[')
            return -1;
        return c == ',' || c == ';' ? 0 : 1;
    }
    return 1;
}

// Reads the specifiers from begin up to the declared name: true when one of
// them names a type. A plain name before the declared one is a type name,
// unless what follows shows it to be an earlier declarator's name.
bool specifiers_name_type(SourceLocation begin, SourceLocation name)
{
    if (begin.isInvalid())
        return true;
    // specifiers written by a macro: their tokens are not read here
    if (begin.isMacroID())
        return true;
    if (name.isValid())
        name = sm().getExpansionLoc(name);
    std::pair<FileID, unsigned> at;
    StringRef buffer;
    if (!location_text(begin, buffer, at.second, &at.first))
        return true;
    size_t name_at = unsure;
    unsigned name_offset = 0;
    if (name.isValid() && name.isFileID()) {
        if (kept_offset(name, name_offset)) {
            name_at = name_offset;
        } else {
            std::pair<FileID, unsigned> n = sm().getDecomposedLoc(name);
            if (n.first == at.first)
                name_at = n.second;
        }
    }
    int quick = quick_specifiers_name_type(buffer.data(), buffer.size(), at.second, name_at);
    if (quick >= 0)
        return quick == 1;
    Lexer lex(sm().getLocForStartOfFile(at.first), lang(), buffer.begin(), buffer.begin() + at.second, buffer.end());
    Token t;
    int depth = 0;
    for (int steps = 0; steps < 4096; ++steps) {
        if (lex.LexFromRawLexer(t) && t.is(tok::eof))
            return false;
        if (t.is(tok::eof))
            return false;
        if (depth > 0) {
            if (t.is(tok::l_paren) || t.is(tok::l_square))
                ++depth;
            else if (t.is(tok::r_paren) || t.is(tok::r_square))
                --depth;
            continue;
        }
        if (name.isValid() && t.getLocation() == name)
            return false;
        tok::TokenKind k = raw_kind(t);
        if (is_type_keyword(k))
            return true;
        if (is_specifier_keyword(k))
            continue;
        if (opens_parenthesized_specifier(k)) {
            Token p;
            if (lex.LexFromRawLexer(p) || !p.is(tok::l_paren))
                return false;
            depth = 1;
            continue;
        }
        if (k == tok::l_square) {
            // [[attribute]]
            depth = 1;
            continue;
        }
        if (k == tok::identifier) {
            Token n;
            lex.LexFromRawLexer(n);
            // "T[2] x": brackets written before the declarator's name follow
            // a type name; "a[2], b": an earlier declarator's
            int brackets = 0;
            for (; n.is(tok::l_square) && steps < 4096; ++steps) {
                int open = 0;
                do {
                    if (n.is(tok::l_square))
                        ++open;
                    else if (n.is(tok::r_square))
                        --open;
                    if (lex.LexFromRawLexer(n) && n.is(tok::eof))
                        return false;
                } while (open > 0 && !n.is(tok::eof) && ++steps < 4096);
                ++brackets;
            }
            if (brackets > 0)
                return n.is(tok::raw_identifier) && raw_kind(n) == tok::identifier;
            if (n.isOneOf(tok::comma, tok::semi, tok::equal, tok::colon))
                return false;
            return true;
        }
        return false;
    }
    return true;
}

// The first declarator of a declaration decides for every declarator of it
// (they share the specifiers): the answers by the specifiers' first token.
// Only file locations are kept (a macro's specifiers always answer true), so
// no key meets the map's two reserved ones (the highest encodings).
llvm::DenseMap<unsigned, bool> &specifier_answers()
{
    static unsigned unit = 0;
    // never destroyed: the process exit takes its room back at once
    static llvm::DenseMap<unsigned, bool> &answers = *new llvm::DenseMap<unsigned, bool>;
    if (unit != fe_unit_number()) {
        answers.clear();
        unit = fe_unit_number();
    }
    return answers;
}

// Whether the specifiers the front end read for the declaration name a
// type: the innermost type of the declared type as written (under its
// pointers, arrays, functions, qualifiers and attributes) is the int the
// front end takes for a missing one only when no type specifier, sign or
// width was read for it (directives and macros between the specifiers
// count for nothing: the tokens the parser saw decide). 1 a type named,
// 0 none, -1 not known from the type as written.
int written_type_specifier(const Decl *d)
{
    const TypeSourceInfo *tsi = nullptr;
    if (const auto *dd = dyn_cast<DeclaratorDecl>(d))
        tsi = dd->getTypeSourceInfo();
    else if (const auto *td = dyn_cast<TypedefNameDecl>(d))
        tsi = td->getTypeSourceInfo();
    // a declaration the front end made itself has a type without its source
    if (!tsi || d->isImplicit())
        return -1;
    TypeLoc tl = tsi->getTypeLoc();
    for (int steps = 0; steps < 10000; ++steps) {
        TypeLoc next = tl.getNextTypeLoc();
        if (next.isNull())
            break;
        tl = next;
    }
    // "_Complex" alone (a complex double for the front end) keeps no trace
    // of the missing specifier in its type: left to the text
    if (tl.getAs<ComplexTypeLoc>())
        return -1;
    auto b = tl.getAs<BuiltinTypeLoc>();
    if (!b)
        return 1;
    if (b.getTypePtr()->getKind() != BuiltinType::Int || !b.needsExtraLocalData())
        return 1;
    // the int given to an undeclared parameter of an identifier list
    // stands at the parameter's name
    if (const auto *p = dyn_cast<ParmVarDecl>(d); p && p->getIdentifier() && b.getBuiltinLoc().isValid() &&
                                                   b.getBuiltinLoc() == p->getLocation())
        return 0;
    return b.getWrittenTypeSpec() != TST_unspecified ||
                   b.getWrittenSignSpec() != TypeSpecifierSign::Unspecified ||
                   b.getWrittenWidthSpec() != TypeSpecifierWidth::Unspecified
               ? 1
               : 0;
}

bool decl_has_type_specifier(const Decl *d)
{
    if (int written = written_type_specifier(d); written >= 0)
        return written == 1;
    const auto *dd = dyn_cast<DeclaratorDecl>(d);
    SourceLocation begin = dd ? dd->getOuterLocStart() : d->getBeginLoc();
    // specifiers written by a macro: not read (specifiers_name_type)
    if (begin.isInvalid() || begin.isMacroID())
        return true;
    auto &answers = specifier_answers();
    auto it = answers.find(begin.getRawEncoding());
    if (it != answers.end())
        return it->second;
    SourceLocation name;
    if (const auto *n = dyn_cast<NamedDecl>(d))
        if (n->getIdentifier())
            name = n->getLocation();
    bool has = specifiers_name_type(begin, name);
    answers.try_emplace(begin.getRawEncoding(), has);
    return has;
}

TypeLoc skip_sugar_loc(TypeLoc tl)
{
    for (int steps = 0; !tl.isNull() && steps < 10000; ++steps) {
        if (auto q = tl.getAs<QualifiedTypeLoc>())
            tl = q.getUnqualifiedLoc();
        else if (auto a = tl.getAs<AttributedTypeLoc>())
            tl = a.getModifiedLoc();
        else if (auto m = tl.getAs<MacroQualifiedTypeLoc>())
            tl = m.getInnerLoc();
        else if (auto b = tl.getAs<BTFTagAttributedTypeLoc>())
            tl = b.getWrappedLoc();
        else if (auto c = tl.getAs<CountAttributedTypeLoc>())
            tl = c.getInnerLoc();
        else
            break;
    }
    return tl;
}

// One level of a declarator while the type source is read from the outside
// in: its suffixes come first (in source order), then its pointer operators
// (the last one written first).
struct level {
    llvm::SmallVector<TypeLoc, 2> suffixes;
    llvm::SmallVector<TypeLoc, 2> pointers;   // outermost first
    SourceLocation lparen;                    // the '(' that opens it, for a nested level
};

void describe_parameter(const ParmVarDecl *p, fe_parameter_info &out, int depth);

// The identifiers of an identifier list as written, up to its ')'.
void identifier_list(FunctionTypeLoc f, fe_suffix_info &s)
{
    s.list = fe_suffix_info::identifiers;
    SourceLocation at = f.getLParenLoc();
    for (int steps = 0; steps < 4096; ++steps) {
        std::optional<Token> t = next_token(at);
        if (!t || t->is(tok::eof) || t->is(tok::r_paren))
            break;
        if (t->is(tok::raw_identifier) && raw_kind(*t) == tok::identifier)
            s.identifiers_list.emplace_back(t->getRawIdentifier().str(), fe_position_of(t->getLocation()));
        at = t->getLocation();
    }
}

void describe_list(FunctionTypeLoc f, const FunctionDecl *own, fe_suffix_info &s, int depth)
{
    s.function = true;
    s.open = fe_position_of(f.getLParenLoc());
    s.close = fe_position_of(f.getRParenLoc());
    std::optional<SourceLocation> first = next_token_location(f.getLParenLoc());
    bool empty = first && f.getRParenLoc().isValid() &&
                 sm().getExpansionLoc(*first) == sm().getExpansionLoc(f.getRParenLoc());
    auto proto = f.getAs<FunctionProtoTypeLoc>();
    if (!proto) {
        if (empty) {
            s.list = fe_suffix_info::empty;
            return;
        }
        identifier_list(f, s);
        return;
    }
    // an old-style definition: its type carries the parameters the
    // declarations after the list gave
    if (own && !own->hasWrittenPrototype() && !lang().CPlusPlus && !empty) {
        identifier_list(f, s);
        return;
    }
    const auto *fpt = proto.getTypePtr();
    if (proto.getNumParams() == 0) {
        if (fpt->isVariadic()) {
            s.list = fe_suffix_info::prototype;
            return;   // "..." alone
        }
        s.list = empty ? fe_suffix_info::empty : fe_suffix_info::no_parameters;
        return;
    }
    s.list = fe_suffix_info::prototype;
    s.parameters.reserve(proto.getNumParams());
    for (unsigned i = 0; i < proto.getNumParams(); ++i) {
        const ParmVarDecl *p = proto.getParam(i);
        if (!p)
            continue;
        s.parameters.emplace_back();
        describe_parameter(p, s.parameters.back(), depth + 1);
    }
    if (fpt->isVariadic()) {
        s.ellipsis = true;
        s.after_ellipsis = s.close;
    }
}

// Builds the declarator from a type source: levels[0] is the innermost.
void describe_type_loc(TypeLoc tl, const NamedDecl *named, const FunctionDecl *own, fe_declarator_info &out,
                       int depth)
{
    llvm::SmallVector<level, 2> levels(1);
    TypeLoc base;
    for (int steps = 0; !tl.isNull() && steps < 100000; ++steps) {
        tl = skip_sugar_loc(tl);
        if (tl.isNull())
            break;
        if (auto pa = tl.getAs<ParenTypeLoc>()) {
            levels.back().lparen = pa.getLParenLoc();
            levels.emplace_back();
            tl = pa.getInnerLoc();
        } else if (auto a = tl.getAs<ArrayTypeLoc>()) {
            levels.back().suffixes.push_back(a);
            tl = a.getElementLoc();
        } else if (auto f = tl.getAs<FunctionTypeLoc>()) {
            levels.back().suffixes.push_back(f);
            tl = f.getReturnLoc();
        } else if (auto p = tl.getAs<PointerTypeLoc>()) {
            levels.back().pointers.push_back(p);
            tl = p.getPointeeLoc();
        } else if (auto r = tl.getAs<ReferenceTypeLoc>()) {
            levels.back().pointers.push_back(r);
            tl = r.getPointeeLoc();
        } else if (auto m = tl.getAs<MemberPointerTypeLoc>()) {
            levels.back().pointers.push_back(m);
            tl = m.getPointeeLoc();
        } else if (auto b = tl.getAs<BlockPointerTypeLoc>()) {
            levels.back().pointers.push_back(b);
            tl = b.getPointeeLoc();
        } else {
            base = tl;
            break;
        }
    }
    // levels were collected innermost first; the lparen recorded on a level
    // is the one that opens it (met just after its contents)
    bool has_name = named && named->getIdentifier() && named->getLocation().isValid();
    std::string name = has_name ? named->getName().str() : std::string();
    source_position name_pos = has_name ? fe_position_of(named->getLocation()) : source_position();
    fe_declarator_info *cur = &out;
    for (size_t i = levels.size(); i-- > 0;) {
        const level &lv = levels[i];
        fe_declarator_info &d = *cur;
        d.name = name;
        d.has_name = has_name && i == 0;
        d.name_pos = name_pos;
        d.nested_level = i + 1 < levels.size();
        d.pointers.reserve(lv.pointers.size());
        for (auto it = lv.pointers.rbegin(); it != lv.pointers.rend(); ++it) {
            fe_pointer_op op;
            if (auto p = it->getAs<PointerTypeLoc>()) {
                op.pos = fe_position_of(p.getStarLoc());
            } else if (auto r = it->getAs<ReferenceTypeLoc>()) {
                op.kind = fe_ptr_reference;
                op.pos = fe_position_of(r.getSigilLoc());
            } else if (auto m = it->getAs<MemberPointerTypeLoc>()) {
                op.kind = fe_ptr_member;
                op.pos = fe_position_of(m.getStarLoc());
            } else if (auto b = it->getAs<BlockPointerTypeLoc>()) {
                op.kind = fe_ptr_block;
                op.pos = fe_position_of(b.getCaretLoc());
            }
            d.pointers.push_back(op);
        }
        if (!d.nested_level) {
            if (!lv.pointers.empty())
                d.pointer_type = type_handle(lv.pointers.front().getType());
            else if (!base.isNull())
                d.pointer_type = type_handle(base.getType());
        }
        if (!d.pointers.empty())
            d.first = d.pointers.front().pos;
        else if (i > 0)
            d.first = fe_position_of(levels[i - 1].lparen);
        else if (d.has_name)
            d.first = name_pos;
        d.has_tokens = !d.pointers.empty() || i > 0 || d.has_name || !lv.suffixes.empty();
        d.suffixes.reserve(lv.suffixes.size());
        for (const TypeLoc &s : lv.suffixes) {
            d.suffixes.emplace_back();
            fe_suffix_info &si = d.suffixes.back();
            if (auto a = s.getAs<ArrayTypeLoc>()) {
                si.open = fe_position_of(a.getLBracketLoc());
                si.close = fe_position_of(a.getRBracketLoc());
            } else if (auto f = s.getAs<FunctionTypeLoc>()) {
                if (depth < max_depth)
                    describe_list(f, i == 0 ? own : nullptr, si, depth);
                else
                    si.function = true;
            }
        }
        if (i > 0) {
            d.nested = std::make_unique<fe_declarator_info>();
            cur = d.nested.get();
        }
    }
}

void describe_parameter(const ParmVarDecl *p, fe_parameter_info &out, int depth)
{
    out.decl = handle(p);
    if (p->getIdentifier()) {
        out.name = p->getName().str();
        out.name_pos = fe_position_of(p->getLocation());
    }
    out.has_type_specifier = decl_has_type_specifier(p);
    out.declarator = std::make_unique<fe_declarator_info>();
    if (const TypeSourceInfo *tsi = p->getTypeSourceInfo())
        describe_type_loc(tsi->getTypeLoc(), p, nullptr, *out.declarator, depth);
    out.has_declarator = out.declarator->has_tokens;
    // the token after the declarator: after its last own token, else after
    // the parameter's last token (its specifiers)
    SourceLocation last;
    if (p->getIdentifier())
        last = p->getLocation();
    if (const TypeSourceInfo *tsi = p->getTypeSourceInfo()) {
        SourceLocation e = tsi->getTypeLoc().getEndLoc();
        if (e.isValid() && before(last, e))
            last = e;
    }
    if (out.has_type_specifier && last.isValid()) {
        out.after = position_after(last);
        return;
    }
    SourceRange range = p->getSourceRange();
    if (last.isInvalid())
        last = range.getEnd();
    out.after = position_after(last);
    if (!out.has_type_specifier)
        out.diagnostic_positions = {fe_position_of(p->getLocation()), fe_position_of(range.getBegin()),
                                    fe_position_of(range.getEnd()), position_after(range.getEnd()), out.after};
}

const VarDecl *var(const fe_decl_t *d) { return dyn_cast_or_null<VarDecl>(decl(d)); }
const FunctionDecl *fn(const fe_decl_t *d) { return dyn_cast_or_null<FunctionDecl>(decl(d)); }

QualType skip_non_typedef_sugar(QualType q)
{
    for (int steps = 0; !q.isNull() && steps < 10000; ++steps) {
        const Type *t = q.getTypePtr();
        if (const auto *e = dyn_cast<ElaboratedType>(t)) {
            q = QualType(e->getNamedType().getTypePtr(), q.getLocalFastQualifiers() | e->getNamedType().getLocalFastQualifiers());
        } else if (const auto *p = dyn_cast<ParenType>(t)) {
            q = QualType(p->getInnerType().getTypePtr(), q.getLocalFastQualifiers() | p->getInnerType().getLocalFastQualifiers());
        } else if (const auto *a = dyn_cast<AttributedType>(t)) {
            q = QualType(a->getModifiedType().getTypePtr(), q.getLocalFastQualifiers() | a->getModifiedType().getLocalFastQualifiers());
        } else if (const auto *m = dyn_cast<MacroQualifiedType>(t)) {
            q = QualType(m->getUnderlyingType().getTypePtr(), q.getLocalFastQualifiers() | m->getUnderlyingType().getLocalFastQualifiers());
        } else if (const auto *d = dyn_cast<DecayedType>(t)) {
            q = QualType(d->getOriginalType().getTypePtr(), q.getLocalFastQualifiers());
        } else {
            break;
        }
    }
    return q;
}

const FunctionTypeLoc own_function_loc(const FunctionDecl *f)
{
    if (!f || !f->getTypeSourceInfo())
        return FunctionTypeLoc();
    TypeLoc tl = f->getTypeSourceInfo()->getTypeLoc();
    for (int steps = 0; !tl.isNull() && steps < 10000; ++steps) {
        tl = skip_sugar_loc(tl);
        if (auto pa = tl.getAs<ParenTypeLoc>())
            tl = pa.getInnerLoc();
        else
            break;
    }
    return tl.getAs<FunctionTypeLoc>();
}

const FunctionProtoType *written_proto(const FunctionDecl *f)
{
    if (!f)
        return nullptr;
    QualType t = f->getTypeSourceInfo() ? f->getTypeSourceInfo()->getType() : f->getType();
    return t.isNull() ? nullptr : t->getAs<FunctionProtoType>();
}

// The list's opening brace is written in the source (a list the front end
// made for values whose braces were left out starts at its first value).
bool written_brace(SourceLocation loc)
{
    if (loc.isInvalid())
        return false;
    bool invalid = false;
    const char *c = sm().getCharacterData(sm().getSpellingLoc(loc), &invalid);
    return !invalid && c && *c == '{';
}

// The '=' of the innermost designation (of the initializer's lists as
// written) whose range holds loc: a list Clang made for a designator
// such as "[1].s[1][0].i1 = 3" starts there. Invalid when none holds it.
SourceLocation designation_equal_at(const InitListExpr *top, SourceLocation loc)
{
    SourceLocation found, found_begin;
    if (!top || loc.isInvalid())
        return found;
    std::vector<const InitListExpr *> work{top->isSemanticForm() && top->getSyntacticForm() ? top->getSyntacticForm()
                                                                                              : top};
    for (size_t steps = 0; !work.empty() && steps < 10000000; ++steps) {
        const InitListExpr *list = work.back();
        work.pop_back();
        for (const Expr *e : list->inits()) {
            const auto *d = dyn_cast_or_null<DesignatedInitExpr>(e);
            const Expr *value = d ? d->getInit() : e;
            if (d && d->getEqualOrColonLoc().isValid() && !before(loc, d->getBeginLoc()) &&
                !before(d->getEndLoc(), loc) && (found.isInvalid() || before(found_begin, d->getBeginLoc()))) {
                found = d->getEqualOrColonLoc();
                found_begin = d->getBeginLoc();
            }
            if (const auto *sub = dyn_cast_or_null<InitListExpr>(value))
                work.push_back(sub->isSemanticForm() && sub->getSyntacticForm() ? sub->getSyntacticForm() : sub);
        }
    }
    return found;
}

} // namespace

bool fe_declarator_describe(const fe_decl_t *h, fe_declarator_info &out)
{
    const Decl *d = decl(h);
    if (!d || d->isImplicit() || !fe_st || !fe_st->ci)
        return false;
    const TypeSourceInfo *tsi = nullptr;
    if (const auto *dd = dyn_cast<DeclaratorDecl>(d))
        tsi = dd->getTypeSourceInfo();
    else if (const auto *td = dyn_cast<TypedefNameDecl>(d))
        tsi = td->getTypeSourceInfo();
    if (!tsi)
        return false;
    const auto *named = cast<NamedDecl>(d);
    if (named->getLocation().isMacroID() && d->getBeginLoc().isMacroID())
        return false;
    describe_type_loc(tsi->getTypeLoc(), named, dyn_cast<FunctionDecl>(d), out, 0);
    return true;
}

bool fe_type_is_object_pointer(const fe_type_t *h)
{
    if (!h)
        return false;
    QualType q = qt(h);
    return !q.isNull() && q->isPointerType();
}

bool fe_decl_is_special_member(const fe_decl_t *h)
{
    const Decl *d = decl(h);
    return isa_and_nonnull<CXXConstructorDecl>(d) || isa_and_nonnull<CXXDestructorDecl>(d) ||
           isa_and_nonnull<CXXConversionDecl>(d) || isa_and_nonnull<CXXDeductionGuideDecl>(d);
}

bool fe_decl_specifiers_have_type(const fe_decl_t *h)
{
    const Decl *d = decl(h);
    if (!d || !fe_st || !fe_st->ci)
        return true;
    return decl_has_type_specifier(d);
}

int fe_decl_linkage(const fe_decl_t *h)
{
    const auto *n = dyn_cast_or_null<NamedDecl>(decl(h));
    if (!n)
        return 0;
    switch (n->getFormalLinkage()) {
    case Linkage::Internal:
    case Linkage::UniqueExternal:
        return 1;
    case Linkage::External:
    case Linkage::Module:
        return 2;
    default:
        return 0;
    }
}

int fe_decl_written_storage_class(const fe_decl_t *h)
{
    const Decl *d = decl(h);
    StorageClass sc = SC_None;
    if (const auto *v = dyn_cast_or_null<VarDecl>(d))
        sc = v->getStorageClass();
    else if (const auto *f = dyn_cast_or_null<FunctionDecl>(d))
        sc = f->getStorageClass();
    else if (isa_and_nonnull<TypedefNameDecl>(d))
        return 4;
    switch (sc) {
    case SC_Extern: case SC_PrivateExtern: return 1;
    case SC_Static: return 2;
    case SC_Auto: return 3;
    case SC_Register: return 5;
    default: return 0;
    }
}

const fe_decl_t *fe_decl_earlier(const fe_decl_t *h)
{
    const Decl *d = decl(h);
    if (const auto *v = dyn_cast_or_null<VarDecl>(d))
        return handle(v->getPreviousDecl());
    if (const auto *f = dyn_cast_or_null<FunctionDecl>(d)) {
        if (const FunctionDecl *p = f->getPreviousDecl())
            return handle(p);
        // a redeclaration the front end rejected is not linked to the
        // earlier one: that is the function of the name declared before it
        if (!f->isInvalidDecl() || !f->getDeclName() || !f->getDeclContext())
            return nullptr;
        const FunctionDecl *found = nullptr;
        for (const NamedDecl *n : f->getDeclContext()->getRedeclContext()->lookup(f->getDeclName())) {
            const auto *g = dyn_cast<FunctionDecl>(n);
            if (g && g != f && !g->isInvalidDecl() && before(g->getLocation(), f->getLocation()))
                found = g->getMostRecentDecl() != f ? g->getMostRecentDecl() : g;
        }
        // a C function declared in a block (also implicitly, by a call) is
        // found among the block-scope external names
        ASTContext *ctx = fe_ast_context();
        if (!found && ctx && !ctx->getLangOpts().CPlusPlus)
            for (const NamedDecl *n : ctx->getExternCContextDecl()->lookup(f->getDeclName())) {
                const auto *g = dyn_cast<FunctionDecl>(n);
                if (g && g != f && !g->isInvalidDecl() && before(g->getLocation(), f->getLocation()))
                    found = g;
            }
        return handle(found);
    }
    return nullptr;
}

bool fe_decl_is_implicit_declaration(const fe_decl_t *h)
{
    const Decl *d = decl(h);
    return d && d->isImplicit();
}

bool fe_object_is_definition(const fe_decl_t *h)
{
    const VarDecl *v = var(h);
    if (!v)
        return fe_decl_is_definition(h);
    VarDecl::DefinitionKind k = v->isThisDeclarationADefinition();
    if (k == VarDecl::DeclarationOnly)
        return false;
    if (k == VarDecl::TentativeDefinition) {
        int steps = 0;
        for (const VarDecl *p = v->getPreviousDecl(); p && steps < 100000; p = p->getPreviousDecl(), ++steps)
            if (p->isThisDeclarationADefinition() == VarDecl::Definition)
                return false;
    }
    return true;
}

bool fe_object_has_own_initializer(const fe_decl_t *h)
{
    const VarDecl *v = var(h);
    if (!v || !v->getInit())
        return false;
    if (const auto *c = dyn_cast<CXXConstructExpr>(v->getInit()->IgnoreImplicit()))
        if (c->getParenOrBraceRange().isInvalid() && v->getInitStyle() == VarDecl::CallInit)
            return false;
    return true;
}

bool fe_object_initializer_dropped(const fe_decl_t *h)
{
    const VarDecl *v = var(h);
    if (!v || v->getInit() || isa<ParmVarDecl>(v))
        return false;
    // the declarator's last token is followed by "=": an initializer was
    // written and Clang dropped it for its error
    std::optional<SourceLocation> t = next_token_location(v->getEndLoc());
    if (!t)
        return false;
    bool invalid = false;
    const char *c = sm().getCharacterData(sm().getSpellingLoc(*t), &invalid);
    return !invalid && c && c[0] == '=' && c[1] != '=';
}

bool fe_object_written_unknown_size_array(const fe_decl_t *h)
{
    const VarDecl *v = var(h);
    if (!v)
        return false;
    QualType t = v->getTypeSourceInfo() ? v->getTypeSourceInfo()->getType() : v->getType();
    return !t.isNull() && t->isIncompleteArrayType();
}

bool fe_decl_in_included_file(const fe_decl_t *h)
{
    const Decl *d = decl(h);
    if (!d)
        return false;
    fe_line_info li;
    if (!fe_map_sequence(fe_position_of(d->getLocation()).sequence, &li) || !li.file)
        return false;
    return !li.file->primary;
}

bool fe_object_type_incomplete(const fe_decl_t *h)
{
    const VarDecl *v = var(h);
    return v && !v->getType().isNull() && v->getType()->isIncompleteType();
}

bool fe_decl_type_is_array(const fe_decl_t *h)
{
    const auto *v = dyn_cast_or_null<ValueDecl>(decl(h));
    return v && !v->getType().isNull() && v->getType()->isArrayType();
}

bool fe_decl_type_is_function(const fe_decl_t *h)
{
    const auto *v = dyn_cast_or_null<ValueDecl>(decl(h));
    return v && !v->getType().isNull() && v->getType()->isFunctionType();
}

bool fe_decl_in_block(const fe_decl_t *h)
{
    const Decl *d = decl(h);
    return d && d->getLexicalDeclContext() && d->getLexicalDeclContext()->isFunctionOrMethod();
}

bool fe_decl_is_inline(const fe_decl_t *h)
{
    const FunctionDecl *f = fn(h);
    return f && f->isInlineSpecified();
}

bool fe_decl_invalid(const fe_decl_t *h)
{
    const Decl *d = decl(h);
    return d && d->isInvalidDecl();
}

bool fe_routine_has_own_list(const fe_decl_t *h)
{
    return !own_function_loc(fn(h)).isNull();
}

std::vector<std::string> fe_routine_parameter_names(const fe_decl_t *h)
{
    std::vector<std::string> out;
    FunctionTypeLoc f = own_function_loc(fn(h));
    if (f.isNull())
        return out;
    for (unsigned i = 0; i < f.getNumParams(); ++i) {
        const ParmVarDecl *p = f.getParam(i);
        out.push_back(p && p->getIdentifier() ? p->getName().str() : std::string());
    }
    return out;
}

const fe_type_t *fe_routine_written_return_type(const fe_decl_t *h)
{
    const FunctionDecl *f = fn(h);
    if (!f)
        return nullptr;
    QualType t = f->getTypeSourceInfo() ? f->getTypeSourceInfo()->getType() : f->getType();
    const FunctionType *ft = t.isNull() ? nullptr : t->getAs<FunctionType>();
    return ft ? type_handle(ft->getReturnType()) : nullptr;
}

std::vector<const fe_type_t *> fe_routine_parameter_types(const fe_decl_t *h)
{
    std::vector<const fe_type_t *> out;
    if (const FunctionProtoType *p = written_proto(fn(h)))
        for (QualType q : p->getParamTypes())
            // a parameter's own qualifiers are not part of the function's
            // type (a "char *restrict" parameter is a "char *" of the type)
            out.push_back(type_handle(q.getUnqualifiedType()));
    return out;
}

bool fe_routine_has_parameters(const fe_decl_t *h)
{
    const FunctionProtoType *p = written_proto(fn(h));
    return p && p->getNumParams() > 0;
}

namespace {

enum class level_step { stepped, mismatch, none };

// One level of a derived type, pointer, reference or array: both sides step
// to the level below, a mismatch when the other side has no such level.
// With array sizes, only arrays of one known size or both of unknown size
// match.
level_step step_level(QualType &a, QualType &b, bool array_sizes)
{
    const Type *ta = a.getTypePtr(), *tb = b.getTypePtr();
    if (const auto *pa = dyn_cast<PointerType>(ta)) {
        const auto *pb = dyn_cast<PointerType>(tb);
        if (!pb)
            return level_step::mismatch;
        a = pa->getPointeeType();
        b = pb->getPointeeType();
        return level_step::stepped;
    }
    if (const auto *ra = dyn_cast<ReferenceType>(ta)) {
        const auto *rb = dyn_cast<ReferenceType>(tb);
        if (!rb || ra->getTypeClass() != rb->getTypeClass())
            return level_step::mismatch;
        a = ra->getPointeeTypeAsWritten();
        b = rb->getPointeeTypeAsWritten();
        return level_step::stepped;
    }
    const ArrayType *aa = nullptr, *ab = nullptr;
    if (!array_sizes) {
        aa = dyn_cast<ArrayType>(ta);
        ab = dyn_cast<ArrayType>(tb);
    } else if (const auto *ca = dyn_cast<ConstantArrayType>(ta)) {
        const auto *cb = dyn_cast<ConstantArrayType>(tb);
        if (cb && ca->getSize() != cb->getSize())
            return level_step::mismatch;
        aa = ca;
        ab = cb;
    } else if (isa<IncompleteArrayType>(ta)) {
        aa = cast<ArrayType>(ta);
        ab = dyn_cast<IncompleteArrayType>(tb);
    } else if (isa<VariableArrayType>(ta)) {
        // a variable length has no value to compare: two such arrays are
        // compared by their elements
        aa = cast<ArrayType>(ta);
        ab = dyn_cast<VariableArrayType>(tb);
    }
    if (!aa)
        return level_step::none;
    if (!ab)
        return level_step::mismatch;
    a = aa->getElementType();
    b = ab->getElementType();
    return level_step::stepped;
}

} // namespace

bool fe_types_same_as_written(const fe_type_t *ha, const fe_type_t *hb)
{
    if (!ha || !hb)
        return false;
    // a typedef name declared again (C11, C++) stays one typedef entity:
    // its uses are compared by the first declaration
    QualType a = qt(ha), b = qt(hb);
    for (int steps = 0; steps < 10000; ++steps) {
        a = skip_non_typedef_sugar(a);
        b = skip_non_typedef_sugar(b);
        if (a.isNull() || b.isNull())
            return false;
        if (a == b)
            return true;
        if (a.getLocalCVRQualifiers() != b.getLocalCVRQualifiers())
            return false;
        if (const auto *da = dyn_cast<TypedefType>(a.getTypePtr())) {
            const auto *db = dyn_cast<TypedefType>(b.getTypePtr());
            return db && da->getDecl()->getCanonicalDecl() == db->getDecl()->getCanonicalDecl();
        }
        if (step_level(a, b, true) != level_step::stepped)
            return false;
    }
    return false;
}

bool fe_types_alike(const fe_type_t *ha, const fe_type_t *hb)
{
    if (!ha || !hb)
        return false;
    QualType a = qt(ha), b = qt(hb);
    for (int steps = 0; steps < 10000; ++steps) {
        a = skip_non_typedef_sugar(a);
        b = skip_non_typedef_sugar(b);
        if (a.isNull() || b.isNull())
            return false;
        if (a == b)
            return true;
        const Type *ta = a.getTypePtr(), *tb = b.getTypePtr();
        const auto *da = dyn_cast<TypedefType>(ta), *db = dyn_cast<TypedefType>(tb);
        if (da || db) {
            if (!da || !db || a.getLocalCVRQualifiers() != b.getLocalCVRQualifiers())
                return false;
            a = da->getDecl()->getUnderlyingType();
            b = db->getDecl()->getUnderlyingType();
            continue;
        }
        switch (step_level(a, b, false)) {
        case level_step::stepped: continue;
        case level_step::mismatch: return false;
        case level_step::none: break;
        }
        if (ta->isArithmeticType() && tb->isArithmeticType()) {
            const auto *ba = dyn_cast<BuiltinType>(ta->getCanonicalTypeInternal().getTypePtr());
            const auto *bb = dyn_cast<BuiltinType>(tb->getCanonicalTypeInternal().getTypePtr());
            return ba && bb && ba->getKind() == bb->getKind();
        }
        return false;
    }
    return false;
}

const fe_decl_t *fe_typedef_earlier(const fe_decl_t *h)
{
    const auto *t = dyn_cast_or_null<TypedefNameDecl>(decl(h));
    if (!t || t->isInvalidDecl())
        return nullptr;
    const TypedefNameDecl *p = t->getPreviousDecl();
    if (!p || p->isImplicit() || p->getLexicalDeclContext() != t->getLexicalDeclContext())
        return nullptr;
    return handle(p);
}

bool fe_type_is_class_keyword(const fe_type_t *h)
{
    if (!h)
        return false;
    const auto *r = qt(h)->getAsRecordDecl();
    return r && r->isClass();
}

bool fe_decl_is_block_function_declaration(const fe_decl_t *h)
{
    const FunctionDecl *f = fn(h);
    return f && !f->doesThisDeclarationHaveABody() && f->getLexicalDeclContext() &&
           f->getLexicalDeclContext()->isFunctionOrMethod() && !f->isImplicit();
}

void fe_initializer_arrays(const fe_decl_t *h, const fe_expr_t *init, std::vector<fe_array_init_info> &out)
{
    const auto *top = dyn_cast_or_null<InitListExpr>(reinterpret_cast<const Expr *>(init));
    if (!top)
        return;
    bool top_fixed = true;
    if (const auto *v = dyn_cast_or_null<ValueDecl>(decl(h))) {
        QualType declared = v->getType();
        if (const auto *dd = dyn_cast<DeclaratorDecl>(v))
            if (dd->getTypeSourceInfo())
                declared = dd->getTypeSourceInfo()->getType();
        if (!declared.isNull() && !declared->isConstantArrayType())
            top_fixed = false;
    }
    bool error = decl(h) && decl(h)->isInvalidDecl();
    std::vector<std::pair<const InitListExpr *, bool>> work{{top, true}};
    for (size_t steps = 0; !work.empty() && steps < 10000000; ++steps) {
        auto [list, is_top] = work.back();
        work.pop_back();
        if (list->getType().isNull())
            continue;
        if (const auto *ca = dyn_cast_or_null<ConstantArrayType>(list->getType()->getAsArrayTypeUnsafe())) {
            if (!(list->getNumInits() == 1 && list->isStringLiteralInit())) {
                fe_array_init_info a;
                a.elements = is_top && !top_fixed ? -1 : (long long)ca->getSize().getLimitedValue(1ull << 62);
                a.reached = list->getNumInits();
                a.braces_elided = !is_top && !written_brace(list->getLBraceLoc());
                a.error = error || list->containsErrors();
                SourceLocation first = list->getNumInits() > 0 && list->getInit(0) ? list->getInit(0)->getBeginLoc()
                                                                                   : list->getBeginLoc();
                // a first element no value sets (a designator skipped it):
                // the '=' of the designation that reached into the list
                if (a.braces_elided && first.isInvalid())
                    first = designation_equal_at(top, list->getBeginLoc());
                a.at = fe_position_of(a.braces_elided || list->getLBraceLoc().isInvalid() ? first
                                                                                         : list->getLBraceLoc());
                out.push_back(a);
            }
        }
        for (unsigned i = list->getNumInits(); i-- > 0;) {
            const Expr *e = list->getInit(i);
            if (const auto *sub = dyn_cast_or_null<InitListExpr>(e))
                if (sub->getBeginLoc().isValid() && sub != list->getArrayFiller())
                    work.push_back({sub, false});
        }
    }
}

bool fe_initializer_is_braced(const fe_decl_t *h)
{
    const VarDecl *v = var(h);
    if (!v || !v->getInit())
        return false;
    if (v->getInitStyle() == VarDecl::ListInit)
        return true;
    const Expr *e = v->getInit()->IgnoreImplicit();
    if (isa<InitListExpr>(e))
        return true;
    // a braced list Clang could not take (a member of an unknown type) is
    // kept inside its recovery node: braced all the same
    if (const auto *r = dyn_cast<RecoveryExpr>(e)) {
        auto subs = r->subExpressions();
        return !subs.empty() && subs.front() && isa<InitListExpr>(subs.front()->IgnoreImplicit()) &&
               subs.front()->getBeginLoc() == r->getBeginLoc();
    }
    if (const auto *c = dyn_cast<CXXConstructExpr>(e))
        return c->isListInitialization();
    return false;
}

source_position fe_initializer_equal_position(const fe_decl_t *h)
{
    const VarDecl *v = var(h);
    if (!v || !v->getInit() || v->getInitStyle() != VarDecl::CInit)
        return source_position();
    SourceLocation last = v->getLocation();
    if (const TypeSourceInfo *tsi = v->getTypeSourceInfo()) {
        SourceLocation e = tsi->getTypeLoc().getEndLoc();
        if (e.isValid() && before(last, e))
            last = e;
    }
    std::optional<Token> t = next_token(last);
    if (!t || !t->is(tok::equal))
        return fe_position_of(v->getInit()->getBeginLoc());
    return fe_position_of(t->getLocation());
}

bool fe_decl_type_is_union(const fe_decl_t *h)
{
    const auto *v = dyn_cast_or_null<ValueDecl>(decl(h));
    return v && !v->getType().isNull() && v->getType()->isUnionType();
}

// --- type names -------------------------------------------------------------------------

namespace {

const TypeSourceInfo *type_name_source(const Expr *e)
{
    if (const auto *c = dyn_cast<CStyleCastExpr>(e))
        return c->getTypeInfoAsWritten();
    if (const auto *c = dyn_cast<CompoundLiteralExpr>(e))
        return c->getTypeSourceInfo();
    if (const auto *u = dyn_cast<UnaryExprOrTypeTraitExpr>(e))
        return u->isArgumentType() ? u->getArgumentTypeInfo() : nullptr;
    if (const auto *v = dyn_cast<VAArgExpr>(e))
        return v->getWrittenTypeInfo();
    // C++: named and functional casts, the type of a new-expression
    if (const auto *c = dyn_cast<ExplicitCastExpr>(e))
        return c->getTypeInfoAsWritten();
    if (const auto *n = dyn_cast<CXXNewExpr>(e))
        return n->getAllocatedTypeSourceInfo();
    return nullptr;
}

// The token after each pointer operator and after each array suffix's ']'
// of every level: a type name keeps no end position, so its checks stand at
// the token the parser looks at.
void type_name_positions(fe_declarator_info &top, const TypeLoc &tl)
{
    // the ']' and pointer locations, read again from the type source
    std::unordered_map<uint64_t, SourceLocation> after;   // (sequence, column) of a token -> its own location
    for (TypeLoc t = tl; !t.isNull(); t = t.getNextTypeLoc()) {
        SourceLocation at;
        if (auto p = t.getAs<PointerTypeLoc>())
            at = p.getStarLoc();
        else if (auto r = t.getAs<ReferenceTypeLoc>())
            at = r.getSigilLoc();
        else if (auto m = t.getAs<MemberPointerTypeLoc>())
            at = m.getStarLoc();
        else if (auto b = t.getAs<BlockPointerTypeLoc>())
            at = b.getCaretLoc();
        else if (auto a = t.getAs<ArrayTypeLoc>())
            at = a.getRBracketLoc();
        if (at.isValid()) {
            source_position p = fe_position_of(at);
            after.emplace((uint64_t(p.sequence) << 16) | p.column, at);
        }
        if (after.size() > 100000)
            break;
    }
    auto next_of = [&](const source_position &p) {
        auto it = after.find((uint64_t(p.sequence) << 16) | p.column);
        return it == after.end() ? source_position() : position_after(it->second);
    };
    fe_declarator_info *d = &top;
    for (int steps = 0; d && steps < 100000; ++steps) {
        d->type_name = true;
        for (fe_pointer_op &op : d->pointers)
            op.after = next_of(op.pos);
        for (fe_suffix_info &s : d->suffixes)
            if (!s.function)
                s.after_close = next_of(s.close);
        d = d->nested.get();
    }
}

} // namespace

bool fe_type_name_describe(const fe_expr_t *h, fe_declarator_info &out)
{
    const auto *e = reinterpret_cast<const Expr *>(h);
    if (!e || !fe_st || !fe_st->ci)
        return false;
    const TypeSourceInfo *tsi = type_name_source(e);
    if (!tsi)
        return false;
    TypeLoc tl = tsi->getTypeLoc();
    describe_type_loc(tl, nullptr, nullptr, out, 0);
    if (!out.has_tokens)
        return true;
    type_name_positions(out, tl);
    return true;
}

bool fe_routine_is_predeclared_builtin(const fe_decl_t *h)
{
    const FunctionDecl *f = fn(h);
    return f && f->isImplicit() && f->getBuiltinID() != 0;
}

bool fe_decl_declared_in_class(const fe_decl_t *h)
{
    const Decl *d = decl(h);
    return d && d->getLexicalDeclContext() && d->getLexicalDeclContext()->isRecord();
}
