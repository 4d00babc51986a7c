// Type kinds, scopes, declarations and statements of the analysed unit, seen
// through the front end's vocabulary.
#include "fe_internal.h"
#include "fe_unit_table.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/AST/DeclCXX.h>
#include <clang/AST/DeclTemplate.h>
#include <clang/AST/Stmt.h>
#include <clang/AST/StmtCXX.h>
#include <clang/AST/Type.h>

#include <unordered_map>
#include <vector>

using namespace clang;

namespace {

// Handles are Clang's own pointers under another type, so nothing is allocated or freed. A type
// handle is the opaque value of a QualType and carries the qualifier bits: const int and int have
// different handles.
QualType qt(fe_type t) { return QualType::getFromOpaquePtr(const_cast<fe_type_t *>(t)); }
// A QualType without a type becomes nullptr, which is what the null tests at the head of the fe_
// functions rely on.
fe_type handle(QualType q) { return q.isNull() ? nullptr : reinterpret_cast<fe_type>(q.getAsOpaquePtr()); }
const Decl *decl(fe_decl d) { return reinterpret_cast<const Decl *>(d); }
fe_decl handle(const Decl *d) { return reinterpret_cast<fe_decl>(d); }
const Stmt *stmt(fe_stmt s) { return reinterpret_cast<const Stmt *>(s); }
fe_stmt handle(const Stmt *s) { return reinterpret_cast<fe_stmt>(s); }

// Steps over the sugar that has no counterpart in the front end's kinds
// (elaborated names, parentheses, attributes, typeof, ...), stopping at a
// typedef, which is a kind of its own.
QualType plain_uncached(QualType q, ASTContext *ctx)
{
    while (!q.isNull()) {
        const Type *t = q.getTypePtr();
        // Without a context no step can be taken, so the type comes back with its sugar still on.
        if (isa<TypedefType>(t) || !ctx)
            break;
        // the kinds that are never sugar desugar to themselves: no step
        switch (t->getTypeClass()) {
        case Type::Builtin:
        case Type::Pointer:
        case Type::Record:
        case Type::Enum:
        case Type::ConstantArray:
        case Type::IncompleteArray:
        case Type::FunctionProto:
        case Type::FunctionNoProto:
            return q;
        default:
            break;
        }
        // One layer at a time, so that a typedef below other sugar is still met by the test above;
        // desugaring to the canonical type would jump past it. Qualifiers on the outer layer are
        // carried over to the next.
        QualType next = q.getSingleStepDesugaredType(*ctx);
        if (next == q)
            break;
        q = next;
    }
    return q;
}

// Expects a type that is not null and has been through plain_uncached. The tests look at the
// outermost node only, so sugar left in place ends as tk_error.
fe_type_kind kind_of_plain(QualType q)
{
    const Type *ty = q.getTypePtr();
    if (isa<TypedefType>(ty))
        return tk_typeref;
    if (const auto *b = dyn_cast<BuiltinType>(ty)) {
        if (b->getKind() == BuiltinType::Void)
            return tk_void;
        // bool and the character types count as integers here too; fe_integer_kind tells them
        // apart.
        if (b->isInteger())
            return tk_integer;
        if (b->isFloatingPoint())
            return tk_float;
        return tk_error;
    }
    // An enumeration has no kind of its own; fe_is_enum_type separates it from the integers.
    if (isa<EnumType>(ty))
        return tk_integer;
    if (isa<ComplexType>(ty))
        return tk_complex;
    // References and block pointers share the kind of pointers, and fe_pointed_to follows the same
    // three.
    if (isa<PointerType>(ty) || isa<ReferenceType>(ty) || isa<BlockPointerType>(ty))
        return tk_pointer;
    if (isa<FunctionType>(ty))
        return tk_routine;
    if (isa<ArrayType>(ty))
        return tk_array;
    if (const auto *r = dyn_cast<RecordType>(ty)) {
        const RecordDecl *rd = r->getDecl();
        if (rd->isUnion())
            return tk_union;
        // The keyword of the declaration decides: what is neither a union nor declared with
        // "class" is reported as a struct.
        if (rd->isClass())
            return tk_class;
        return tk_struct;
    }
    if (isa<MemberPointerType>(ty))
        return tk_ptr_to_member;
    if (isa<TemplateTypeParmType>(ty))
        return tk_template_param;
    return tk_error;
}

// The checks ask the same few types the same questions millions of times:
// the answers that depend on the type alone (its sugar stepped over, its
// kind, its typedefs looked through) are kept in a direct-mapped table
// keyed by the type's handle. Types belong to one unit's AST context, so
// the table is emptied when the unit changes; without a context nothing
// is kept.
struct type_facts {
    // The opaque QualType, qualifiers included. Null marks an unused slot and matches no lookup,
    // because callers turn a null type away before they reach the table.
    const void *key = nullptr;
    const void *plain = nullptr;     // plain(key)
    const void *skipped = nullptr;   // fe_skip_typerefs(key)
    fe_type_kind kind = tk_error;    // fe_kind_of(key)
    // The size is not computed with the other facts but on the first fe_type_size, since many
    // types are never asked for it.
    bool size_known = false;         // fe_type_size(key) asked
    long long size = 0;
};

// One table for each thread. A reference into it holds only until another type takes the same
// slot, so read the fact wanted before asking about a second type.
thread_local fe_unit_table<type_facts, 10> facts_table;

// What a typedef names with every typedef looked through depends on its
// declaration alone (each step starts again from the underlying type): it
// is kept by declaration for the unit, so that a chain of n typedefs,
// each asked in turn, costs n steps in all and not n * n.
struct typedef_skips {
    // The unit the map was filled for. Its keys are addresses of declarations, which mean nothing
    // once that unit's AST is gone.
    unsigned unit = 0;
    std::unordered_map<const TypedefNameDecl *, const void *> skipped;
    std::vector<const TypedefNameDecl *> walked;   // the walk's typedefs not yet kept
};
thread_local typedef_skips skips;

// Expects s with its sugar already stepped over, since only a typedef at the very top is seen.
// With typedef int A; typedef A B; typedef B C; a first call for C walks C, B and A, reaches int
// and keeps int for all three; a later call for B is answered by one lookup. Qualifiers written on
// the use of a typedef are not carried to the result: const A gives int.
QualType skip_typedefs(QualType s, ASTContext *ctx)
{
    if (skips.unit != fe_unit_number()) {
        skips.skipped.clear();
        skips.unit = fe_unit_number();
    }
    skips.walked.clear();
    while (!s.isNull()) {
        const auto *td = dyn_cast<TypedefType>(s.getTypePtr());
        if (!td)
            break;
        const TypedefNameDecl *d = td->getDecl();
        // A kept answer is already the end of its chain, so the walk stops here, and the typedefs
        // walked so far get the same answer below.
        if (auto kept = skips.skipped.find(d); kept != skips.skipped.end()) {
            s = QualType::getFromOpaquePtr(kept->second);
            break;
        }
        skips.walked.push_back(d);
        s = plain_uncached(d->getUnderlyingType(), ctx);
    }
    // Stored only after the loop, when the end of the chain is known.
    for (const TypedefNameDecl *d : skips.walked)
        skips.skipped.emplace(d, s.getAsOpaquePtr());
    return s;
}

// Kept out of line so that the callers, which are inlined at each check's call, carry only the
// hit. The kind and the skipped type both start from p, so the sugar of q is stepped over once.
[[gnu::noinline]] type_facts *facts_fill(type_facts &f, QualType q, ASTContext *ctx)
{
    QualType p = plain_uncached(q, ctx);
    f.key = q.getAsOpaquePtr();
    // The slot may have served another type, whose size would otherwise be returned for this one.
    f.size_known = false;
    f.plain = p.getAsOpaquePtr();
    f.kind = kind_of_plain(p);
    f.skipped = skip_typedefs(p, ctx).getAsOpaquePtr();
    return &f;
}

// The hit is a few instructions in the caller; a miss fills the slot.
inline type_facts *facts_of(QualType q, ASTContext *ctx)
{
    const void *key = q.getAsOpaquePtr();
    type_facts &f = facts_table.at(key, fe_unit_number());
    if (f.key == key)
        return &f;
    return facts_fill(f, q, ctx);
}

// The cached form of plain_uncached. A null type stays null, and with no unit open the type comes
// back unchanged.
QualType plain(QualType q)
{
    ASTContext *ctx = fe_ast_context();
    if (q.isNull() || !ctx)
        return plain_uncached(q, ctx);
    return QualType::getFromOpaquePtr(facts_of(q, ctx)->plain);
}

} // namespace

