// The parse-time events of one unit of the replay, made from Clang's tree
// in the order in which a parser meets them. The walk keeps its own stack of
// work items, so that a deeply nested tree (a long chain of operators) costs
// heap, not call stack.
#include "fe_internal.h"
#include "fe_state.h"
#include "fe_work_stack.h"

#include <clang/AST/Decl.h>
#include <clang/AST/DeclCXX.h>
#include <clang/AST/DeclFriend.h>
#include <clang/AST/DeclTemplate.h>
#include <clang/AST/Expr.h>
#include <clang/AST/ExprCXX.h>
#include <clang/AST/Stmt.h>
#include <clang/AST/StmtCXX.h>
#include <clang/AST/TypeLoc.h>

#include <cstdint>
#include <memory>
#include <unordered_set>

using namespace clang;

namespace {
// Declared ahead of the walker, which calls it when it meets a GNU statement expression; the
// definition stands after the walker, beside the set it fills. The unnamed namespaces of one
// source file are one namespace, so both name the same function.
void note_statement_expression(const Stmt *body);
}

namespace {

// The part whose end Clang gives as the end of s, for the kinds that ask a
// part; none for the others.
const Stmt *ending_part(const Stmt *s)
{
    // Each case has to name the very part whose end Clang would return for the node: fe_end_loc
    // steps from part to part and takes the end of the last one as the end of all of them. A kind
    // sent to the wrong part would give a wrong end to every node above it in the chain.
    switch (s->getStmtClass()) {
    case Stmt::IfStmtClass: {
        const auto *i = cast<IfStmt>(s);
        // Without an else the statement ends with its then branch; with one, the else branch is
        // the last thing written, and an "else if" chain is followed link by link.
        return i->getElse() ? i->getElse() : i->getThen();
    }
    case Stmt::WhileStmtClass: return cast<WhileStmt>(s)->getBody();
    case Stmt::ForStmtClass: return cast<ForStmt>(s)->getBody();
    case Stmt::SwitchStmtClass: return cast<SwitchStmt>(s)->getBody();
    case Stmt::LabelStmtClass: return cast<LabelStmt>(s)->getSubStmt();
    case Stmt::CaseStmtClass: return cast<CaseStmt>(s)->getSubStmt();
    case Stmt::DefaultStmtClass: return cast<DefaultStmt>(s)->getSubStmt();
    case Stmt::AttributedStmtClass: return cast<AttributedStmt>(s)->getSubStmt();
    case Stmt::ImplicitCastExprClass:
    case Stmt::CStyleCastExprClass: return cast<CastExpr>(s)->getSubExpr();
    case Stmt::UnaryOperatorClass: {
        const auto *u = cast<UnaryOperator>(s);
        // In "i++" the operator is the last token, so the node has no ending part; in "-i" the
        // operand is last.
        return u->isPostfix() ? nullptr : u->getSubExpr();
    }
    case Stmt::BinaryOperatorClass:
    case Stmt::CompoundAssignOperatorClass: return cast<BinaryOperator>(s)->getRHS();
    case Stmt::ConditionalOperatorClass: return cast<ConditionalOperator>(s)->getRHS();
    default: return nullptr;
    }
}

} // namespace

// Gives the end of s without Clang's own recursion through last operands and nested statements:
// the chain of ending parts is followed in a loop, so a very long "a = b = c = ..." or "else if"
// chain costs no call stack. A null s gives an invalid location.
SourceLocation fe_end_loc(const Stmt *s)
{
    if (!s)
        return SourceLocation();
    // a node without an ending part ends where Clang says (none is kept)
    const Stmt *part = ending_part(s);
    if (!part)
        return s->getEndLoc();
    // Without a frontend state there is nowhere to keep ends, and the chain is simply walked in
    // full.
    auto *kept = fe_st ? &fe_st->chain_ends : nullptr;
    const Stmt *last = s;
    size_t links = 0;
    SourceLocation end;
    bool known = false;
    for (;;) {
        if (!part)
            break;
        // The node asked about is looked up first, then each part below it, so a walk stops at the
        // first node whose end is already known. All nodes of one chain share one end, which makes
        // the kept value good for s too.
        if (kept && !kept->empty()) {
            if (const SourceLocation *at = kept->find(last)) {
                end = *at;
                known = true;
                break;
            }
        }
        last = part;
        ++links;
        part = ending_part(last);
    }
    if (!known)
        end = last->getEndLoc();
    // a short chain is walked again when asked again; a long one is kept
    constexpr size_t short_chain = 16;
    // The nodes from s up to, but not including, last are exactly links in number. For a chain of
    // 20 links, 20 ends are stored, and a later question about any of those nodes is answered at
    // the first lookup; a chain of 16 links stores nothing.
    if (kept && links > short_chain) {
        kept->reserve(links);
        for (const Stmt *x = s; x != last; x = ending_part(x))
            kept->emplace(x, end);
    }
    return end;
}

