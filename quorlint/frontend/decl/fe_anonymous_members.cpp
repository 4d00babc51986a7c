// Members of an unnamed struct or union declared without a declarator, as
// the anonymous-union option makes them objects of the enclosing scope. The
// diagnostic consumer notes each such declaration it lets through (with the
// storage class written before the struct or union keyword, which Clang
// does not keep for a declaration without declarator); the declaration
// records ask for its members here.
#include "fe_internal.h"
#include "fe_state.h"

#include <clang/AST/Decl.h>
#include <clang/Frontend/CompilerInstance.h>

#include <unordered_map>

using namespace clang;

namespace {

const Decl *decl(const fe_decl_t *d) { return reinterpret_cast<const Decl *>(d); }
const fe_decl_t *handle(const Decl *d) { return reinterpret_cast<const fe_decl_t *>(d); }

// The noted declarations of the current source manager, by the expansion
// location of their keyword.
struct noted_declarations {
    const SourceManager *owner = nullptr;
    std::unordered_map<unsigned, int> storage;
};

noted_declarations &noted()
{
    static noted_declarations n;
    const SourceManager *now = fe_st ? fe_st->sm : nullptr;
    if (n.owner != now) {
        n.storage.clear();
        n.owner = now;
    }
    return n;
}

// Unnamed struct or union members are walked through to this depth at most
// (a bound on the work list; real declarations stay far below it).
constexpr int max_nesting = 256;

} // namespace

void fe_note_anonymous_declaration(SourceLocation keyword, int storage)
{
    if (!fe_st || !fe_st->sm || keyword.isInvalid())
        return;
    noted().storage[fe_st->sm->getExpansionLoc(keyword).getRawEncoding()] = storage;
}

bool fe_anonymous_union_members(const fe_decl_t *tag, std::vector<const fe_decl_t *> &members, int &storage)
{
    members.clear();
    storage = 0;
    const auto *r = dyn_cast_or_null<RecordDecl>(decl(tag));
    if (!r || !fe_st || !fe_st->sm || !fe_st->settings.anonymous_unions)
        return false;
    if (r->getIdentifier() || !r->isCompleteDefinition() || r->isAnonymousStructOrUnion() ||
        r->getDeclContext()->isRecord() || !(r->isStruct() || r->isUnion()))
        return false;
    if (r->getBeginLoc().isInvalid())
        return false;
    noted_declarations &n = noted();
    if (n.storage.empty())
        return false;
    auto it = n.storage.find(fe_st->sm->getExpansionLoc(r->getBeginLoc()).getRawEncoding());
    if (it == n.storage.end())
        return false;
    storage = it->second;
    // the members in member order; an unnamed struct or union member stands
    // for its own members (a work list of records and the next field)
    struct step {
        RecordDecl::field_iterator at, end;
    };
    std::vector<step> work{{r->field_begin(), r->field_end()}};
    while (!work.empty()) {
        step &s = work.back();
        if (s.at == s.end) {
            work.pop_back();
            continue;
        }
        const FieldDecl *f = *s.at;
        ++s.at;
        if (f->getIdentifier()) {
            members.push_back(handle(f));
            continue;
        }
        const RecordDecl *inner = f->getType().isNull() ? nullptr : f->getType()->getAsRecordDecl();
        if (inner && !f->isBitField() && inner->getDefinition() && int(work.size()) < max_nesting) {
            inner = inner->getDefinition();
            work.push_back({inner->field_begin(), inner->field_end()});
        }
    }
    return true;
}

bool fe_member_unknown_size_array(const fe_decl_t *member)
{
    const auto *f = dyn_cast_or_null<FieldDecl>(decl(member));
    return f && !f->getType().isNull() && f->getType()->isIncompleteArrayType();
}