// fe_kind_of and fe_skip_typerefs are asked of nearly every operand's type:
// inlined at the checks' calls as fe_expr_operator is (see fe_expr.cpp).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
namespace {

// fe_kind_of with no unit open: no kept facts
[[gnu::noinline]] fe_type_kind kind_of_uncached(fe_type t) { return kind_of_plain(plain_uncached(qt(t), nullptr)); }

} // namespace

// Typedefs are not looked through: for typedef unsigned U; the kind of U is tk_typeref, and only
// fe_kind_of(fe_skip_typerefs(U)) is tk_integer.
__attribute__((always_inline)) fe_type_kind fe_kind_of(fe_type t)
{
    if (!t)
        return tk_error;
    ASTContext *ctx = fe_ast_context();
    if (!ctx)
        return kind_of_uncached(t);
    return facts_of(qt(t), ctx)->kind;
}

// Takes one typedef step only, and the result may be a typedef again. A type that is not a typedef
// gives itself without its sugar, so a loop over this function must test the kind to end.
fe_type fe_typeref_target(fe_type t)
{
    if (!t)
        return nullptr;
    QualType q = plain(qt(t));
    if (const auto *td = dyn_cast<TypedefType>(q.getTypePtr()))
        return handle(td->getDecl()->getUnderlyingType());
    return handle(q);
}

namespace {

// fe_skip_typerefs with no unit open: no kept facts
[[gnu::noinline]] fe_type skip_typerefs_uncached(fe_type t)
{
    // With no context plain() changes nothing, so the walk goes on only while one typedef names
    // the next directly.
    QualType q = plain(qt(t));
    while (!q.isNull()) {
        const auto *td = dyn_cast<TypedefType>(q.getTypePtr());
        if (!td)
            break;
        q = plain(td->getDecl()->getUnderlyingType());
    }
    return q.isNull() ? nullptr : handle(q);
}

} // namespace