namespace {

// One item of pending work: either a node still to be taken apart or a finished event waiting for
// its turn. Events wait on the same stack as nodes because a closing event must come out after
// everything its node contains.
struct task {
    enum kind_t : uint8_t { visit_decl, visit_stmt, visit_expr, visit_body, emit } kind;
    // an event to emit: its fields beside the declaration and statement
    // below (the rest of an event is empty), so that a task stays small
    fe_event_kind ev_kind = fe_ev_count;
    uint8_t ev_detail = 0;
    fe_anchor ev_anchor = fe_at_token;
    SourceLocation ev_loc = SourceLocation();
    const Decl *decl = nullptr;
    const Stmt *stmt = nullptr;
};

// The walk's work lists, kept from one walk to the next so that their
// storage is reused (a walk met inside another has lists of its own).
struct walk_lists {
    fe_work_stack<task> stack;
    std::vector<task> seq;
    // Set while a walker uses these lists; claim_lists tests it so that two live walkers never
    // share a stack.
    bool busy = false;
};

// One set of lists for each thread, made at the thread's first walk.
walk_lists &kept_walk_lists()
{
    static thread_local walk_lists lists;
    return lists;
}

// Turns declarations into a flat run of events. Handling a node writes its opening event at once
// with event(), gathers its parts and later events in seq_ in source order, and then flush() moves
// seq_ onto the stack. event() may therefore be used only while the node has put nothing in seq_;
// after that, later() is needed, or the event would come out ahead of parts written before it.
class walker {
public:
    walker(const fe_wanted &w, std::vector<fe_walk_event> &out) : wanted_(w), out_(out) {}
    // A walker that fell back on its own lists leaves the kept ones alone: they still belong to
    // the walker that claimed them, and clearing busy here would hand them out while in use.
    ~walker()
    {
        if (&lists_ == &own_lists_)
            return;
        lists_.busy = false;
        // the lists of a large walk are given back
        constexpr size_t kept = 1024;
        stack_.clear_and_trim(1);
        fe_trim_kept(seq_, kept);
    }
    // Not copyable: the references point into the lists of this very object or into the claimed
    // ones, and a copy's destructor would release the claim a second time.
    walker(const walker &) = delete;
    walker &operator=(const walker &) = delete;

    void run(const std::vector<const Decl *> &decls, int mode)
    {
        start(decls, mode);
        // The limit cannot be reached, so this call ends only when the stack is empty.
        fill(SIZE_MAX);
    }

    // The walk's first step: a namespace's opening or closing is its one
    // event; the declarations go on the stack.
    void start(const std::vector<const Decl *> &decls, int mode)
    {
        // Modes 1 and 2 read the first declaration, so decls must not be empty. The event is in
        // out_ when start returns, and nothing is left on the stack for fill. If the first
        // declaration is not a namespace, no event is made.
        if (mode == 1 || mode == 2) {
            const auto *ns = dyn_cast<NamespaceDecl>(decls.front());
            if (ns && mode == 1)
                event(fe_ev_scope_enter, fe_scope_namespace, ns->getLocation(), fe_at_token, ns, nullptr);
            else if (ns)
                event(fe_ev_scope_leave, fe_scope_namespace, ns->getRBraceLoc(), fe_at_end, ns, nullptr);
            return;
        }
        // Pushed last to first, so that the first declaration is on top and is walked first.
        for (auto it = decls.rbegin(); it != decls.rend(); ++it)
            push_decl(*it);
    }

    // Goes on until the walk appended at least count events or is over;
    // false when it is over and appended none.
    bool fill(size_t count)
    {
        const size_t before = out_.size();
        // The count is checked between tasks, not inside one, so more events than asked for may be
        // appended. With paren events wanted, one task for "((x))" appends both opening events
        // even when count is 1. A count of 0 does no work and returns false.
        while (out_.size() - before < count && !stack_.empty()) {
            // Taken by value and popped before it is handled, because the handlers push new tasks
            // onto the same stack.
            task t = stack_.back();
            stack_.pop_back();
            switch (t.kind) {
            case task::visit_decl: decl(t.decl); break;
            case task::visit_stmt: stmt(t.stmt, false); break;
            case task::visit_body: stmt(t.stmt, true); break;
            case task::visit_expr: expr(cast<Expr>(t.stmt)); break;
            case task::emit: out_.push_back(make(t.ev_kind, t.ev_detail, t.ev_loc, t.ev_anchor, t.decl, t.stmt)); break;
            }
        }
        return out_.size() > before;
    }

private:
    const fe_wanted &wanted_;
    std::vector<fe_walk_event> &out_;
    // The order of these members matters: lists_ is set by claim_lists(), which may return
    // own_lists_, and stack_ and seq_ then bind to the parts of lists_. Members are initialised in
    // the order of declaration, so each must stand after the one it uses.
    walk_lists own_lists_;
    walk_lists &lists_ = claim_lists();
    fe_work_stack<task> &stack_ = lists_.stack;
    std::vector<task> &seq_ = lists_.seq;   // the work of the node at hand, in order
    // Only compared by address with the node at hand, so a value left from an earlier "&" matches
    // no other expression and needs no reset.
    const Expr *address_operand_ = nullptr;   // the operand of the unary "&" met last

    walk_lists &claim_lists()
    {
        // The first walker on the thread takes the kept lists and clears what may be left in them.
        // One made while that walker is alive, for instance during an open fe_walk_stream, gets
        // its own empty lists.
        walk_lists &k = kept_walk_lists();
        if (k.busy)
            return own_lists_;
        k.busy = true;
        k.stack.clear();
        k.seq.clear();
        return k;
    }

    bool wants(fe_event_kind k) const { return wanted_.kind[k]; }