__attribute__((always_inline)) fe_type fe_skip_typerefs(fe_type t)
{
    // fe_typeref_target while the kind is a typeref, each step desugared once
    if (!t)
        return nullptr;
    ASTContext *ctx = fe_ast_context();
    if (ctx)
        return reinterpret_cast<fe_type>(facts_of(qt(t), ctx)->skipped);
    return skip_typerefs_uncached(t);
}
#pragma GCC diagnostic pop

// The three tests look at the canonical type, so a typedef of a pointer is followed as well: for
// typedef int *P; the answer for P is int. Any other type gives nullptr.
fe_type fe_pointed_to(fe_type t)
{
    if (!t)
        return nullptr;
    QualType q = plain(qt(t));
    if (q->isPointerType() || q->isReferenceType() || q->isBlockPointerType())
        return handle(q->getPointeeType());
    return nullptr;
}

// Unlike fe_pointed_to this does not see through a typedef: for typedef int A[3]; the answer for A
// is nullptr until the caller has used fe_skip_typerefs.
fe_type fe_element_type(fe_type t)
{
    if (!t)
        return nullptr;
    QualType q = plain(qt(t));
    if (const auto *a = dyn_cast<ArrayType>(q.getTypePtr()))
        return handle(a->getElementType());
    return nullptr;
}

// False for a typedef of an enumeration, as only sugar is stepped over; fe_is_bool_type behaves
// the same way for a typedef of bool.
bool fe_is_enum_type(fe_type t) { return t && isa<EnumType>(plain(qt(t)).getTypePtr()); }

bool fe_is_bool_type(fe_type t)
{
    if (!t)
        return false;
    const auto *b = dyn_cast<BuiltinType>(plain(qt(t)).getTypePtr());
    return b && b->getKind() == BuiltinType::Bool;
}

// From 1 to 12 the signed types have the odd codes and their unsigned partners the next even ones,
// so int is 5 and unsigned int 6. Plain char (0) and bool (13) stand outside that pairing, and -1
// means no integer type.
int fe_integer_kind(fe_type t)
{
    if (!t)
        return -1;
    QualType q = plain(qt(t));
    // An enumeration answers with its underlying type. A forward declaration that fixes none has a
    // null type here, which ends in -1.
    if (const auto *e = dyn_cast<EnumType>(q.getTypePtr()))
        q = e->getDecl()->getIntegerType();
    // The canonical type looks through typedefs of integers, so the caller need not skip them
    // first.
    const auto *b = q.isNull() ? nullptr : dyn_cast<BuiltinType>(q.getCanonicalType().getTypePtr());
    if (!b)
        return -1;
    ASTContext *ctx = fe_ast_context();
    switch (b->getKind()) {
    case BuiltinType::Char_S:
    // Plain char is one code whether the target makes it signed or not, and differs from both
    // signed char and unsigned char, as the language has three distinct types.
    case BuiltinType::Char_U: return 0;
    case BuiltinType::SChar: return 1;
    case BuiltinType::UChar: return 2;
    case BuiltinType::Short: return 3;
    case BuiltinType::UShort: return 4;
    case BuiltinType::Int: return 5;
    case BuiltinType::UInt: return 6;
    case BuiltinType::Long: return 7;
    case BuiltinType::ULong: return 8;
    case BuiltinType::LongLong: return 9;
    case BuiltinType::ULongLong: return 10;
    case BuiltinType::Int128: return 11;
    case BuiltinType::UInt128: return 12;
    case BuiltinType::Bool: return 13;
    default:
        break;
    }
    // the other character types take the kind of the integer of their size
    if (ctx && b->isInteger()) {
        // Sizes are in bits: char32_t has 32 and is unsigned, so it gives 6 like unsigned int, and
        // char8_t gives 2. A 64-bit type takes the code of long, not of long long.
        uint64_t bits = ctx->getTypeSize(b);
        bool uns = b->isUnsignedInteger();
        if (bits == 8) return uns ? 2 : 1;
        if (bits == 16) return uns ? 4 : 3;
        if (bits == 32) return uns ? 6 : 5;
        if (bits == 64) return uns ? 8 : 7;
    }
    return -1;
}

// Typedefs are looked through by way of the canonical type: for typedef double real; the answer is
// 1. The half-width formats share code 0 with float; a complex type is no builtin type and gives
// -1.
int fe_float_kind(fe_type t)
{
    if (!t)
        return -1;
    const auto *b = dyn_cast<BuiltinType>(plain(qt(t)).getCanonicalType().getTypePtr());
    if (!b)
        return -1;
    switch (b->getKind()) {
    case BuiltinType::Half:
    case BuiltinType::Float16:
    case BuiltinType::BFloat16:
    case BuiltinType::Float: return 0;
    case BuiltinType::Double: return 1;
    case BuiltinType::LongDouble: return 2;
    case BuiltinType::Ibm128: return 3;
    case BuiltinType::Float128: return 4;
    default: return -1;
    }
}

// The outermost name wins: with typedef struct S T; the type T gives "T" and struct S gives "S".
// Builtin types and unnamed tags both give an empty string, so empty does not tell them apart.
std::string fe_type_name(fe_type t)
{
    if (!t)
        return {};
    QualType q = plain(qt(t));
    if (const auto *td = dyn_cast<TypedefType>(q.getTypePtr()))
        return td->getDecl()->getName().str();
    if (const TagDecl *tag = q->getAsTagDecl())
        return tag->getName().str();
    return {};
}

// Chooses the declaration in the same order as fe_type_name, so that the id and the name of a type
// belong to the same declaration. Keep the two in step.
int *fe_type_result_id(fe_type t)
{
    if (!t)
        return nullptr;
    QualType q = plain(qt(t));
    if (const auto *td = dyn_cast<TypedefType>(q.getTypePtr()))
        return fe_typedef_result_id(td->getDecl());
    if (const TagDecl *tag = q->getAsTagDecl())
        return fe_tag_result_id(tag);
    return nullptr;
}

namespace {

// The array met by the checks' walk: through typedefs and qualifiers, from
// pointer to pointed-to type.
const ArrayType *walk_to_array(fe_type t)
{
    // For a pointer to a typedef of an array, the first turn goes from the pointer to the typedef
    // and the second finds the array. A reference ends the walk without an answer, although
    // fe_pointed_to could follow it.
    while (t) {
        t = fe_skip_typerefs(t);
        QualType q = qt(t);
        if (const auto *a = dyn_cast<ArrayType>(q.getTypePtr()))
            return a;
        if (const auto *d = dyn_cast<DecayedType>(q.getTypePtr()))
            return dyn_cast<ArrayType>(d->getOriginalType().getTypePtr());
        if (!q->isPointerType())
            return nullptr;
        t = fe_pointed_to(t);
    }
    return nullptr;
}

} // namespace

bool fe_is_variable_length_array(fe_type t)
{
    const ArrayType *a = walk_to_array(t);
    return a && isa<VariableArrayType>(a);
}

// True for the form int a[static 4], where the brackets promise a least number of elements.
bool fe_is_static_array_parameter(fe_type t)
{
    const ArrayType *a = walk_to_array(t);
    return a && a->getSizeModifier() == ArraySizeModifier::Static;
}

namespace {

// The size in chars, with 0 for whatever has none. The tests come first because Clang's layout
// code expects a complete, non-dependent type and may stop the program on another.
long long type_size_uncached(QualType q, ASTContext *ctx)
{
    if (q->isIncompleteType() || q->isDependentType() || q->isFunctionType() || q->isVoidType())
        return 0;
    // a bound member function, an overload set: no object type
    if (q->isPlaceholderType() || q->isSizelessType())
        return 0;
    // no layout of an invalid declaration (or of a type holding one)
    QualType base = ctx->getBaseElementType(q);
    // Arrays are stripped first because their size needs the element's layout: for S a[2][3] the
    // declaration tested is that of S.
    if (const TagDecl *tag = base->getAsTagDecl())
        if (tag->isInvalidDecl())
            return 0;
    if (q->containsErrors())
        return 0;
    return (long long)ctx->getTypeSizeInChars(q).getQuantity();
}

} // namespace

long long fe_type_size(fe_type t)
{
    ASTContext *ctx = fe_ast_context();
    if (!t || !ctx)
        return 0;
    // the parse is over once there is a context: a type's size is final
    type_facts *f = facts_of(qt(t), ctx);
    // The slot stays ours over this call because type_size_uncached asks nothing of the facts
    // table. If it did, another type could take the slot and f would receive the wrong size.
    if (!f->size_known) {
        f->size = type_size_uncached(qt(t), ctx);
        f->size_known = true;
    }
    return f->size;
}

// --- scopes, declarations, statements ----------------------------------------

fe_scope fe_outermost_scope()
{
    ASTContext *ctx = fe_ast_context();
    // A scope handle holds the address of the DeclContext part, which in Clang's classes differs
    // from that of the Decl part. The cast to DeclContext must therefore come before the
    // reinterpret_cast, here and wherever a scope is made, and a declaration handle cannot serve
    // as a scope.
    return ctx ? reinterpret_cast<fe_scope>(static_cast<const DeclContext *>(ctx->getTranslationUnitDecl()))
               : nullptr;
}

namespace {

// The declarations of a context and of the linkage specifications in it, in
// order (a work list: nesting costs no stack).
template <typename F> void for_each_through_linkage(const DeclContext *dc, bool unnamed_namespaces, F f)
{
    // Each entry is the rest of one list still to visit, and the innermost list is on top. When it
    // runs out it is popped and the list around it goes on where it stopped.
    std::vector<std::pair<DeclContext::decl_iterator, DeclContext::decl_iterator>> work;
    work.push_back({dc->decls_begin(), dc->decls_end()});
    while (!work.empty()) {
        auto &top = work.back();
        if (top.first == top.second) {
            work.pop_back();
            continue;
        }
        const Decl *d = *top.first;
        // Must come before the push below: push_back may move the entries and leave top dangling,
        // and the outer list has to resume after d.
        ++top.first;
        const auto *ns = dyn_cast<NamespaceDecl>(d);
        // The wrapper itself is not handed to f, only what stands in it. With extern "C" { int a;
        // int b; } f sees a and b in their place among the neighbours.
        if (isa<LinkageSpecDecl>(d) || isa<ExportDecl>(d) || (unnamed_namespaces && ns && ns->isAnonymousNamespace())) {
            const auto *inner = cast<DeclContext>(d);
            work.push_back({inner->decls_begin(), inner->decls_end()});
            continue;
        }
        f(d);
    }
}

} // namespace