    static fe_walk_event make(fe_event_kind k, uint8_t detail, SourceLocation loc, fe_anchor a, const Decl *d,
                              const Stmt *s)
    {
        fe_walk_event e;
        e.kind = k;
        e.detail = detail;
        e.anchor = a;
        e.loc = loc;
        e.decl = d;
        e.stmt = s;
        return e;
    }
    // an event now
    void event(fe_event_kind k, uint8_t detail, SourceLocation loc, fe_anchor a, const Decl *d, const Stmt *s)
    {
        if (wants(k))
            out_.push_back(make(k, detail, loc, a, d, s));
    }
    // an event after what was added to the sequence before it
    void later(fe_event_kind k, uint8_t detail, SourceLocation loc, fe_anchor a, const Decl *d, const Stmt *s)
    {
        // An unwanted event is dropped here, before it costs a task on the stack.
        if (!wants(k))
            return;
        task t{task::emit};
        t.decl = d;
        t.stmt = s;
        t.ev_kind = k;
        t.ev_detail = detail;
        t.ev_anchor = a;
        t.ev_loc = loc;
        seq_.push_back(t);
    }
    void then_decl(const Decl *d)
    {
        if (!d)
            return;
        task t{task::visit_decl};
        t.decl = d;
        seq_.push_back(t);
    }
    // Use this for something written as a statement: an expression passed here also gets statement
    // begin and end events, which then_expr does not give. The body flag becomes visit_body and
    // tells stmt() to leave out the block scope of a compound statement.
    void then_stmt(const Stmt *s, bool body = false)
    {
        if (!s)
            return;
        task t{body ? task::visit_body : task::visit_stmt};
        t.stmt = s;
        seq_.push_back(t);
    }
    // Adds the operations of e alone, with no event for the end of a parse call. It suits a left
    // operand or a callee, which the parser holds already when it meets the operator; an operand
    // parsed by a call of its own goes through operand().
    void then_expr(const Expr *e)
    {
        if (!e)
            return;
        task t{task::visit_expr};
        t.stmt = e;
        seq_.push_back(t);
    }
    // a branch or a body: the statement parser's marked call
    void then_dependent(const Stmt *s)
    {
        if (!s)
            return;
        // The end event is queued after the statement, so all events of a nested body fall between
        // the pair. A null branch, such as a missing else, gives neither of the two.
        later(fe_ev_dependent_begin, 0, s->getBeginLoc(), fe_at_token, nullptr, s);
        then_stmt(s);
        later(fe_ev_dependent_end, 0, fe_end_loc(s), fe_at_end, nullptr, s);
    }
    // a full expression: its operations, then its end
    void then_full(const Expr *e)
    {
        if (!e)
            return;
        operand(e);
        later(fe_ev_full_expression, 0, fe_end_loc(e), fe_at_end, nullptr, e);
    }
    // the sizes of the variable-length arrays a type name holds, each an
    // expression parsed where the type name is written
    void array_sizes(QualType t)
    {
        // Walks the written layers of the type. For "int[n][m]" it meets the array of n first,
        // then its element type, the array of m, and so walks n and then m.
        std::vector<const Expr *> sizes;
        // bounded: each step goes one type layer down
        for (int guard = 0; !t.isNull() && guard < 4096; ++guard) {
            // Tested ahead of ArrayType, which is its base class and would otherwise take this
            // case and lose the size. The size itself is null for "[*]".
            if (const auto *v = dyn_cast<VariableArrayType>(t.getTypePtr())) {
                if (v->getSizeExpr())
                    sizes.push_back(v->getSizeExpr());
                t = v->getElementType();
            } else if (const auto *a = dyn_cast<ArrayType>(t.getTypePtr())) {
                t = a->getElementType();
            } else if (const auto *p = dyn_cast<PointerType>(t.getTypePtr())) {
                t = p->getPointeeType();
            } else if (const auto *p = dyn_cast<ParenType>(t.getTypePtr())) {
                t = p->getInnerType();
            } else {
                // Any other type ends the descent, a typedef name included: the sizes behind such
                // a name were written at the typedef, not here.
                break;
            }
        }
        // written outermost first; in source order the outermost comes first
        for (const Expr *e : sizes)
            operand(e);
    }
    // a hook point of the expression parser
    void hook(fe_expr_hook_kind k, SourceLocation loc, fe_anchor a, const Expr *e)
    {
        // All hook points share one event kind and carry their own kind as the detail, so they are
        // wanted or dropped together.
        later(fe_ev_expr_hook, k, loc, a, nullptr, e);
    }
    // an operand that one call of the expression parser returns: its
    // operations, then the call's end
    void operand(const Expr *e)
    {
        if (!e)
            return;
        then_expr(e);
        // An expression without a written beginning was not returned by any parse of its own
        // tokens, so it gets no result event; its parts are still walked.
        if (fe_begin_of(e).isValid())
            hook(fe_hook_parse_result, fe_end_loc(e), fe_at_end, e);
    }
    // the sequence goes on the stack, its first item on top
    void flush()
    {
        // in one step: the room is made once, not checked per item
        stack_.push_reversed(seq_.begin(), seq_.end());
        // seq_ has to be empty between nodes: the next node fills it from the start, and expr()
        // looks at its first item to decide how to go on.
        seq_.clear();
    }
    void push_decl(const Decl *d)
    {
        task t{task::visit_decl};
        t.decl = d;
        stack_.push_back(t);
    }

    // Brackets a condition with its begin and end events. For "if (a)" the order is: condition
    // begin at "(", the operations of a, parse result, full expression, condition end at ")". An
    // invalid begin or end location is replaced by the condition's own first or last one.
    void condition(fe_condition_kind kind, const Expr *cond, SourceLocation begin, fe_anchor begin_anchor,
                   SourceLocation end)
    {
        if (!cond)
            return;
        later(fe_ev_condition_begin, kind, begin.isValid() ? begin : fe_begin_of(cond), begin_anchor, nullptr, cond);
        if (kind == fe_cond_conditional_operator) {
            // the first operand of ?: is the left operand of "?", parsed by
            // the call that takes the "?"
            then_expr(cond);
            // Only the full expression event is added; going through then_full would also report a
            // parse result, which this operand does not have.
            later(fe_ev_full_expression, 0, fe_end_loc(cond), fe_at_end, nullptr, cond);
        } else {
            then_full(cond);
        }
        later(fe_ev_condition_end, kind, end.isValid() ? end : fe_end_loc(cond), fe_at_end, nullptr, cond);
    }

    // Brackets an initializer with events that carry both the declaration and the expression.
    // Nothing is made when there is no initializer or it has no written beginning. The default
    // construction in "T x;" is left out too: it has no arguments and no parentheses or braces.
    void initializer(const Decl *d, const Expr *init)
    {
        if (!init || fe_begin_of(init).isInvalid())
            return;
        // an implicit construction has no tokens of its own
        if (const auto *c = dyn_cast<CXXConstructExpr>(init))
            if (c->getParenOrBraceRange().isInvalid() && c->getNumArgs() == 0)
                return;
        later(fe_ev_initializer_begin, 0, fe_begin_of(init), fe_at_token, d, init);
        then_full(init);
        later(fe_ev_initializer_end, 0, fe_end_loc(init), fe_at_end, d, init);
    }

    // For "int f(int a) {}" with bodies wanted, the order is: declarator f, scope enter at "(",
    // declarator a, function begin at "{", the body, function end and scope leave at "}". With
    // bodies not wanted, only the declarator and the function begin and end remain.
    void function(const FunctionDecl *f)
    {
        event(fe_ev_declarator, 0, f->getLocation(), fe_at_token, f, nullptr);
        // getBody() also finds a body on another redeclaration, so the test on this declaration
        // comes first; without it a prototype would replay the definition's body as well.
        bool body = f->doesThisDeclarationHaveABody() && f->getBody() && !f->isExplicitlyDefaulted() &&
                    !f->isDeleted() && !f->isImplicit();
        const Stmt *b = body ? f->getBody() : nullptr;
        if (b && wanted_.body) {
            SourceLocation lparen;
            // A function declared through a typedef has no parameter list of its own; its scope
            // then opens at the body.
            if (FunctionTypeLoc ftl = f->getFunctionTypeLoc())
                lparen = ftl.getLParenLoc();
            later(fe_ev_scope_enter, fe_scope_function, lparen.isValid() ? lparen : b->getBeginLoc(), fe_at_token,
                  f, nullptr);
        }
        // Parameters and their default arguments are walked for a plain prototype too, where no
        // scope events surround them.
        if (wanted_.body) {
            for (const ParmVarDecl *p : f->parameters()) {
                later(fe_ev_declarator, 0, p->getLocation(), fe_at_token, p, nullptr);
                if (p->hasDefaultArg() && !p->hasUninstantiatedDefaultArg() && !p->hasUnparsedDefaultArg())
                    initializer(p, p->getDefaultArg());
            }
            if (b)
                if (const auto *ctor = dyn_cast<CXXConstructorDecl>(f))
                    for (const CXXCtorInitializer *i : ctor->inits())
                        if (i->isWritten())
                            then_full(i->getInit());
        }
        if (!b)
            return;
        later(fe_ev_function_begin, 0, b->getBeginLoc(), fe_at_token, f, nullptr);
        // The body is marked as a function's, so its braces do not open a block scope inside the
        // function scope entered above.
        if (wanted_.body)
            then_stmt(b, true);
        later(fe_ev_function_end, 0, fe_end_loc(b), fe_at_end, f, nullptr);
        if (wanted_.body)
            later(fe_ev_scope_leave, fe_scope_function, fe_end_loc(b), fe_at_end, f, nullptr);
    }

    void decl(const Decl *d)
    {
        if (!d)
            return;
        if (const auto *t = dyn_cast<FunctionTemplateDecl>(d)) {
            // A template is walked as the declaration it wraps, which comes back through decl() as
            // an ordinary function, class or variable.
            then_decl(t->getTemplatedDecl());
        } else if (const auto *t = dyn_cast<ClassTemplateDecl>(d)) {
            then_decl(t->getTemplatedDecl());
        } else if (const auto *t = dyn_cast<VarTemplateDecl>(d)) {
            then_decl(t->getTemplatedDecl());
        } else if (const auto *f = dyn_cast<FunctionDecl>(d)) {
            function(f);
        } else if (const auto *v = dyn_cast<VarDecl>(d)) {
            event(fe_ev_declarator, 0, v->getLocation(), fe_at_token, v, nullptr);
            if (wanted_.body)
                initializer(v, v->getInit());
        } else if (const auto *fd = dyn_cast<FieldDecl>(d)) {
            event(fe_ev_declarator, 0, fd->getLocation(), fe_at_token, fd, nullptr);
            if (wanted_.body) {
                if (fd->isBitField())
                    then_full(fd->getBitWidth());
                if (fd->hasInClassInitializer())
                    initializer(fd, fd->getInClassInitializer());
            }
        } else if (isa<TypedefNameDecl>(d)) {
            event(fe_ev_declarator, 0, cast<NamedDecl>(d)->getLocation(), fe_at_token, d, nullptr);
        } else if (const auto *e = dyn_cast<EnumDecl>(d)) {
            if (wanted_.body && e->isThisDeclarationADefinition())
                for (const EnumConstantDecl *c : e->enumerators())
                    if (c->getInitExpr())
                        then_full(c->getInitExpr());
        } else if (const auto *r = dyn_cast<RecordDecl>(d)) {
            // A mere declaration such as "struct S;" has no braces and no members. Returning
            // without a flush is fine, since nothing was added to seq_.
            if (!r->isThisDeclarationADefinition())
                return;
            SourceRange braces = r->getBraceRange();
            event(fe_ev_scope_enter, fe_scope_class, braces.getBegin(), fe_at_token, r, nullptr);
            for (const Decl *m : r->decls()) {
                // Clang adds members nobody wrote, such as the class's own name inside the class
                // and implicit special functions; they have no place in the source order.
                if (m->isImplicit())
                    continue;
                if (const auto *fr = dyn_cast<FriendDecl>(m)) {
                    // A friend that names a type has no declaration here; then_decl passes over
                    // the null.
                    then_decl(fr->getFriendDecl());
                    continue;
                }
                then_decl(m);
            }
            later(fe_ev_scope_leave, fe_scope_class, braces.getEnd(), fe_at_end, r, nullptr);
        } else if (const auto *sa = dyn_cast<StaticAssertDecl>(d)) {
            if (wanted_.body)
                then_full(sa->getAssertExpr());
        }
        flush();
    }