std::vector<fe_decl> fe_scope_declarations(fe_scope s)
{
    std::vector<fe_decl> out;
    if (!s)
        return out;
    const auto *dc = reinterpret_cast<const DeclContext *>(s);
    // An unnamed namespace is listed as a declaration of its own here, not opened; fe_decl_scope
    // gives the scope to descend into.
    for_each_through_linkage(dc, false, [&out](const Decl *d) {
        if (!d->isImplicit())
            out.push_back(handle(d));
    });
    return out;
}

// Enumerations and functions have no scope here. The scope is that of the very declaration given:
// a forward declaration of a class does not lead to the members of its definition, as
// fe_type_member_scope does.
fe_scope fe_decl_scope(fe_decl d)
{
    const Decl *x = decl(d);
    if (const auto *t = dyn_cast_or_null<ClassTemplateDecl>(x))
        x = t->getTemplatedDecl();
    if (x && (isa<NamespaceDecl>(x) || isa<RecordDecl>(x)))
        return reinterpret_cast<fe_scope>(static_cast<const DeclContext *>(cast<DeclContext>(x)));
    return nullptr;
}

fe_decl_kind fe_decl_kind_of(fe_decl d)
{
    const Decl *x = decl(d);
    if (!x)
        return fe_dk_other;
    // Must precede the test for VarDecl, as ParmVarDecl derives from it and parameters would be
    // reported as variables.
    if (isa<ParmVarDecl>(x))
        return fe_dk_parameter;
    if (isa<VarDecl>(x))
        return fe_dk_variable;
    if (isa<FunctionDecl>(x))
        return fe_dk_routine;
    if (isa<TypedefNameDecl>(x))
        return fe_dk_typedef;
    if (isa<TagDecl>(x))
        return fe_dk_tag;
    if (isa<FieldDecl>(x))
        return fe_dk_field;
    if (isa<EnumConstantDecl>(x))
        return fe_dk_enumerator;
    if (isa<LabelDecl>(x))
        return fe_dk_label;
    if (isa<NamespaceDecl>(x))
        return fe_dk_namespace;
    return fe_dk_other;
}

std::string fe_decl_name(fe_decl d)
{
    const auto *nd = dyn_cast_or_null<NamedDecl>(decl(d));
    if (!nd)
        return std::string();
    // a plain identifier prints as its own text: copied without the
    // printer's stream (a mangled OpenMP variant prints otherwise)
    if (const IdentifierInfo *ii = nd->getIdentifier(); ii && !ii->isMangledOpenMPVariantName())
        return std::string(ii->getName());
    // Names that are no identifier, such as operators, constructors and destructors, need the
    // printer.
    return nd->getNameAsString();
}

// The place of the name, whereas fe_decl_start_position gives where the declaration begins: for
// static int x; the one is at x, the other at static.
source_position fe_decl_position(fe_decl d)
{
    return decl(d) ? fe_position_of(decl(d)->getLocation()) : source_position{};
}

// For a typedef this is the type it names, not the typedef type; fe_typedef_type gives the latter.
// An enumerator or a function answers with its own type as a value.
fe_type fe_decl_type(fe_decl d)
{
    const Decl *x = decl(d);
    if (const auto *v = dyn_cast_or_null<ValueDecl>(x))
        return handle(v->getType());
    if (const auto *td = dyn_cast_or_null<TypedefNameDecl>(x))
        return handle(td->getUnderlyingType());
    if (const auto *tag = dyn_cast_or_null<TagDecl>(x)) {
        ASTContext *ctx = fe_ast_context();
        return ctx ? handle(ctx->getTagDeclType(tag)) : nullptr;
    }
    return nullptr;
}

namespace {

// The codes are those of fe_spec_record::storage. Code 4, typedef, is missing because Clang has no
// storage class for it; fe_decl_storage_class adds it.
int storage_index(StorageClass sc)
{
    switch (sc) {
    case SC_None: return 0;
    case SC_Extern:
    case SC_PrivateExtern: return 1;
    case SC_Static: return 2;
    case SC_Auto: return 3;
    case SC_Register: return 5;
    }
    return 0;
}

} // namespace

int fe_decl_storage_class(fe_decl d)
{
    const Decl *x = decl(d);
    if (const auto *v = dyn_cast_or_null<VarDecl>(x))
        return storage_index(v->getStorageClass());
    if (const auto *f = dyn_cast_or_null<FunctionDecl>(x))
        return storage_index(f->getStorageClass());
    if (x && isa<TypedefNameDecl>(x))
        return 4;
    return 0;
}

// A tentative definition, such as int x; at file scope in C, counts as a definition. Declarations
// that know no such difference, a typedef or a member for example, answer true.
bool fe_decl_is_definition(fe_decl d)
{
    const Decl *x = decl(d);
    if (const auto *v = dyn_cast_or_null<VarDecl>(x))
        return v->isThisDeclarationADefinition() != VarDecl::DeclarationOnly;
    if (const auto *f = dyn_cast_or_null<FunctionDecl>(x))
        return f->isThisDeclarationADefinition();
    if (const auto *t = dyn_cast_or_null<TagDecl>(x))
        return t->isThisDeclarationADefinition();
    return x != nullptr;
}

// The body is given only for the declaration that carries it. getBody() alone would also find the
// body of another declaration of the same function.
fe_stmt fe_routine_body(fe_decl d)
{
    const auto *f = dyn_cast_or_null<FunctionDecl>(decl(d));
    return f && f->doesThisDeclarationHaveABody() ? handle(f->getBody()) : nullptr;
}