    // Writes the statement's begin event at once and queues its parts and its end event, so the
    // events of nested statements lie between the two. function_body matters only to a compound
    // statement, whose scope is then reported by the function or lambda that owns it.
    void stmt(const Stmt *s, bool function_body)
    {
        if (!s)
            return;
        if (const auto *e = dyn_cast<Expr>(s)) {
            event(fe_ev_statement_begin, fe_sk_expression, fe_begin_of(e), fe_at_token, nullptr, s);
            then_full(e);
            later(fe_ev_statement_end, fe_sk_expression, fe_end_loc(e), fe_at_end, nullptr, s);
            flush();
            return;
        }
        fe_stmt_kind k = fe_stmt_kind_of(reinterpret_cast<fe_stmt>(s));
        SourceLocation begin = s->getBeginLoc();
        event(fe_ev_statement_begin, k, begin, fe_at_token, nullptr, s);
        switch (s->getStmtClass()) {
        case Stmt::CompoundStmtClass: {
            const auto *c = cast<CompoundStmt>(s);
            // Can be written at once: only the statement's own begin event came before, and no
            // child is queued yet.
            if (!function_body)
                event(fe_ev_scope_enter, fe_scope_block, c->getLBracLoc(), fe_at_token, nullptr, s);
            for (const Stmt *child : c->body())
                then_stmt(child);
            if (!function_body)
                later(fe_ev_scope_leave, fe_scope_block, c->getRBracLoc(), fe_at_end, nullptr, s);
            break;
        }
        case Stmt::IfStmtClass: {
            const auto *i = cast<IfStmt>(s);
            then_stmt(i->getInit());
            // A condition that declares a variable, as in "if (int n = g())", is walked as that
            // declaration and gets no condition events. The other statements with a condition
            // variable do the same.
            if (i->getConditionVariable())
                then_decl(i->getConditionVariable());
            else
                condition(fe_cond_if, i->getCond(), i->getLParenLoc(), fe_at_token, i->getRParenLoc());
            then_dependent(i->getThen());
            then_dependent(i->getElse());
            break;
        }
        case Stmt::WhileStmtClass: {
            const auto *w = cast<WhileStmt>(s);
            if (w->getConditionVariable())
                then_decl(w->getConditionVariable());
            else
                condition(fe_cond_while, w->getCond(), w->getLParenLoc(), fe_at_token, w->getRParenLoc());
            then_dependent(w->getBody());
            break;
        }
        case Stmt::DoStmtClass: {
            const auto *d = cast<DoStmt>(s);
            then_dependent(d->getBody());
            // The body comes first, as written. The condition is keyed to the token after "while",
            // which is its "(".
            condition(fe_cond_do, d->getCond(), d->getWhileLoc(), fe_after_token, d->getRParenLoc());
            break;
        }
        case Stmt::ForStmtClass: {
            const auto *f = cast<ForStmt>(s);
            // the expression context is cleared before the first clause,
            // around the condition and after the third clause
            SourceLocation rparen = f->getRParenLoc();
            hook(fe_hook_context_reset, f->getLParenLoc(), fe_at_token, nullptr);
            then_stmt(f->getInit());
            const Expr *cond = f->getCond();
            // The reset before the condition needs a token even when the clause is empty: it goes
            // to the condition, else to the increment, else to ")". In "for (;;)" the last three
            // of the four resets are all at ")".
            SourceLocation before_cond = cond ? cond->getBeginLoc() : f->getInc() ? f->getInc()->getBeginLoc() : rparen;
            hook(fe_hook_context_reset, before_cond, fe_at_token, nullptr);
            if (f->getConditionVariable())
                then_decl(f->getConditionVariable());
            else if (cond)
                condition(fe_cond_for, cond, cond->getBeginLoc(), fe_at_token, fe_end_loc(cond));
            hook(fe_hook_context_reset, cond ? fe_end_loc(cond) : before_cond, cond ? fe_at_end : fe_at_token,
                 nullptr);
            then_full(f->getInc());
            hook(fe_hook_context_reset, rparen, fe_at_token, nullptr);
            then_dependent(f->getBody());
            break;
        }
        case Stmt::SwitchStmtClass: {
            const auto *w = cast<SwitchStmt>(s);
            then_stmt(w->getInit());
            if (w->getConditionVariable())
                then_decl(w->getConditionVariable());
            else
                condition(fe_cond_switch, w->getCond(), w->getLParenLoc(), fe_at_token, w->getRParenLoc());
            then_dependent(w->getBody());
            break;
        }
        case Stmt::CaseStmtClass: {
            const auto *c = cast<CaseStmt>(s);
            then_full(c->getLHS());
            // Present only for a GNU range such as "case 1 ... 5"; otherwise null, and then_full
            // adds nothing.
            then_full(c->getRHS());
            then_stmt(c->getSubStmt());
            break;
        }
        case Stmt::DefaultStmtClass: then_stmt(cast<DefaultStmt>(s)->getSubStmt()); break;
        case Stmt::LabelStmtClass: then_stmt(cast<LabelStmt>(s)->getSubStmt()); break;
        case Stmt::AttributedStmtClass: then_stmt(cast<AttributedStmt>(s)->getSubStmt()); break;
        case Stmt::ReturnStmtClass: then_full(cast<ReturnStmt>(s)->getRetValue()); break;
        case Stmt::CoreturnStmtClass: then_full(cast<CoreturnStmt>(s)->getOperand()); break;
        case Stmt::DeclStmtClass:
            for (const Decl *d : cast<DeclStmt>(s)->decls())
                then_decl(d);
            break;
        case Stmt::CXXForRangeStmtClass: {
            const auto *r = cast<CXXForRangeStmt>(s);
            then_stmt(r->getInit());
            // Only the variable's declarator is reported: the initializer Clang gives it is made
            // from the hidden iterator and is not in the source. It must be queued, not written at
            // once, because an init statement may stand before it.
            if (r->getLoopVariable())
                later(fe_ev_declarator, 0, r->getLoopVariable()->getLocation(), fe_at_token, r->getLoopVariable(),
                      nullptr);
            then_full(r->getRangeInit());
            then_dependent(r->getBody());
            break;
        }
        case Stmt::CXXTryStmtClass: {
            const auto *t = cast<CXXTryStmt>(s);
            then_stmt(t->getTryBlock());
            for (unsigned i = 0; i < t->getNumHandlers(); ++i)
                then_stmt(t->getHandler(i));
            break;
        }
        case Stmt::CXXCatchStmtClass: {
            const auto *c = cast<CXXCatchStmt>(s);
            then_decl(c->getExceptionDecl());
            then_stmt(c->getHandlerBlock());
            break;
        }
        // These give their begin and end events and nothing between them.
        case Stmt::NullStmtClass:
        case Stmt::BreakStmtClass:
        case Stmt::ContinueStmtClass:
        case Stmt::GotoStmtClass:
        case Stmt::GCCAsmStmtClass:
        case Stmt::MSAsmStmtClass:
            break;
        default:
            for (const Stmt *child : s->children())
                if (child)
                    then_stmt(child);
            break;
        }
        later(fe_ev_statement_end, k, fe_end_loc(s), fe_at_end, nullptr, s);
        flush();
    }

    // Follows the chain of first operands in a loop. For "a + b + c" the outer node leaves its "+"
    // and c on the stack and goes on with "a + b", which leaves its own "+" and b above them; then
    // a is handled. Popping yields the inner operator first, as in the source.
    void expr(const Expr *e)
    {
        if (!e)
            return;
        for (;;) {
            expr_parts(e);
            // an expression whose first part to walk is an expression goes
            // on with it at once (the stack would hand it over next); the
            // other parts go on the stack
            if (seq_.empty() || seq_[0].kind != task::visit_expr)
                break;
            e = cast<Expr>(seq_[0].stmt);
            // Item 0 is handled next in this loop, so only the rest is pushed. The copy of its
            // expression pointer must be taken before seq_ is cleared.
            stack_.push_reversed(seq_.begin() + 1, seq_.end());
            seq_.clear();
        }
        flush();
    }
    // the work of one expression node, in seq_
    void expr_parts(const Expr *e)
    {
        switch (e->getStmtClass()) {
        case Stmt::ImplicitCastExprClass:
            // its one child, the converted operand
            then_expr(cast<ImplicitCastExpr>(e)->getSubExpr());
            break;
        case Stmt::IntegerLiteralClass:
        case Stmt::CharacterLiteralClass:
        case Stmt::FloatingLiteralClass:
        case Stmt::StringLiteralClass:
            break;   // no parts
        case Stmt::ExprWithCleanupsClass:
        case Stmt::ConstantExprClass:
        case Stmt::MaterializeTemporaryExprClass:
        case Stmt::CXXBindTemporaryExprClass:
            for (const Stmt *c : e->children())
                if (const auto *ce = dyn_cast_or_null<Expr>(c))
                    then_expr(ce);
            break;
        case Stmt::CXXDefaultArgExprClass:
        case Stmt::CXXDefaultInitExprClass:
        case Stmt::OpaqueValueExprClass:
        case Stmt::ImplicitValueInitExprClass:
            break;   // no tokens of their own here
        case Stmt::ParenExprClass: {
            const auto *p = cast<ParenExpr>(e);
            event(fe_ev_paren_begin, 0, p->getLParen(), fe_at_token, nullptr, e);
            operand(p->getSubExpr());
            later(fe_ev_paren_end, 0, p->getRParen(), fe_at_end, nullptr, e);
            break;
        }
        case Stmt::BinaryOperatorClass:
        case Stmt::CompoundAssignOperatorClass: {
            const auto *b = cast<BinaryOperator>(e);
            // For "a + b * c" the order is: a, operator "+", b, operator "*", c, the parse result
            // of c, the end of "*", the parse result of "b * c", the end of "+". The left operand
            // has no parse result of its own, since the call that takes the operator already holds
            // it.
            then_expr(b->getLHS());
            later(fe_ev_operator, 0, b->getOperatorLoc(), fe_at_token, nullptr, e);
            hook(fe_hook_operator, b->getOperatorLoc(), fe_at_token, e);
            operand(b->getRHS());
            hook(fe_hook_operator_end, fe_end_loc(b->getRHS()), fe_at_end, e);
            break;
        }
        case Stmt::UnaryOperatorClass: {
            const auto *u = cast<UnaryOperator>(e);
            if (u->isPostfix()) {
                then_expr(u->getSubExpr());
                later(fe_ev_operator, 0, u->getOperatorLoc(), fe_at_token, nullptr, e);
                hook(fe_hook_operator, u->getOperatorLoc(), fe_at_token, e);
                // A postfix operator has no right operand, so it begins and ends at the same
                // token.
                hook(fe_hook_operator_end, u->getOperatorLoc(), fe_at_token, e);
            } else {
                event(fe_ev_operator, 0, u->getOperatorLoc(), fe_at_token, nullptr, e);
                hook(fe_hook_prefix, u->getOperatorLoc(), fe_at_token, e);
                // Parentheses are stripped so that "&(f)" is seen as taking the address of f just
                // as "&f" is. It must be set before the operand is walked, which is when the
                // DeclRefExpr case compares it.
                if (u->getOpcode() == UO_AddrOf)
                    address_operand_ = u->getSubExpr()->IgnoreParens();
                operand(u->getSubExpr());
                hook(fe_hook_prefix_end, fe_end_loc(u->getSubExpr()), fe_at_end, e);
            }
            break;
        }
        case Stmt::UnaryExprOrTypeTraitExprClass: {
            const auto *u = cast<UnaryExprOrTypeTraitExpr>(e);
            // Other traits of this node class are walked for their operand but get no sizeof
            // events.
            bool sz = u->getKind() == UETT_SizeOf || u->getKind() == UETT_AlignOf ||
                      u->getKind() == UETT_PreferredAlignOf;
            if (sz)
                event(fe_ev_sizeof_begin, 0, u->getOperatorLoc(), fe_at_token, nullptr, e);
            if (!u->isArgumentType())
                operand(u->getArgumentExpr());
            else
                array_sizes(u->getArgumentType());
            if (sz)
                later(fe_ev_sizeof_end, 0, fe_end_loc(u), fe_at_end, nullptr, e);
            break;
        }
        case Stmt::ConditionalOperatorClass: {
            const auto *c = cast<ConditionalOperator>(e);
            condition(fe_cond_conditional_operator, c->getCond(), fe_begin_of(c->getCond()), fe_at_token,
                      fe_end_loc(c->getCond()));
            later(fe_ev_operator, 0, c->getQuestionLoc(), fe_at_token, nullptr, e);
            hook(fe_hook_operator, c->getQuestionLoc(), fe_at_token, e);
            operand(c->getTrueExpr());
            operand(c->getFalseExpr());
            hook(fe_hook_operator_end, fe_end_loc(c->getFalseExpr()), fe_after_token, e);
            break;
        }
        case Stmt::BinaryConditionalOperatorClass: {
            const auto *c = cast<BinaryConditionalOperator>(e);
            // The common operand is the one written in "a ?: b". Clang's condition and true
            // operand both refer back to it, so walking them as well would report it again.
            then_expr(c->getCommon());
            later(fe_ev_operator, 0, c->getQuestionLoc(), fe_at_token, nullptr, e);
            hook(fe_hook_operator, c->getQuestionLoc(), fe_at_token, e);
            hook(fe_hook_colon, c->getColonLoc(), fe_at_token, e);
            operand(c->getFalseExpr());
            hook(fe_hook_operator_end, fe_end_loc(c->getFalseExpr()), fe_after_token, e);
            break;
        }
        case Stmt::CXXOperatorCallExprClass: {
            const auto *c = cast<CXXOperatorCallExpr>(e);
            // One argument alone does not make a prefix operator: "p->" and a call "f()" on an
            // object have one too, but they begin with the object, not with the operator.
            bool prefix = c->getNumArgs() == 1 && c->getOperatorLoc() == c->getBeginLoc();
            if (prefix) {
                event(fe_ev_operator, 0, c->getOperatorLoc(), fe_at_token, nullptr, e);
                hook(fe_hook_prefix, c->getOperatorLoc(), fe_at_token, e);
            }
            // The place of the operator's end: the end of the last written argument, or the
            // operator itself when none follows it. Arguments without a valid location and default
            // arguments have no tokens here and do not move it.
            SourceLocation last = c->getOperatorLoc();
            for (unsigned i = 0; i < c->getNumArgs(); ++i) {
                const Expr *a = c->getArg(i);
                // the left operand belongs to the operator's own call
                if (i == 0 && !prefix) {
                    then_expr(a);
                    later(fe_ev_operator, 0, c->getOperatorLoc(), fe_at_token, nullptr, e);
                    hook(fe_hook_operator, c->getOperatorLoc(), fe_at_token, e);
                    continue;
                }
                if (a && a->getBeginLoc().isValid() && !isa<CXXDefaultArgExpr>(a)) {
                    operand(a);
                    last = fe_end_loc(a);
                }
            }
            // A call or subscript ends at its closing bracket, past its last argument.
            if (c->getOperator() == OO_Call || c->getOperator() == OO_Subscript)
                last = c->getRParenLoc();
            hook(prefix ? fe_hook_prefix_end : fe_hook_operator_end, last, fe_at_end, e);
            break;
        }
        case Stmt::CallExprClass:
        case Stmt::CXXMemberCallExprClass:
        case Stmt::UserDefinedLiteralClass:
        case Stmt::CUDAKernelCallExprClass: {
            const auto *c = cast<CallExpr>(e);
            const Expr *callee = c->getCallee();
            then_expr(callee);
            // A user-defined literal is one token with no call parentheses, so it gets the
            // operator event but no hooks.
            bool hooked = callee && fe_end_loc(callee).isValid() && !isa<UserDefinedLiteral>(c);
            if (callee && fe_end_loc(callee).isValid()) {
                later(fe_ev_operator, 0, fe_end_loc(callee), fe_after_token, nullptr, e);
                if (hooked)
                    hook(fe_hook_operator, fe_end_loc(callee), fe_after_token, e);
            }
            for (const Expr *a : c->arguments()) {
                // Default arguments and arguments with no written beginning go through then_expr,
                // so no parse result is reported for them.
                if (a && a->getBeginLoc().isValid() && !isa<CXXDefaultArgExpr>(a))
                    operand(a);
                else
                    then_expr(a);
            }
            if (hooked)
                hook(fe_hook_operator_end, c->getRParenLoc(), fe_at_token, e);
            break;
        }
        case Stmt::ArraySubscriptExprClass: {
            const auto *a = cast<ArraySubscriptExpr>(e);
            // The operands are taken as written, not as base and index, so "2[a]" walks 2 first.
            then_expr(a->getLHS());
            later(fe_ev_operator, 0, fe_end_loc(a->getLHS()), fe_after_token, nullptr, e);
            hook(fe_hook_operator, fe_end_loc(a->getLHS()), fe_after_token, e);
            operand(a->getRHS());
            hook(fe_hook_operator_end, a->getRBracketLoc(), fe_at_token, e);
            break;
        }
        case Stmt::MemberExprClass: {
            const auto *m = cast<MemberExpr>(e);
            then_expr(m->getBase());
            // Inside a member function "x" may stand for "this->x"; there is then no "." or "->"
            // token and so no operator event.
            if (m->getOperatorLoc().isValid()) {
                later(fe_ev_operator, 0, m->getOperatorLoc(), fe_at_token, nullptr, e);
                hook(fe_hook_operator, m->getOperatorLoc(), fe_at_token, e);
                hook(fe_hook_operator_end, m->getOperatorLoc(), fe_at_token, e);
            }
            break;
        }
        case Stmt::CStyleCastExprClass: {
            const auto *c = cast<CStyleCastExpr>(e);
            event(fe_ev_operator, 0, c->getLParenLoc(), fe_at_token, nullptr, e);
            operand(c->getSubExpr());
            break;
        }
        case Stmt::CompoundLiteralExprClass: {
            const auto *c = cast<CompoundLiteralExpr>(e);
            event(fe_ev_operator, 0, c->getLParenLoc(), fe_at_token, nullptr, e);
            then_expr(c->getInitializer());
            break;
        }
        case Stmt::InitListExprClass: {
            const auto *l = cast<InitListExpr>(e);
            // Clang keeps two forms of a list: the semantic one is ordered by member and has
            // fillers added, while the syntactic one is as written. The walk needs the written
            // order.
            if (l->getSyntacticForm())
                l = l->getSyntacticForm();
            for (const Expr *i : l->inits()) {
                if (i && isa<InitListExpr>(i))
                    then_expr(i);
                else
                    operand(i);
            }
            break;
        }
        case Stmt::StmtExprClass: {
            const auto *s = cast<StmtExpr>(e);
            event(fe_ev_operator, 0, s->getLParenLoc(), fe_at_token, nullptr, e);
            // Recorded while its own node is handled, before any statement of the body is walked.
            // The body is walked without the function mark, so it opens a block scope.
            note_statement_expression(s->getSubStmt());
            then_stmt(s->getSubStmt());
            break;
        }
        case Stmt::LambdaExprClass: {
            const auto *l = cast<LambdaExpr>(e);
            for (const Expr *i : l->capture_inits())
                then_expr(i);
            const Stmt *body = l->getBody();
            if (body) {
                // A lambda's body gets a function scope, with the lambda expression in the event
                // in place of a declaration.
                later(fe_ev_scope_enter, fe_scope_function, body->getBeginLoc(), fe_at_token, nullptr, e);
                then_stmt(body, true);
                later(fe_ev_scope_leave, fe_scope_function, fe_end_loc(body), fe_at_end, nullptr, e);
            }
            break;
        }
        case Stmt::DeclRefExprClass: {
            const auto *r = cast<DeclRefExpr>(e);
            // keyed at the name's last token: the parser looks at the token after it
            SourceLocation last = r->hasExplicitTemplateArgs() ? r->getRAngleLoc() : r->getLocation();
            if (isa<FunctionDecl>(r->getDecl()) && r->getLocation().isValid())
                hook(address_operand_ == e ? fe_hook_function_address : fe_hook_function_name, last, fe_at_token,
                     e);
            break;
        }
        case Stmt::PseudoObjectExprClass:
            // The semantic expressions of such a node are made up by Clang; the syntactic form is
            // the one whose tokens exist.
            then_expr(cast<PseudoObjectExpr>(e)->getSyntacticForm());
            break;
        default:
            if (const auto *c = dyn_cast<ExplicitCastExpr>(e)) {
                // the C++ casts and functional casts: at their first token
                event(fe_ev_operator, 0, c->getBeginLoc(), fe_at_token, nullptr, e);
                operand(c->getSubExpr());
                break;
            }
            // Kinds without a case of their own give no event themselves; their children are
            // walked in the order Clang lists them, and missing ones are skipped.
            for (const Stmt *c : e->children()) {
                if (!c)
                    continue;
                if (const auto *ce = dyn_cast<Expr>(c))
                    then_expr(ce);
                else
                    then_stmt(c);
            }
            break;
        }
    }
};

} // namespace