std::vector<fe_decl> fe_routine_parameters(fe_decl d)
{
    std::vector<fe_decl> out;
    if (const auto *f = dyn_cast_or_null<FunctionDecl>(decl(d)))
        for (const ParmVarDecl *p : f->parameters())
            out.push_back(handle(p));
    return out;
}

size_t fe_routine_parameter_count(fe_decl d)
{
    const auto *f = dyn_cast_or_null<FunctionDecl>(decl(d));
    return f ? f->getNumParams() : 0;
}

// Together with fe_routine_parameter_count this walks the parameters without building a vector; an
// index past the end gives nullptr.
fe_decl fe_routine_parameter(fe_decl d, size_t i)
{
    const auto *f = dyn_cast_or_null<FunctionDecl>(decl(d));
    return f && i < f->getNumParams() ? handle(f->getParamDecl(unsigned(i))) : nullptr;
}

source_position fe_stmt_position(fe_stmt s)
{
    return stmt(s) ? fe_position_of(stmt(s)->getBeginLoc()) : source_position{};
}

source_position fe_stmt_end_position(fe_stmt s)
{
    return stmt(s) ? fe_position_of(fe_end_loc(stmt(s))) : source_position{};
}

fe_stmt_kind fe_stmt_kind_of(fe_stmt s)
{
    const Stmt *x = stmt(s);
    if (!x)
        return fe_sk_other;
    // In Clang an expression is a statement too, so it is settled before the statement classes are
    // looked at.
    if (isa<Expr>(x))
        return fe_sk_expression;
    switch (x->getStmtClass()) {
    case Stmt::CompoundStmtClass: return fe_sk_compound;
    case Stmt::DeclStmtClass: return fe_sk_declaration;
    case Stmt::NullStmtClass: return fe_sk_null;
    case Stmt::IfStmtClass: return cast<IfStmt>(x)->isConstexpr() ? fe_sk_if_constexpr : fe_sk_if;
    case Stmt::SwitchStmtClass: return fe_sk_switch;
    case Stmt::WhileStmtClass: return fe_sk_while;
    case Stmt::DoStmtClass: return fe_sk_do;
    case Stmt::ForStmtClass: return fe_sk_for;
    case Stmt::CXXForRangeStmtClass: return fe_sk_range_for;
    case Stmt::CaseStmtClass: return fe_sk_case;
    case Stmt::DefaultStmtClass: return fe_sk_default;
    case Stmt::LabelStmtClass: return fe_sk_label;
    case Stmt::GotoStmtClass:
    case Stmt::IndirectGotoStmtClass: return fe_sk_goto;
    case Stmt::BreakStmtClass: return fe_sk_break;
    case Stmt::ContinueStmtClass: return fe_sk_continue;
    case Stmt::ReturnStmtClass: return fe_sk_return;
    case Stmt::CoreturnStmtClass: return fe_sk_co_return;
    case Stmt::CXXTryStmtClass: return fe_sk_try;
    case Stmt::GCCAsmStmtClass:
    case Stmt::MSAsmStmtClass: return fe_sk_asm;
    default: return fe_sk_other;
    }
}

namespace {

// The children of a node whose class is known: that class's own list, read
// in place, with no dispatch on the class again
template <typename N> void push_children_of(const Stmt *st, fe_small_list<fe_stmt> &out)
{
    // The cast is unchecked, so N must be exactly the class that the caller's switch found. Empty
    // slots are dropped: for (;;) f(); gives the call alone, so a child's place in the list does
    // not tell its role.
    for (const Stmt *c : static_cast<const N *>(st)->children())
        if (c)
            out.push_back(handle(c));
}

} // namespace

fe_small_list<fe_stmt> fe_stmt_child_list(fe_stmt s)
{
    fe_small_list<fe_stmt> out;
    const Stmt *st = stmt(s);
    if (!st)
        return out;
    // the commonest expression nodes: their children read directly, in the
    // order in which the node lists them
    const Stmt *one = nullptr, *two = nullptr;
    // The cases only save time. A class without one goes to the default, which gives the same
    // children in the same order through the general list.
    switch (st->getStmtClass()) {
    case Stmt::ImplicitCastExprClass:
    case Stmt::CStyleCastExprClass: one = static_cast<const CastExpr *>(st)->getSubExpr(); break;
    case Stmt::ParenExprClass: one = static_cast<const ParenExpr *>(st)->getSubExpr(); break;
    case Stmt::UnaryOperatorClass: one = static_cast<const UnaryOperator *>(st)->getSubExpr(); break;
    case Stmt::MemberExprClass: one = static_cast<const MemberExpr *>(st)->getBase(); break;
    case Stmt::BinaryOperatorClass:
    case Stmt::CompoundAssignOperatorClass:
        one = static_cast<const BinaryOperator *>(st)->getLHS();
        two = static_cast<const BinaryOperator *>(st)->getRHS();
        break;
    case Stmt::ArraySubscriptExprClass:
        one = static_cast<const ArraySubscriptExpr *>(st)->getLHS();
        two = static_cast<const ArraySubscriptExpr *>(st)->getRHS();
        break;
    case Stmt::DeclRefExprClass:
    case Stmt::IntegerLiteralClass:
    case Stmt::CharacterLiteralClass:
    case Stmt::StringLiteralClass:
    case Stmt::FloatingLiteralClass: return out;
    // the commonest statements and the call: their own lists
    case Stmt::CompoundStmtClass: push_children_of<CompoundStmt>(st, out); return out;
    case Stmt::IfStmtClass: push_children_of<IfStmt>(st, out); return out;
    case Stmt::ReturnStmtClass: push_children_of<ReturnStmt>(st, out); return out;
    case Stmt::ForStmtClass: push_children_of<ForStmt>(st, out); return out;
    case Stmt::WhileStmtClass: push_children_of<WhileStmt>(st, out); return out;
    case Stmt::DoStmtClass: push_children_of<DoStmt>(st, out); return out;
    case Stmt::SwitchStmtClass: push_children_of<SwitchStmt>(st, out); return out;
    case Stmt::CaseStmtClass: push_children_of<CaseStmt>(st, out); return out;
    case Stmt::DefaultStmtClass: push_children_of<DefaultStmt>(st, out); return out;
    case Stmt::LabelStmtClass: push_children_of<LabelStmt>(st, out); return out;
    case Stmt::CallExprClass: push_children_of<CallExpr>(st, out); return out;
    case Stmt::ConditionalOperatorClass: push_children_of<ConditionalOperator>(st, out); return out;
    case Stmt::BreakStmtClass:
    case Stmt::ContinueStmtClass:
    case Stmt::NullStmtClass: return out;
    default:
        for (const Stmt *c : st->children())
            if (c)
                out.push_back(handle(c));
        return out;
    }
    if (one)
        out.push_back(handle(one));
    if (two)
        out.push_back(handle(two));
    return out;
}

std::vector<fe_stmt> fe_stmt_children(fe_stmt s)
{
    fe_small_list<fe_stmt> l = fe_stmt_child_list(s);
    return std::vector<fe_stmt>(l.begin(), l.end());
}

bool fe_routine_has_earlier_declaration(fe_decl d)
{
    // also a redeclaration the front end rejected (a conflicting type or
    // linkage), which it leaves unlinked to the earlier declaration
    const auto *f = dyn_cast_or_null<FunctionDecl>(decl(d));
    return f && fe_decl_earlier(d) != nullptr;
}

// Asks about the function as a whole: true also when the body stands at another declaration than
// d, unlike fe_decl_is_definition.
bool fe_routine_is_defined(fe_decl d)
{
    const auto *f = dyn_cast_or_null<FunctionDecl>(decl(d));
    return f && f->isDefined();
}

fe_type fe_routine_return_type(fe_decl d)
{
    const auto *f = dyn_cast_or_null<FunctionDecl>(decl(d));
    return f ? handle(f->getReturnType()) : nullptr;
}

source_position fe_decl_start_position(fe_decl d)
{
    return decl(d) ? fe_position_of(decl(d)->getBeginLoc()) : source_position{};
}

// The type as written, before the adjustment of parameters: for int a[4] it is the array, where
// fe_decl_type leads to int *. Questions about the array's bound need this one.
fe_type fe_parameter_declared_type(fe_decl d)
{
    const auto *p = dyn_cast_or_null<ParmVarDecl>(decl(d));
    return p ? handle(p->getOriginalType()) : nullptr;
}

std::vector<fe_decl> fe_file_scope_entities(fe_decl_kind kind)
{
    std::vector<fe_decl> out;
    ASTContext *ctx = fe_ast_context();
    if (!ctx)
        return out;
    // Named namespaces are not entered, unnamed ones are. Kinds other than variable and routine
    // give an empty list.
    for_each_through_linkage(ctx->getTranslationUnitDecl(), true, [&out, kind](const Decl *d) {
        // A function template is represented by the function inside it, so that the tests below
        // see a routine.
        if (const auto *t = dyn_cast<FunctionTemplateDecl>(d))
            d = t->getTemplatedDecl();
        // an entity counts once: at its first declaration
        if (d->getCanonicalDecl() != d)
            return;
        if (kind == fe_dk_variable && isa<VarDecl>(d) && !isa<ParmVarDecl>(d))
            out.push_back(handle(d));
        else if (kind == fe_dk_routine && isa<FunctionDecl>(d))
            out.push_back(handle(d));
    });
    return out;
}


bool fe_routine_defined_apart(fe_decl d)
{
    const auto *f = dyn_cast_or_null<FunctionDecl>(decl(d));
    // The lexical context is where the text stands: a member defined inside its class passes,
    // while void S::f() {} at file scope does not, though it belongs to S.
    return f && (f->getLexicalDeclContext()->isRecord() || f->isTemplateInstantiation());
}

// --- what the result-file records and the name checks read --------------------

fe_type fe_typedef_type(fe_decl d)
{
    const auto *td = dyn_cast_or_null<TypedefNameDecl>(decl(d));
    ASTContext *ctx = fe_ast_context();
    return td && ctx ? handle(ctx->getTypeDeclType(td)) : nullptr;
}

std::vector<fe_decl> fe_stmt_declarations(fe_stmt s)
{
    std::vector<fe_decl> out;
    if (const auto *ds = dyn_cast_or_null<DeclStmt>(stmt(s)))
        for (const Decl *d : ds->decls())
            out.push_back(handle(d));
    return out;
}