namespace {

// The compound statements of the GNU statement expressions the walks met in
// the unit being analysed.
std::unordered_set<const Stmt *> statement_expression_bodies;
// The unit the set belongs to. The set is emptied at the first note made in a new unit, not when
// the unit begins, so a reader must compare this number before trusting the contents.
unsigned statement_expression_unit = 0;

void note_statement_expression(const Stmt *body)
{
    if (statement_expression_unit != fe_unit_number()) {
        statement_expression_bodies.clear();
        statement_expression_unit = fe_unit_number();
    }
    if (body)
        statement_expression_bodies.insert(body);
}

} // namespace

// Answers only from what the walks have met so far in the current unit. The unit number is tested
// first, because the set may still hold statements of an earlier unit.
bool fe_stmt_is_statement_expression_body(fe_stmt s)
{
    return statement_expression_unit == fe_unit_number() &&
           statement_expression_bodies.count(reinterpret_cast<const Stmt *>(s)) != 0;
}

// Walks the whole of decls in one go and appends to out, leaving what is already there. An empty
// list must be turned away here, since start reads the first declaration in modes 1 and 2.
void fe_walk_declarations(const std::vector<const Decl *> &decls, int mode, const fe_wanted &wanted,
                          std::vector<fe_walk_event> &out)
{
    if (decls.empty())
        return;
    walker w(wanted, out);
    w.run(decls, mode);
}

// Holds a walker between calls. The walker keeps references to wanted and out, so both must
// outlive the stream; decls is read only during construction. While the stream lives it may hold
// the thread's kept lists, and other walks then use their own.
struct fe_walk_stream::impl {
    walker w;
    impl(const fe_wanted &wanted, std::vector<fe_walk_event> &out) : w(wanted, out) {}
};

fe_walk_stream::fe_walk_stream(const std::vector<const Decl *> &decls, int mode, const fe_wanted &wanted,
                               std::vector<fe_walk_event> &out)
{
    if (decls.empty())
        return;
    impl_ = std::make_unique<impl>(wanted, out);
    impl_->w.start(decls, mode);
}

// Defined here, where impl is a complete type, as deleting it through the unique_ptr requires.
fe_walk_stream::~fe_walk_stream() = default;

// A stream made from no declarations has no walker and reports its end at once.
bool fe_walk_stream::next(size_t count) { return impl_ && impl_->w.fill(count); }