// The storage class in effect, where fe_decl_storage_class gives the one recorded for the
// declaration. An int in a function without a specifier gives 3 here and 0 there.
int fe_decl_effective_storage_class(fe_decl d)
{
    const Decl *x = decl(d);
    if (const auto *v = dyn_cast_or_null<VarDecl>(x)) {
        switch (v->getStorageClass()) {
        case SC_Static: return 2;
        case SC_Register: return 5;
        case SC_Auto: return 3;
        case SC_Extern:
        case SC_PrivateExtern:
            // extern after an earlier static keeps internal linkage, so it counts as static. The
            // linkage of an invalid declaration is not asked for.
            return !v->isInvalidDecl() && v->getFormalLinkage() == Linkage::Internal ? 2 : 1;
        case SC_None:
            if (v->hasLocalStorage())
                return 3;
            // A variable at file scope may be internal without the word static, as a const one in
            // C++ is.
            return !v->isInvalidDecl() && v->getFormalLinkage() == Linkage::Internal ? 2 : 0;
        }
        return 0;
    }
    if (const auto *f = dyn_cast_or_null<FunctionDecl>(x)) {
        if (f->getStorageClass() == SC_Static)
            return 2;
        // Covers a function declared static before and repeated without the word: both
        // declarations give 2.
        bool internal = !f->isInvalidDecl() && f->getFormalLinkage() == Linkage::Internal;
        if (internal)
            return 2;
        return f->getStorageClass() == SC_Extern || f->getStorageClass() == SC_PrivateExtern ? 1 : 0;
    }
    return fe_decl_storage_class(d);
}

bool fe_decl_is_implicit(fe_decl d) { return decl(d) && decl(d)->isImplicit(); }

bool fe_field_is_unnamed_bit_field(fe_decl d)
{
    const auto *f = dyn_cast_or_null<FieldDecl>(decl(d));
    return f && f->isUnnamedBitField();
}

namespace {

// A typedef of a struct is deliberately no tag: with typedef struct S T; the answer is S for
// struct S and nullptr for T. The functions below that start from a type inherit this, so their
// callers skip typedefs first if they want the tag behind one.
const TagDecl *tag_of(fe_type t)
{
    if (!t)
        return nullptr;
    QualType q = plain(qt(t));
    if (isa<TypedefType>(q.getTypePtr()))
        return nullptr;
    return q->getAsTagDecl();
}

} // namespace

bool fe_is_tag_type(fe_type t) { return tag_of(t) != nullptr; }

std::vector<fe_decl> fe_enumerators(fe_type t)
{
    std::vector<fe_decl> out;
    const auto *e = dyn_cast_or_null<EnumDecl>(tag_of(t));
    // The enumerators hang on the definition, whichever declaration the type led to; without a
    // definition the list is empty.
    if (e)
        e = e->getDefinition();
    if (e)
        for (const EnumConstantDecl *c : e->enumerators())
            out.push_back(handle(c));
    return out;
}

// True when no "= value" was written, so the value follows from the enumerator before it. This is
// not the sense of fe_decl_is_implicit, which asks whether the compiler made the declaration.
bool fe_enumerator_is_implicit(fe_decl e)
{
    const auto *c = dyn_cast_or_null<EnumConstantDecl>(decl(e));
    return c && !c->getInitExpr();
}

fe_type fe_enumerator_enumeration(fe_decl e)
{
    const auto *c = dyn_cast_or_null<EnumConstantDecl>(decl(e));
    const auto *d = c ? dyn_cast<EnumDecl>(c->getDeclContext()) : nullptr;
    ASTContext *ctx = fe_ast_context();
    return d && ctx ? handle(ctx->getEnumType(d)) : nullptr;
}

bool fe_enumerator_values_equal(fe_decl a, fe_decl b)
{
    const auto *x = dyn_cast_or_null<EnumConstantDecl>(decl(a));
    const auto *y = dyn_cast_or_null<EnumConstantDecl>(decl(b));
    // Compares the numbers, whatever their width and sign: an 8-bit 1 equals a 32-bit 1, while -1
    // differs from an unsigned 4294967295. A plain == needs operands of the same width and
    // signedness.
    return x && y && llvm::APSInt::isSameValue(x->getInitVal(), y->getInitVal());
}

bool fe_type_is_incomplete(fe_type t)
{
    const TagDecl *tag = tag_of(t);
    if (!tag)
        return false;
    // enum E : int; is complete without its list, since the underlying type is fixed, so a missing
    // definition alone does not decide here.
    if (const auto *e = dyn_cast<EnumDecl>(tag))
        return !e->isComplete();
    return !tag->getDefinition();
}

source_position fe_type_position(fe_type t)
{
    const TagDecl *tag = tag_of(t);
    if (!tag)
        return {};
    // All declarations of a type report the same place, that of the first one.
    tag = tag->getFirstDecl();
    source_position p = fe_position_of(tag->getLocation());
    // A sequence of 0 is taken as no position; the start of the declaration then stands in for the
    // name.
    return p.sequence ? p : fe_position_of(tag->getBeginLoc());
}

fe_scope fe_type_member_scope(fe_type t)
{
    const auto *r = dyn_cast_or_null<RecordDecl>(tag_of(t));
    // Members belong to the definition, so a type only declared so far has no member scope. An
    // enumeration gives nullptr as well, being no RecordDecl.
    if (r)
        r = r->getDefinition();
    return r ? reinterpret_cast<fe_scope>(static_cast<const DeclContext *>(r)) : nullptr;
}
